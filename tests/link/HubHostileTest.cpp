// What a hostile PC can do to the hub: hold descriptors, send endless lines, run the machine
// out of files, keep the hub's queue busy while the main thread needs it.
#include "link/HubFixture.h"
#include "support/OutOfDescriptors.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <future>
#include <thread>

namespace helm::test {
namespace {

using namespace std::chrono_literals;

class HubHostile : public HubFixture {};

TEST_F(HubHostile, AnsweredPairingConnectionsLeaveTheLoginSlots) {
    for (const char* code : {"", "654321"}) { // pairing closed, then a wrong code
        make(PCKeys());
        hub->setPairCode(*code ? std::optional<std::string>(code) : std::nullopt);
        const std::size_t before = logLines().size();
        fake::FakeAgent a("pc-a"), b("pc-b");
        ASSERT_TRUE(a.connect(port) && b.connect(port));
        a.sendLine(a.pairLine("123456"));
        b.sendLine(b.pairLine("123456"));
        // Both answered, and neither agent has run since: the hub closes them all the same,
        // and the login slots were free from their hellos on.
        auto answered = [&](const std::string& name) {
            const auto lines = logLines();
            return std::any_of(lines.begin() + before, lines.end(), [&](const std::string& l) {
                return l.rfind("pair from " + name + ": ", 0) == 0;
            });
        };
        for (int i = 0; i < 300 && !(answered("pc-a") && answered("pc-b")); ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_EQ(hub->pendingNow(), 0) << code;
        EXPECT_EQ(a.readLine(), *code ? "no wrong" : "no closed");
        EXPECT_TRUE(a.waitClosed(2000)) << code;
        EXPECT_TRUE(b.waitClosed(2000)) << code;
        hub.reset();
    }
}

// Strangers send pairing hellos by the hundred a second and never close their sockets; a paired
// PC still gets in, whether or not a pairing code is open.
TEST_F(HubHostile, PairingHellosNeverStarveLogins) {
    for (const char* code : {"", "123456"}) {
        make(keysWith("pc-1", secretFor("a")));
        hub->setPairCode(*code ? std::optional<std::string>(code) : std::nullopt);
        fake::FakeAgent stranger("stranger");
        ASSERT_TRUE(stranger.connect(port));
        // One wrong hello serves every stranger: the hub reads it before it looks at the proof.
        const std::string hello = stranger.pairLine("000000") + "\n";
        stranger.close();
        std::atomic<bool> stop{false};
        std::thread storm([&] {
            std::deque<int> held; // the last few hundred stay open
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            while (!stop) {
                const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
                    (void)!send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
                held.push_back(fd);
                if (held.size() > 300) {
                    close(held.front());
                    held.pop_front();
                }
                std::this_thread::sleep_for(5ms); // 200 a second
            }
            for (int fd : held)
                close(fd);
        });
        std::this_thread::sleep_for(500ms);
        int in = 0;
        for (int i = 0; i < 30; ++i) {
            fake::FakeAgent pc("pc-1");
            in += pc.connect(port, 1000) && pc.login(secretFor("a"), "ctl", 1000);
            std::this_thread::sleep_for(50ms);
        }
        stop = true;
        storm.join();
        EXPECT_GE(in, 28) << (*code ? "code open" : "code closed");
        hub.reset();
    }
}

TEST_F(HubHostile, AnOverlongLineDropsThePcAtOnce) {
    auto o = fastOptions();
    o.silence = 3000ms; // the heartbeat must not be what drops it
    o.maxLine = 65'536;
    make(keysWith("pc-1", secretFor("a")), o);
    auto a = loggedIn("pc-1", secretFor("a"));
    a->sendRaw(std::string(70'000, 'x'));
    EXPECT_TRUE(waitFor([&] { return logged("agent pc-1 lost: line too long"); }, 1000));
}

TEST_F(HubHostile, APcThatNeverReadsIsDroppedOnceItsLinesPassTheBound) {
    auto o = fastOptions();
    o.silence = o.stall = 5000ms; // neither the heartbeat nor a stall may be what drops it
    o.maxQueued = 12'000'000;
    make(keysWith("pc-1", secretFor("a")), o);
    auto a = loggedIn("pc-1", secretFor("a"));
    fake::FakeAgent data("pc-1");
    ASSERT_TRUE(data.connect(port) && data.login(secretFor("a"), "data"));
    a->stopReading();
    data.stopReading();
    // Long lines: the sockets take some; the rest waits behind the one that is stuck. Once the
    // PC is gone a line has nowhere to go and is never reported, so posting stops there.
    const std::string clip(4'000'000, 'x');
    std::vector<int> done;
    std::size_t posted = 0;
    for (; posted < 20 && !hub->names().empty(); ++posted)
        hub->postData(clip, "pc-1", [&done](bool written) { done.push_back(written); });
    EXPECT_LT(posted, 20u);
    EXPECT_TRUE(waitFor([&] { return done.size() == posted; }, 3000)) << done.size();
    EXPECT_TRUE(logged("agent pc-1 data link dropped: more than 12 MB waiting to be sent"));
    EXPECT_TRUE(logged("agent pc-1 lost: more than 12 MB waiting to be sent"));
    ASSERT_FALSE(done.empty());
    EXPECT_FALSE(done.back());
}

// Out of descriptors the listener stops accepting for a moment, says so once, and takes the
// connection that waited once descriptors are free: also after it has accepted before, when Qt
// itself would report nothing and try again at full speed.
TEST_F(HubHostile, AcceptingPausesWhileOutOfDescriptorsAndResumes) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers need descriptors of their own to check memory";
#endif
    for (bool acceptedBefore : {false, true}) {
        SCOPED_TRACE(acceptedBefore ? "accepted before" : "fresh");
        auto o = fastOptions();
        o.acceptPause = 200ms;
        o.helloWait = 10s; // the first connection keeps its descriptor throughout
        make(PCKeys(), o);
        std::optional<fake::FakeAgent> first;
        if (acceptedBefore) {
            ASSERT_TRUE(first.emplace("pc-0").connect(port));
        }
        const std::size_t before = logLines().size();
        fake::FakeAgent a("pc-1");
        bool connected = false;
        {
            OutOfDescriptors out(1);
            connected = a.connectOnly(port);
            settle(300); // the hub fails to accept it
        }
        ASSERT_TRUE(connected);
        auto greeting = a.readLine(2000); // accepted once the pause is over
        EXPECT_EQ(greeting.value_or("").rfind("n ", 0), 0u);
        const auto all = logLines();
        const auto [pauses, tries] = acceptPauses({all.begin() + before, all.end()}, "");
        EXPECT_EQ(pauses, 1);
        EXPECT_GE(tries, 1); // a try every pause, not thousands
        EXPECT_LE(tries, 5);
        hub.reset();
    }
}

TEST_F(HubHostile, TheMainThreadNeverWaitsForABusyHub) {
    std::promise<void> go;
    std::shared_future<void> released = go.get_future().share();
    std::atomic<bool> inside{false}, timedOut{false};
    std::vector<std::set<std::string>> linkedAtChange;
    hub = std::make_unique<Hub>(keysWith("pc-1", secretFor("a")), "Mac", "id", fastOptions());
    hub->fastMove = [&](const std::string&, std::int64_t, std::int64_t) {
        inside = true; // the hub's queue is stuck here until the test lets go
        timedOut = released.wait_for(3s) == std::future_status::timeout;
        return true;
    };
    hub->onChange = [&] { linkedAtChange.push_back(hub->linked()); };
    hub->start();
    port = hub->listeningPort();
    auto a = loggedIn("pc-1", secretFor("a"));
    a->sendSealed("L m 1 2");
    ASSERT_TRUE(waitFor([&] { return inside && linkedAtChange.size() == 1; }));
    EXPECT_TRUE(hub->send("p", "pc-1"));
    go.set_value();
    EXPECT_FALSE(timedOut); // send came back while the queue was still stuck
    a->close();
    ASSERT_TRUE(waitFor([&] { return linkedAtChange.size() == 2; }));
    EXPECT_EQ(linkedAtChange, (std::vector<std::set<std::string>>{{"pc-1"}, {}}));
    hub.reset(); // before what its hooks refer to
}

} // namespace
} // namespace helm::test
