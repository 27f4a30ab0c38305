/*
 * Checks how an App turns head angles, faces and camera events into focus moves, hints and log
 * lines. Tests make an App through AppFixture and often give it the three-screen layout from
 * desk(). They drive it through gazeFollow, focus, camera or a TestPort run on portParts, then
 * read back the picker, router, status and log. Some tests take real time: holdLook sleeps between
 * samples, and the camera tests pump the Qt event loop until a condition holds.
 */
#include "AppFixture.h"
#include "app/TestPort.h"
#include "gaze/Head.h"
#include "gaze/camera/FakeCamera.h"
#include "gaze/camera/GazeEngine.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace helm;

namespace {

struct AppGazeTest : ::testing::Test, test::AppFixture {};

// Screen numbers map to display index number - 1. The computer name depends only on whether a
// computer id is given, and every screen built here is marked learned.
Screen screen(const std::string& id, int number, double yaw,
              std::optional<std::string> computer = std::nullopt) {
    Screen s;
    s.id = id;
    s.number = number;
    s.name = "Panel";
    s.computer = std::move(computer);
    s.computerName = s.computer ? "PC" : "This Mac";
    s.display = number - 1;
    s.yaw = yaw;
    s.learned = true;
    return s;
}

// Two screens of this computer, left and right, and one of a PC further right.
Layout desk() {
    // Yaws -20, 20 and 60, so a held yaw of 20 settles on mac/2-2-2 and -20 on mac/1-1-1.
    Layout l;
    l.screens = {screen("mac/1-1-1", 1, -20), screen("mac/2-2-2", 2, 20),
                 screen("pc1/3-3-3", 3, 60, "pc1")};
    return l;
}

// Feeds the same head angle for long enough for the picker to settle on a screen.
void holdLook(App& app, Angle head) {
    // Timed on the steady clock: about 30 samples, 20 ms apart, over 600 ms, so each call adds
    // real time to a test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < until) {
        app.gazeFollow().saw(head, std::nullopt);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST_F(AppGazeTest, AHeldLookMovesFocusThroughTheRouterOnlyWhileFollowing) {
    auto app = make({"--test-port", "0", "--no-camera"});
    app->deskKeeper().setLayout(desk());

    holdLook(*app, {20, 0});
    EXPECT_EQ(app->gazeFollow().picker().current, "mac/2-2-2");
    EXPECT_TRUE(wasLogged("look mac/2-2-2 yaw=20.0"));
    EXPECT_TRUE(wasLogged("keys → mac/2-2-2"));
    EXPECT_TRUE(wasLogged("mouse → mac/2-2-2"));
    EXPECT_EQ(app->focus().router().keys, "mac/2-2-2");
    EXPECT_EQ(countLogged("look "), 1) << "one look for one settled choice";

    // While paused the angle is still stored, but the picker and router stay put, so the look
    // count stays at one.
    app->gazeFollow().togglePause();
    EXPECT_TRUE(app->focus().router().paused);
    EXPECT_TRUE(wasLogged("paused"));
    holdLook(*app, {-20, 0});
    EXPECT_EQ(app->gazeFollow().picker().current, "mac/2-2-2")
        << "the picker is not updated while paused";
    ASSERT_TRUE(app->gazeFollow().angle().has_value());
    EXPECT_EQ(app->gazeFollow().angle()->yaw, -20) << "the angle is still kept";
    EXPECT_EQ(countLogged("look "), 1);

    app->gazeFollow().togglePause();
    EXPECT_FALSE(app->focus().router().paused);
    EXPECT_TRUE(wasLogged("resumed"));
    holdLook(*app, {-20, 0});
    EXPECT_EQ(app->focus().router().keys, "mac/1-1-1");

    app->gazeFollow().saw(std::nullopt, std::nullopt);
    EXPECT_FALSE(app->gazeFollow().angle().has_value())
        << "a frame without a head clears the angle";
}

TEST_F(AppGazeTest, LooksAtUnknownOrUnconnectedScreensLeaveFocusAlone) {
    auto app = make({"--test-port", "0", "--no-camera"});
    app->deskKeeper().setLayout(desk());
    const std::string before = app->focus().router().keys;
    struct Case {
        std::string id;
        bool connected;
        bool moves;
    };
    const Case cases[] = {
        {"mac/9-9-9", false, false},
        {"pc1/3-3-3", false, false},
        {"pc1/3-3-3", true, true},
    };
    // Cases run in order on one App, and the connect in the third case stays, so the second case
    // sees pc1 unconnected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.connected)
            app->link().connectedForTest().insert("pc1");
        // An unknown screen and an unconnected PC's screen both log this same refusal. The count
        // is taken as a difference because the log keeps earlier lines.
        const std::string refused = "look " + c.id + ": not connected, input stays";
        const int earlier = countLogged(refused);
        app->focus().lookAt(c.id, 1.0, false);
        EXPECT_EQ(countLogged(refused) - earlier, c.moves ? 0 : 1);
        EXPECT_EQ(app->focus().router().keys, c.moves ? c.id : before);
    }
}

TEST_F(AppGazeTest, FacesRefineTheHeadPositionAndTimeTheHint) {
    auto app = make({"--test-port", "0", "--no-camera"});
    const Face centred{{0.4, 0.4, 0.2, 0.2}, 0.9};
    const Face nearer{{0.3, 0.3, 0.4, 0.4}, 0.9};
    const Face unclear{{0.1, 0.1, 0.2, 0.2}, 0.49};

    app->gazeFollow().faceSeen(centred);
    ASSERT_TRUE(app->gazeFollow().headPos().has_value());
    EXPECT_EQ(*app->gazeFollow().headPos(), Head::position(centred.box))
        << "the first confident face";
    EXPECT_FALSE(app->gazeFollow().hint().has_value());

    app->gazeFollow().faceSeen(nearer);
    // A second confident face is blended in as 70% old position plus 30% new, compared on z.
    const V3 expected = Head::position(centred.box) * 0.7 + Head::position(nearer.box) * 0.3;
    EXPECT_NEAR(app->gazeFollow().headPos()->z, expected.z, 1e-9);

    // The 0.49-confidence face leaves the position alone, yet it is still kept as the face, passed
    // to the feed, and raises the light hint.
    app->gazeFollow().faceSeen(unclear);
    EXPECT_NEAR(app->gazeFollow().headPos()->z, expected.z, 1e-9) << "an unclear face leaves it";
    EXPECT_EQ(app->gazeFollow().face(), unclear);
    EXPECT_EQ(app->gazeFollow().feed().face(), unclear);
    ASSERT_TRUE(app->gazeFollow().hint().has_value());
    EXPECT_EQ(app->gazeFollow().hint()->text, "Not clear: more light on your face");
    // Kept to show that repeating the same hint doesn't restart its time; the 5 ms sleep makes a
    // restart detectable.
    const double since = app->gazeFollow().hint()->at;

    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    app->gazeFollow().faceSeen(unclear);
    EXPECT_EQ(app->gazeFollow().hint()->at, since) << "the same hint keeps its first time";

    // A small but confident face replaces the hint with a different one, stamped later.
    app->gazeFollow().faceSeen(Face{{0.45, 0.45, 0.05, 0.05}, 0.9});
    ASSERT_TRUE(app->gazeFollow().hint().has_value());
    EXPECT_EQ(app->gazeFollow().hint()->text, "Too far from the camera");
    EXPECT_GT(app->gazeFollow().hint()->at, since);

    app->gazeFollow().faceSeen(std::nullopt);
    EXPECT_FALSE(app->gazeFollow().hint().has_value());
    EXPECT_TRUE(app->gazeFollow().headPos().has_value()) << "the head position is never cleared";
}

TEST_F(AppGazeTest, CameraSwitchesAndItsLogLines) {
    auto app = make({"--test-port", "0"});
    app->launch();
    // The rest assumes no camera is found, so it is skipped on a machine that has one.
    if (app->camera().gaze().available())
        GTEST_SKIP() << "this machine has a camera";
    EXPECT_TRUE(wasLogged("camera: none found"));
    EXPECT_FALSE(app->camera().on());
    EXPECT_FALSE(wasLogged("camera on (launch)"));

    app->camera().set(true, "you asked");
    EXPECT_FALSE(app->camera().on()) << "no camera: turning it on does nothing";
    EXPECT_FALSE(app->gazeFollow().feed().cameraOn());
    EXPECT_FALSE(wasLogged("camera on (you asked)"));

    // Nobody seen for 10 s: the engine's report switches the camera off once.
    app->camera().onForTest() = true;
    app->gazeFollow().feed().setCameraOn(true);
    ASSERT_TRUE(app->camera().gaze().onAway);
    app->camera().gaze().onAway();
    EXPECT_FALSE(app->camera().on());
    EXPECT_FALSE(app->gazeFollow().feed().cameraOn());
    EXPECT_EQ(countLogged("camera off (nobody there for 10 s)"), 1);
    app->camera().gaze().onAway();
    EXPECT_EQ(countLogged("camera off (nobody there for 10 s)"), 1);

    // set(false) logs only on a change: the call after forcing on logs, and the repeat doesn't.
    app->camera().onForTest() = true;
    app->camera().set(false, "you asked");
    EXPECT_FALSE(app->camera().on());
    EXPECT_TRUE(wasLogged("camera off (you asked)"));
    app->camera().set(false, "you asked");
    EXPECT_EQ(countLogged("camera off (you asked)"), 1) << "no change, no line";
    app->terminate();
}

TEST_F(AppGazeTest, ACameraThatFailsGoesOffOnceAndCanBeTurnedOnAgain) {
    using Step = test::FakeCamera::Step;
    // Opening this fake camera fails. The factory is replaced before launch so the launched engine
    // uses it, and any later engine shares the same fake through the captured pointer.
    auto camera = std::make_shared<test::FakeCamera>(std::deque<Step>{Step::failOpen});
    auto app = make({"--test-port", "0"});
    app->camera().makeGaze = [camera] {
        GazeEngine::Options options;
        options.camera = camera;
        return std::make_unique<GazeEngine>(options);
    };
    // Pumps Qt events in 20 ms slices until done() holds or 10 s pass, then checks done() once
    // more, so a timeout returns false.
    auto runUntil = [](const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    app->launch();
    EXPECT_TRUE(wasLogged("camera on (launch)"));
    ASSERT_TRUE(runUntil([&] { return !app->camera().on(); }));
    EXPECT_FALSE(app->gazeFollow().feed().cameraOn());
    EXPECT_EQ(countLogged("camera off"), 1);
    EXPECT_TRUE(wasLogged("camera off (camera /dev/video0 cannot be opened)"));
    EXPECT_EQ(app->status().health(), "Camera can't be opened") << "not a face out of view";

    // After the failure, turning it on again keeps it on while frames are processed, with still
    // only one off line.
    app->camera().set(true, "you asked");
    EXPECT_TRUE(app->camera().on());
    EXPECT_TRUE(runUntil([&] { return app->camera().gaze().processed > 0; }));
    EXPECT_TRUE(app->camera().on());
    EXPECT_TRUE(app->gazeFollow().feed().cameraOn());
    EXPECT_EQ(countLogged("camera off"), 1);
    app->terminate();
}

TEST_F(AppGazeTest, TestPortFeedsAnglesFacelessFramesAndLooks) {
    auto app = make({"--test-port", "0", "--no-camera"});
    app->deskKeeper().setLayout(desk());
    struct Case {
        std::string line;
        bool answered;
        std::optional<Angle> angle;
    };
    // An angle line needs two numbers and ignores a third. A non-number or nan gets "?" and leaves
    // no angle, while "noface" is answered and clears it.
    const Case cases[] = {
        {"angle 12.5 -3", true, Angle{12.5, -3}}, {"angle 12.5 -3 7", true, Angle{12.5, -3}},
        {"noface", true, std::nullopt},           {"angle 1", false, std::nullopt},
        {"angle ten 2", false, std::nullopt},     {"angle 1 nan", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared before each line, so a refused line shows no angle rather than the previous
        // case's.
        app->gazeFollow().angleForTest().reset();
        const std::string answer = TestPort(app->portParts()).run(c.line);
        EXPECT_EQ(answer != "?", c.answered) << answer;
        EXPECT_EQ(app->gazeFollow().angle(), c.angle);
    }

    // look needs a screen id. With one, the answer reports the gaze, the log marks it as pretend,
    // and keys move there.
    EXPECT_EQ(TestPort(app->portParts()).run("look"), "?");
    const std::string answer = TestPort(app->portParts()).run("look mac/1-1-1");
    EXPECT_NE(answer.find("gaze=mac/1-1-1"), std::string::npos) << answer;
    EXPECT_TRUE(wasLogged("pretend look mac/1-1-1"));
    EXPECT_EQ(app->focus().router().keys, "mac/1-1-1");
}

} // namespace
