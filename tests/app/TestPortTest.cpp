/*
 * Runs the line-based command port over the parts of a real App, with a QTcpSocket client on
 * loopback. Port 0 lets the system choose a free port, and because server and client share one
 * event loop, every wait runs processEvents until replies arrive or a time limit passes. Each
 * command is a line ending in a line feed, optionally with a carriage return before it, and gets
 * exactly one reply line. Lines it cannot use are answered with "?". Several tests instead use raw
 * POSIX sockets, where Qt's socket cannot do what they need: shutting the write side early or
 * connecting while no descriptors are left.
 */
#include "app/TestPort.h"
#include "AppFixture.h"
#include "app/NumberText.h"
#include "link/Wire.h"
#include "support/OutOfDescriptors.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace helm;

namespace {

// Members are initialised in declaration order, so app exists before port takes its portParts.
struct TestPortTest : ::testing::Test, test::AppFixture {
    std::unique_ptr<App> app = make({"--test-port", "0", "--no-camera"});
    TestPort port{app->portParts()};
    QTcpSocket client;
    QByteArray received;

    // Asking for port 0 avoids clashes between tests. The client's connection is complete before
    // any test body sends.
    void SetUp() override {
        ASSERT_TRUE(port.start(0));
        client.connectToHost(QHostAddress::LocalHost, port.port());
        ASSERT_TRUE(client.waitForConnected(5000)) << client.errorString().toStdString();
    }

    // flush writes what it can at once instead of leaving the bytes queued until the event loop
    // runs.
    void send(const char* bytes) {
        client.write(bytes);
        client.flush();
    }

    // Runs the event loop (server and client share it) until n reply lines arrived.
    std::vector<std::string> replies(int n) {
        // The loop stops once n line feeds have arrived or after 5 s. The split that follows takes
        // at most n lines and leaves any extra bytes in received for the next call. For example,
        // "health ok\nga" with n = 1 returns {"health ok"} and keeps "ga". On a timeout it returns
        // fewer lines, which the tests catch by checking the size.
        QElapsedTimer clock;
        clock.start();
        while (received.count('\n') < n && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            received += client.readAll();
        }
        std::vector<std::string> out;
        for (int i = 0; i < n && received.contains('\n'); ++i) {
            qsizetype end = received.indexOf('\n');
            out.push_back(received.left(end).toStdString());
            received.remove(0, end + 1);
        }
        return out;
    }
};

// rfind at position 0 is a starts-with test. The prefix is the fixture's fresh state (no gaze,
// keys and mouse on mac/0, nothing held); everything from sinceKey on depends on timing and is not
// compared.
bool isStatus(const std::string& s) {
    return s.rfind("gaze=- keys=mac/0 mouse=mac/0 agents= locked=- held=[] sinceKey=", 0) == 0;
}

} // namespace

TEST_F(TestPortTest, OpensOnLoopbackAndLogsThePortItGot) {
    // Not 0, because 0 only asked the system to choose a port.
    EXPECT_NE(0, port.port());
    EXPECT_EQ(format("test port %u", static_cast<unsigned>(port.port())), logged().back());

    // Starting a second port on a port that is already bound must fail and log the failure line.
    TestPort second(app->portParts());
    EXPECT_FALSE(second.start(port.port())); // taken
    EXPECT_EQ("test port failed", logged().back());
}

TEST_F(TestPortTest, TwoCommandsInOneWriteAnswerInOrder) {
    send("health\nstatus\n");
    auto got = replies(2);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("health ok", got[0]);
    EXPECT_TRUE(isStatus(got[1])) << got[1];
}

TEST_F(TestPortTest, ACommandSplitAcrossWritesRunsOnce) {
    // Half a line gets no reply, even after the 5 s wait.
    send("hea");
    EXPECT_TRUE(replies(1).empty());
    // The rest of the line, ending in a carriage return and line feed, completes it: exactly one
    // reply comes back, with no carriage return in it.
    send("lth\r\n");
    EXPECT_EQ(std::vector<std::string>{"health ok"}, replies(1));
}

TEST_F(TestPortTest, UnusableCommandsAreAnsweredWithAQuestionMark) {
    // Six lines: an unknown word, a known one in capitals, blanks only, allinputs with no
    // argument, allinputs with 0 (a valid line, answered with the status), and look with a
    // 257-character id.
    send(("frobnicate\nSTATUS\n   \nallinputs\nallinputs 0\nlook " + std::string(257, 'i') + "\n")
             .c_str());
    auto got = replies(6);
    ASSERT_EQ(6u, got.size());
    EXPECT_EQ("?", got[0]);
    EXPECT_EQ("?", got[1]);
    EXPECT_EQ("?", got[2]);
    EXPECT_EQ("?", got[3]); // missing argument: nothing changed
    EXPECT_TRUE(isStatus(got[4])) << got[4];
    EXPECT_EQ("?", got[5]); // an id longer than any screen's
    // The argument-less allinputs left the preference as it was, and the valid one set it to off.
    EXPECT_FALSE(app->prefs.allInputs());
}

