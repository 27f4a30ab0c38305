/*
 * Tests the link between the application and its PCs: which screens can be reached, which lines go
 * out and how the log and menus hold up under floods and hostile display text. The fixture's
 * desk() builds an app with one local screen and screens on "pc1" and "pc2", marks only pc1
 * connected, and captures outgoing lines in posted and scheduled calls in pending, so a test can
 * run them by hand. The later tests launch a real hub on a test port and talk to it through paired
 * fake agents, pumping the Qt event loop until a condition holds or a timeout passes.
 */
#include "AppFixture.h"
#include "PairedAgent.h"
#include "link/Base64.h"
#include "link/Wire.h"
#include "platform/sim/FakeDisplaySource.h"
#include "platform/sim/MemorySecretStore.h"
#include "platform/sim/RecordingStatusItem.h"
#include "support/HostileText.h"
#include "support/Until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <stop_token>
#include <thread>

using namespace helm;

namespace {

// Only key and size are set; position stays at its default, so callers set x to keep displays
// apart.
DisplayInfo fullHd(const std::string& key) {
    DisplayInfo d;
    d.key = key;
    d.w = 1920;
    d.h = 1080;
    return d;
}

// The line a PC sends for its display list: "d " followed by the list's JSON in base64.
std::string displayLine(const std::vector<DisplayInfo>& list) {
    const std::string j = DisplayInfo::listToJson(list).dump();
    return "d " + base64Encode(std::string_view(j));
}

// This computer's screen 1, and screens 3 on "pc1" and 4 on "pc2", only pc1 connected.
struct AppLinkTest : ::testing::Test, test::AppFixture {
    // Each outgoing line as "pc: line", in send order.
    std::vector<std::string> posted;
    // Calls handed to app->later, kept unrun and with their delay dropped, so a test decides when
    // each one fires.
    std::vector<std::function<void()>> pending;

    // Local screen "mac/a" is number 1, "pc1/x" number 3 and "pc2/y" number 4 on display 1;
    // postLine and later are replaced after setLayout, so only lines and calls made afterwards are
    // captured.
    std::unique_ptr<App> desk() {
        Platform p = simPlatform();
        p.displays = std::make_unique<FakeDisplaySource>(std::vector<DisplayInfo>{DisplayInfo{}});
        auto app = make({"--no-camera"}, std::move(p));
        Layout l;
        Screen local, one, two;
        local.id = "mac/a";
        local.number = 1;
        one.id = "pc1/x";
        one.number = 3;
        one.computer = "pc1";
        two.id = "pc2/y";
        two.number = 4;
        two.display = 1;
        two.computer = "pc2";
        l.screens = {local, one, two};
        app->deskKeeper().setLayout(l);
        app->link().connectedForTest() = {"pc1"};
        app->link().postLine = [this](const std::string& line, const std::string& pc) {
            posted.push_back(pc + ": " + line);
        };
        app->later = [this](double, std::function<void()> fn) { pending.push_back(fn); };
        return app;
    }
};

// A screen yields its PC's name only if that PC is connected: the local screen, an unknown id and
// pc2's screen all give none.
TEST_F(AppLinkTest, OnlyConnectedPCsAreReached) {
    auto app = desk();
    const struct {
        const char* id;
        std::optional<std::string> pc;
    } cases[] = {{"mac/a", {}}, {"nowhere/1", {}}, {"pc2/y", {}}, {"pc1/x", "pc1"}};
    for (const auto& c : cases) {
        EXPECT_EQ(app->link().agentName(c.id), c.pc) << c.id;
    }
}

// A repeat with nothing changed posts nothing; after forgetSentJump, and with pc2 now connected,
// the next send reaches both PCs, three lines in all.
TEST_F(AppLinkTest, TheJumpEffectGoesOutOncePerChange) {
    auto app = desk();
    app->jumps().sendJump();
    app->jumps().sendJump();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].rfind("pc1: A ", 0), 0u);
    app->link().connectedForTest().insert("pc2");
    app->jumps().forgetSentJump(); // as a PC logging in does
    app->jumps().sendJump();
    EXPECT_EQ(posted.size(), 3u);
}

// identify shows the number on the local overlay, sends it to each connected PC and schedules its
// removal; pressing again schedules a second removal. The first is then stale and does nothing;
// the second takes the numbers off on the PCs connected at that moment, now pc2 with display 1 and
// number 4, and hides the local overlay.
TEST_F(AppLinkTest, IdentifyTakesTheNumbersOffWhereverConnectedThen) {
    auto app = desk();
    app->link().identify();
    EXPECT_EQ(posted, std::vector<std::string>{"pc1: " + Wire::overlay(0, "id", 3)});
    EXPECT_TRUE(app->overlays.targets().at(0).visible);
    app->link().identify(); // pressed again: the numbers stay 3 s from now
    ASSERT_EQ(pending.size(), 2u);
    posted.clear();
    pending[0]();
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(app->overlays.targets().at(0).visible);
    app->link().connectedForTest() = {"pc2"};
    pending[1]();
    EXPECT_EQ(posted, std::vector<std::string>{"pc2: " + Wire::overlay(1, "off", 4)});
    EXPECT_FALSE(app->overlays.targets().at(0).visible);
}