TEST_F(TestPortTest, AnOverlongLineGetsOneAnswerAndTheConnectionGoesOn) {
    // 200,000 bytes with no line feed. The line feed sent next ends the line, which gets a single
    // "?", and the connection then serves health.
    std::string huge(200'000, 'x');
    send(huge.c_str());
    send("\nhealth\n");
    EXPECT_EQ((std::vector<std::string>{"?", "health ok"}), replies(2));
}

TEST_F(TestPortTest, AClientThatReadsNoRepliesIsReadNoFurtherAndClosed) {
    int ran = 0;
    // Every line this port answers gets a 65,536-byte reply, so replies pile up far faster than
    // the client takes them.
    TestPort wordy(app->portParts(), std::chrono::milliseconds(200));
    wordy.answer = [&ran](const std::string&) {
        ++ran;
        return std::string(65'536, 'r');
    };
    ASSERT_TRUE(wordy.start(0));
    QTcpSocket idle;
    // With a 1 KiB read buffer, the client's Qt socket stops taking bytes off the wire almost at
    // once, so unread replies back up into the server.
    idle.setReadBufferSize(1024); // takes almost nothing off the wire
    idle.connectToHost(QHostAddress::LocalHost, wordy.port());
    ASSERT_TRUE(idle.waitForConnected(5000));
    // 400 lines × 65,536 bytes = 26,214,400 bytes of replies.
    idle.write(QByteArray("x\n").repeated(400)); // 26 MB of replies: more than sockets hold
    QElapsedTimer clock;
    clock.start();
    // Polls the log for the closing message for up to 5 s, reading the log again after each turn
    // of the event loop.
    auto l = logged();
    while (std::find(l.begin(), l.end(), "test port: a client reads no replies, closing it") ==
               l.end() &&
           clock.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        l = logged();
    }
    EXPECT_LT(clock.elapsed(), 5000);
    // Fewer than half of the 400 lines run: the port stopped taking commands while their replies
    // were not being read.
    EXPECT_LT(ran, 200) << "commands are read only as their replies drain";
}

// A script may send its commands and shut its side at once, the last one without its line feed,
// or ask for one reply longer than what a client may leave unread.
TEST_F(TestPortTest, EveryReplyIsWrittenBeforeTheSocketCloses) {
    TestPort port2(app->portParts());
    // 3 << 20 = 3,145,728 bytes for "big"; any other line is echoed after "ok ".
    port2.answer = [](const std::string& line) {
        return line == "big" ? std::string(3 << 20, 'b') : "ok " + line;
    };
    ASSERT_TRUE(port2.start(0));
    // Two whole lines; a huge reply followed by a short one; and a last line with no line feed.
    for (const char* commands : {"a\nb\n", "big\nc\n", "a\nb"}) {
        SCOPED_TRACE(commands);
        // A raw socket, so the write side can be shut right after sending, as a script would.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port2.port());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to));
        ASSERT_GT(::send(fd, commands, std::strlen(commands), 0), 0);
        ::shutdown(fd, SHUT_WR);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        std::string got;
        QElapsedTimer clock;
        clock.start();
        // n starts at -1 so the loop is entered; recv returning 0 means the server closed the
        // connection after writing everything.
        for (ssize_t n = -1; n != 0 && clock.elapsed() < 5000;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            char buf[65'536];
            n = ::recv(fd, buf, sizeof buf, 0);
            if (n > 0)
                got.append(buf, static_cast<std::size_t>(n));
        }
        ::close(fd);
        // "a\nb" expects the same reply as "a\nb\n": the unterminated last line is still run, and
        // its reply ends in a line feed.
        const std::string want =
            commands[0] == 'a' ? "ok a\nok b\n" : std::string(3 << 20, 'b') + "\nok c\n";
        // Sizes are compared first and the contents through EXPECT_TRUE, so a failure prints two
        // numbers instead of two 3 MB strings.
        EXPECT_EQ(want.size(), got.size());
        EXPECT_TRUE(got == want);
    }
}

TEST_F(TestPortTest, SetimageTakesOnlyARegularFileOfAClipsSize) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    // Eight bytes of PNG signature, hence "image 8".
    std::ofstream(d + "/pic.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
    ASSERT_EQ(0, ::mkfifo((d + "/fifo").c_str(), 0600));
    std::ofstream(d + "/huge").close();
    // One byte over Wire::maxClipBytes. Resizing an empty file takes no disk space for the
    // content.
    std::filesystem::resize_file(d + "/huge", Wire::maxClipBytes + 1); // sparse
    // Only the small regular file is taken. A directory, a device, a FIFO, a missing path and an
    // oversized file all end with "empty".
    const std::pair<std::string, std::string> cases[] = {
        {d + "/pic.png", "image 8"}, {d, "empty"},           {"/dev/zero", "empty"},
        {d + "/fifo", "empty"},      {d + "/gone", "empty"}, {d + "/huge", "empty"},
    };
    for (const auto& [path, info] : cases) {
        SCOPED_TRACE(path);
        // A clip is set before each case, so "empty" shows that setimage replaced it and did not
        // just leave it alone. setimage answers with the status whether or not the file was taken.
        port.run("setclip eA=="); // something to replace
        EXPECT_TRUE(isStatus(port.run("setimage " + path)));
        EXPECT_EQ(info, port.run("clipinfo"));
    }
}

TEST_F(TestPortTest, InputsReportsThenEmptiesTheInjectedLog) {
    app->remote().sourceForTest() = "PC-1";
    // Set as {"b","a"}, but the expected reply lists them sorted and quoted.
    app->remote().cappedForTest() = {"b", "a"};
    app->remote().injectLogForTest() = {"key 36 1", "key 36 0"};
    // Two reads: the first returns the injected log and empties it, the second finds it empty.
    send("inputs\ninputs\n");
    auto got = replies(2);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(R"(source=PC-1 capped=["a", "b"] injected=[key 36 1,key 36 0])", got[0]);
    EXPECT_EQ(R"(source=PC-1 capped=["a", "b"] injected=[])", got[1]);
}

TEST_F(TestPortTest, ScreensListsTheLayout) {
    send("screens\n");
    // An empty desk is answered with an empty line, not with "?".
    EXPECT_EQ(std::vector<std::string>{""}, replies(1)); // an empty desk
    Layout desk;
    Screen a;
    a.id = "mac/1-2-3";
    a.number = 1;
    a.computerName = "This Mac";
    a.yaw = -12.34;
    a.pitch = 0.05;
    Screen b = a;
    b.id = "pc-1/4-5-6";
    b.number = 2;
    b.computer = "pc-1";
    b.computerName = "PC 1";
    b.width = 40;
    b.learned = true;
    desk.screens = {a, b};
    app->deskKeeper().setLayout(desk);
    send("screens\n");
    // Per screen: number, id, computer name, yaw/pitch to one decimal (-12.34 gives -12.3, 0.05 is
    // expected as 0.1), width×height, and guess or learned. a never set a width, so it shows 30.0,
    // while b's 40 shows as 40.0. Screens are joined with " | ".
    EXPECT_EQ(std::vector<std::string>{"1 mac/1-2-3 This Mac -12.3/0.1 30.0x18.0 guess | "
                                       "2 pc-1/4-5-6 PC 1 -12.3/0.1 40.0x18.0 learned"},
              replies(1));
}

TEST_F(TestPortTest, StatusShowsTheRouterAndTheHealthSentence) {
    // Pressed in the order 36 then 4, but the held list is expected in ascending order, [4, 36].
    app->focus().routerForTest().keyDown(36, 0);
    app->focus().routerForTest().keyDown(4, 0);
    app->gazeFollow().pickerForTest().current = "mac/1-2-3";
    app->link().problemForTest() =
        "Helmvantor can't use the network. Quit other copies of Helmvantor.";
    send("status\nhealth\n");
    auto got = replies(2);
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(0u, got[0].rfind("gaze=mac/1-2-3 keys=mac/0 ", 0)) << got[0];
    EXPECT_NE(std::string::npos, got[0].find(" held=[4, 36] sinceKey=")) << got[0];
    // When the link has a problem, health answers with its sentence instead of "ok".
    EXPECT_EQ("health " + *app->link().problem(), got[1]);
}

// Out of descriptors after it has served a client, the port stops accepting for a moment, says
// so once, and serves the client that waited once descriptors are free; Qt alone would report
// nothing and try again at full speed.
TEST_F(TestPortTest, AcceptingPausesWhileOutOfDescriptorsAndResumes) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers need descriptors of their own to check memory";
#endif
    // A first client is served before descriptors run out, as the test's title requires.
    send("status\n");
    ASSERT_EQ(replies(1).size(), 1u);
    // Only log lines written after this point are counted.
    const std::size_t before = logged().size();
    // The socket is made before descriptors run out, so the client still has one while the server
    // has none.
    const int second = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool connected = false;
    {
        // Descriptors are exhausted only inside this block; they are free again once out is
        // destroyed at its closing brace.
        test::OutOfDescriptors out(0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port.port());
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // connect can succeed while the port cannot accept, because the system completes the
        // connection and queues it for the listening socket.
        connected = connect(second, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300) // the port fails to accept it
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_TRUE(connected);
    (void)!::send(second, "status\n", 7, MSG_NOSIGNAL);
    std::string reply;
    QElapsedTimer clock;
    clock.start();
    while (reply.find('\n') == std::string::npos && clock.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        char bytes[256];
        // MSG_DONTWAIT keeps recv from blocking, so the event loop keeps turning and the port can
        // accept and reply.
        if (const ssize_t n = recv(second, bytes, sizeof bytes, MSG_DONTWAIT); n > 0)
            reply.append(bytes, static_cast<std::size_t>(n));
    }
    close(second);
    EXPECT_TRUE(isStatus(reply)) << reply;
    const auto all = logged();
    const auto [pauses, tries] =
        test::acceptPauses({all.begin() + before, all.end()}, "test port: ");
    EXPECT_EQ(pauses, 1);
    // Between one and five tries: the port retried at a slow pace while it was out of descriptors.
    EXPECT_GE(tries, 1); // a try every pause, not thousands
    EXPECT_LE(tries, 5);
}