// Each of the 800 lines is valid and would log on its own; however often they repeat, each message
// may reach the log at most three times.
TEST_F(AppLinkTest, APairedPCFloodingValidLinesCannotEmptyTheLog) {
    auto app = make({"--test-port", "0", "--no-camera"});
    app->launch();
    auto pc = test::pairedAgent(*app, "pc-1");
    ASSERT_TRUE(pc);
    const DisplayInfo d = fullHd("1-2-3");
    for (int i = 0; i < 400; ++i) {
        pc->sendSealed(displayLine({d}));
        pc->sendSealed("cap off");
    }
    DisplayInfo e = d;
    e.key = "4-5-6";
    e.x = 1920;
    // Its new screen "pc-1/4-5-6" is the sign the loop waits for, up to ten seconds.
    pc->sendSealed(displayLine({d, e})); // the last line: once it is in, every line was handled
    QElapsedTimer clock;
    clock.start();
    while (!app->deskKeeper().screen("pc-1/4-5-6") && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(app->deskKeeper().screen("pc-1/4-5-6"));
    EXPECT_LE(countLogged("pc-1 has 1 monitor(s)"), 3);
    EXPECT_LE(countLogged("pc-1 took its input back"), 3);
}

// The allowed list names only PC1, and PC2 sends the text; it must come out plain wherever it is
// shown or forwarded.
TEST_F(AppLinkTest, AHostilePCsDisplayTextReachesNoLogMenuOrOtherPCAsItWasSent) {
    auto app = make({"--test-port", "0", "--no-camera"});
    app->launch();
    app->prefs.set(PrefKey::allowedPCs, std::vector<std::string>{"PC1"});
    auto pc1 = test::pairedAgent(*app, "PC1");
    auto pc2 = test::pairedAgent(*app, "PC2");
    ASSERT_TRUE(pc1 && pc2);
    // One display named to smuggle lines to PC1, one keyed with each hostile text.
    DisplayInfo named = fullHd("1-2-3");
    // The name carries newlines, text shaped like protocol lines, an escape, a direction override
    // and a very long tail.
    named.name = "Desk\nk 42 1\nc 1 aW5qZWN0ZWQ=\n" + hostile::esc + hostile::rlo + hostile::huge;
    std::vector<DisplayInfo> list = {named};
    for (const std::string& key : hostile::all) {
        list.push_back(fullHd(key));
        // Each hostile key gets its own x, 1920 times the list's size, so the displays do not
        // overlap.
        list.back().x = 1920.0 * list.size();
    }
    pc2->sendSealed(displayLine(list));
    auto pump = [](const std::function<bool()>& done) { return test::until(done, 10000); };
    ASSERT_TRUE(pump([&] { return app->deskKeeper().screen("PC2/1-2-3").has_value(); }));
    const std::string name = app->deskKeeper().screen("PC2/1-2-3")->name; // the menu's and window's
    EXPECT_TRUE(hostile::plain(name)) << name;
    // The bound is in bytes, since size() counts bytes.
    EXPECT_LE(name.size(), 3 * PcText::maxNameChars + 3);
    for (const Screen& s : app->deskKeeper().layout().screens)
        EXPECT_TRUE(hostile::plain(s.id)) << s.id; // no hostile key became a screen

    // Keyboard focus on PC2's screen while PC1 is the input source: PC1 is told its name.
    app->focus().lookAt("PC2/1-2-3", 0, true);
    // pc1 then reads its lines for up to 20 rounds, waiting for the one starting "cap 1 " that
    // carries the focused screen's name.
    pc1->sendSealed("a");
    std::optional<std::string> cap;
    for (int i = 0; i < 20 && !cap; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (auto l = pc1->readSealed(50))
            if (l->rfind("cap 1 ", 0) == 0)
                cap = l;
    }
    ASSERT_TRUE(cap);
    // The newlines are dropped, so the name's parts run together inside one line instead of
    // arriving as separate lines.
    EXPECT_NE(cap->find("Deskk 42 1c 1 aW5qZWN0ZWQ="), std::string::npos) << *cap;
    EXPECT_TRUE(hostile::plain(*cap)) << *cap;
    app->terminate();

    const auto lines = logged();
    // Every log line written during the test must be plain and under 600 bytes.
    EXPECT_GT(lines.size(), 5u);
    for (const auto& l : lines) {
        EXPECT_TRUE(hostile::plain(l)) << l; // nothing forged, nothing reordered
        EXPECT_LT(l.size(), 600u) << l;
    }
}

TEST_F(AppLinkTest, AFloodBesideARealPCLeavesEveryLineOfItsOwnInTheLog) {
    // The flood comes from a thread of its own, as from another host: logins of 256 names that
    // are not paired, or a paired PC's display lists that each make a line of their own.
    enum class Flood { unpairedLogins, pairedDisplayLists };
    const struct {
        Flood flood;
        std::vector<std::string> alsoLogged;
    } cases[] = {
        {Flood::unpairedLogins, {}},
        {Flood::pairedDisplayLists, {"agent flood lost: closed"}}, // its own end, mid-flood
    };
    for (const auto& c : cases) {
        // Truncating the log file gives each case a log holding only its own lines.
        std::ofstream(dir.path().toStdString() + "/pivmor.log", std::ios::trunc);
        auto app = make({"--test-port", "0", "--no-camera"});
        app->launch();
        const std::uint16_t port = app->link().hubForTest().listeningPort();
        std::optional<std::string> floodSecret;
        if (c.flood == Flood::pairedDisplayLists) {
            floodSecret = test::pairedSecret(*app, "flood");
            ASSERT_TRUE(floodSecret);
        }
        // Atomic because the flood thread counts while the main thread polls it.
        std::atomic<int> sent{0};
        // Stopped and joined however the case ends.
        std::jthread flood([&](std::stop_token stop) {
            // The paired flood logs in, then sends lists that fail to parse at a different column
            // each time, i % 500 spaces in, so no two error lines match; it pauses 5 ms every 32
            // lines, and returning ends its connection mid-flood, which must log "agent flood
            // lost: closed".
            if (floodSecret) {
                fake::FakeAgent pc("flood");
                if (!pc.connect(port) || !pc.login(*floodSecret))
                    return;
                for (int i = 0; !stop.stop_requested(); ++i, ++sent) {
                    // A list that does not parse, the fault in another column each time: a
                    // line of a new kind each time.
                    const std::string broken = "[" + std::string(i % 500, ' ') + "x]";
                    pc.sendSealed("d " + base64Encode(std::string_view(broken)));
                    if (i % 32 == 31)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                return; // closed mid-flood
            }
            // The unpaired flood opens a new connection each time, named from 256 names in turn,
            // sends a hello and waits up to a second for it to be closed.
            for (int i = 0; !stop.stop_requested(); ++i) {
                fake::FakeAgent pc("flood-" + std::to_string(i % 256));
                if (pc.connectOnly(port)) {
                    pc.sendLine(pc.helloLine(std::string(48, '0'), "ctl"));
                    pc.waitClosed(1000);
                    ++sent;
                }
            }
        });
        auto pump = [](const std::function<bool()>& done) { return test::until(done, 10000); };
        // The real PC only starts once more than 300 flood lines have gone out.
        EXPECT_TRUE(pump([&] { return sent > 300; }));

        auto pc1 = test::pairedAgent(*app, "PC1");
        ASSERT_TRUE(pc1);
        pc1->sendSealed(displayLine({fullHd("1-2-3")}));
        EXPECT_TRUE(pump([&] { return app->deskKeeper().screen("PC1/1-2-3").has_value(); }));
        // PC2 first tries a code other than the one set and must be answered "no wrong" before
        // pairing properly.
        app->link().hubForTest().setPairCode("123456");
        fake::FakeAgent wrong("PC2");
        ASSERT_TRUE(wrong.connect(port));
        EXPECT_EQ(wrong.pairStart("654321"), "no wrong");
        EXPECT_TRUE(test::pairedAgent(*app, "PC2"));
        pc1->close();
        EXPECT_TRUE(pump([&] { return !app->link().connected().contains("PC1"); }));

        // The flood is stopped before terminate, so its last lines land before the log is read.
        flood.request_stop();
        flood.join();
        app->terminate();
        std::vector<std::string> expected = {"paired PC1",
                                             "agent PC1 connected",
                                             "PC1 has 1 monitor(s)",
                                             "pair from PC2: wrong code (1)",
                                             "paired PC2",
                                             "agent PC2 connected",
                                             "agent PC1 lost: closed"};
        expected.insert(expected.end(), c.alsoLogged.begin(), c.alsoLogged.end());
        for (const std::string& line : expected)
            EXPECT_TRUE(wasLogged(line)) << line << " after " << sent << " flood lines";
    }
}

// With the keyring holding every call, launch must still return and draw the tray icon, while the
// hub stays off its port, 0, until the keys arrive.
TEST_F(AppLinkTest, AKeyringThatNeverAnswersHoldsUpOnlyThePCs) {
    Platform p = simPlatform();
    auto* keyring = static_cast<MemorySecretStore*>(p.secrets.get());
    keyring->holdCalls = true; // as an unlock prompt nobody answers
    auto* tray = static_cast<RecordingStatusItem*>(p.statusItem.get());
    defaults.set("onboarded", true);
    // The real secret path, launched: the hub cannot take the real port before the keys are in.
    auto app = make({"--no-camera"}, std::move(p));
    app->launch(); // returns: the keys are read off the main thread
    EXPECT_FALSE(tray->drawn.empty());
    EXPECT_EQ(0, app->link().hubForTest().listeningPort())
        << "no PC is let in before the keys are known";
    EXPECT_FALSE(keyring->stopped());
    // terminate stops the held keyring, so destroying the app afterwards waits on nothing.
    app->terminate(); // as SIGTERM's quit does
    EXPECT_TRUE(keyring->stopped());
    app.reset(); // nothing is left waiting for the keyring
}

} // namespace
