// The camera's switch and runs without a picture: a camera missing, busy, stuck, plugged in
// late or pulled out, switched off by the user; calibrations and checks that cannot read it.
#include "AppFixture.h"
#include "app/TestPort.h"
#include "app/menu/StatusMenu.h"
#include "gaze/camera/FakeCamera.h"
#include "gaze/camera/GazeEngine.h"
#include "platform/linux/V4l2Camera.h"
#include "platform/sim/FakeDisplaySource.h"
#include "platform/sim/SimInput.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>

using namespace helm;

namespace {

using Step = test::FakeCamera::Step;
using Type = InputEvent::Type;

// Test fixture over AppFixture. It holds a hand-moved clock, a queue of timers the app asks for,
// and a pointer to the simulated input of the last launch.
struct AppCameraTest : ::testing::Test, test::AppFixture {
    // atomic so the gaze engine's clock, read from the camera's side, sees the value the test
    // moves on.
    std::atomic<double> now = 100;                       // the camera's frames read it too
    // A multimap keeps timers with equal due times in the order they were set.
    std::multimap<double, std::function<void()>> timers; // by the time they are due
    // Never reset, so tests compare it before and after an advance to see whether a camera answer
    // set a new timer.
    int scheduled = 0;                                   // timers set so far
    // Points into the SimInput that launch hands to the app; replaced at each launch and only
    // valid while that app lives.
    SimInput* input = nullptr;

    // A launched program over the camera; outside simulation mode unless args say so.
    std::unique_ptr<App> launch(std::shared_ptr<CameraSource> camera,
                                std::vector<std::string> args = {}) {
        // Sets onboarded in the defaults before the app is made.
        defaults.set("onboarded", true);
        timers.clear(); // an earlier program's, which would run as nothing
        Platform p = simPlatform();
        auto sim = std::make_unique<SimInput>();
        // The pointer is taken before ownership moves into the platform.
        input = sim.get();
        p.input = std::move(sim);
        // Two 1920×1080 displays side by side, the second starting at x = 1920.
        p.displays = std::make_unique<FakeDisplaySource>(std::vector<DisplayInfo>{
            test::display(0, 0, 1920, 1080), test::display(1, 1920, 1920, 1080)});
        auto app = make(std::move(args), std::move(p));
        // Every clock the app consults reads `now`, and `later` queues work at now + secs instead
        // of waiting, so only advance() moves time.
        app->gazeClock = [this] { return now.load(); };
        app->status().noteClock = [this] { return now.load(); };
        app->later = [this](double secs, std::function<void()> fn) {
            timers.emplace(now + secs, std::move(fn));
            ++scheduled;
        };
        app->camera().makeGaze = [this, camera] {
            GazeEngine::Options o;
            o.camera = camera;
            o.clock = [this] { return now.load(); };
            o.face.modelPath = "/nonexistent/landmarks.dat"; // frames read as faceless, quickly
            return std::make_unique<GazeEngine>(std::move(o));
        };
        app->launch();
        // Two learned screens, mac/1 on display 0 turned 20° left and mac/2 on display 1 turned
        // 20° right.
        Layout desk;
        for (int n : {1, 2}) {
            Screen s = test::pcScreen("mac/" + std::to_string(n), n);
            s.display = n - 1;
            s.yaw = n == 1 ? -20 : 20;
            s.learned = true;
            desk.screens.push_back(s);
        }
        app->deskKeeper().setLayout(desk);
        return app;
    }

    // Runs the main thread's events until done() holds or `limit` ms have passed.
    static bool settle(const std::function<bool()>& done, int limit = 10000) {
        // The limit is real time, unlike `now`. done() is asked once more at the end, so a
        // condition met during the last pass still counts.
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < limit)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    // Moves the clock on and runs the timers that came due, oldest first; how many ran.
    int advance(double secs) {
        now += secs;
        int ran = 0;
        // The map is read again after each call. A timer that sets another already due, for
        // example later(0, …), runs within the same advance.
        while (!timers.empty() && timers.begin()->first <= now) {
            // The entry is moved out and erased before it runs, so the callback may add timers
            // without disturbing the loop.
            auto fn = std::move(timers.begin()->second);
            timers.erase(timers.begin());
            fn();
            ++ran;
        }
        // Lets signals queued by the timers reach their slots before the count is returned.
        QCoreApplication::processEvents();
        return ran;
    }
    // Moves the clock on by tenths until the camera runs, each retry due heard to its answer.
    void retries(App& app, double secs) {
        // The 1e-9 slack keeps accumulated tenths, such as 9.99999999999998 after a hundred steps,
        // from counting as short of 10 and taking one extra step.
        for (double t = 0; t < secs - 1e-9 && !app.camera().on(); t += 0.1) {
            const int before = scheduled;
            if (advance(0.1) > 0) {
                // When a retry ran, waits for its answer: either a next timer or the camera on. A
                // try that answers neither within 10 s fails the test.
                ASSERT_TRUE(settle([&] { return scheduled > before || app.camera().on(); }));
            }
        }
    }
    static InputEvent key(Type type, int code, std::uint64_t flags = 0) {
        InputEvent e;
        e.type = type;
        e.code = code;
        e.flags = flags;
        return e;
    }
    // Super+Alt+P on this desktop: the focus logic's control and option, then P, all let go again.
    void cameraHotkey(App& app) {
        // Presses two modifiers in turn, then a key down and up with both held, then releases them
        // in reverse. Each event carries the flags held at that moment.
        const std::uint64_t both = InputEvent::control | InputEvent::option;
        for (const InputEvent& e :
             {key(Type::flagsChanged, 59, InputEvent::control), key(Type::flagsChanged, 58, both),
              key(Type::keyDown, 35, both), key(Type::keyUp, 35, both),
              key(Type::flagsChanged, 58, InputEvent::control), key(Type::flagsChanged, 59)})
            app.input().localInput(e);
    }
    // Dimmed means any overlay target is visible.
    bool dimmed(App& app) const {
        for (const auto& [display, t] : app.overlays.targets())
            if (t.visible)
                return true;
        return false;
    }
};

// A busy camera is retried on a schedule, not on input, and the health line and menu header give
// the reason.
TEST_F(AppCameraTest, ABusyCameraIsTriedLessOftenAndTheHealthLineSaysWhy) {
    auto camera = std::make_shared<test::FakeCamera>(std::deque<Step>{Step::busy}, true);
    auto app = launch(camera, {"--test-port", "0"});
    // The launch's first open fails on the busy step.
    ASSERT_TRUE(settle([&] { return !app->camera().on(); }));
    EXPECT_EQ(app->status().health(), "Camera in use by another program");
    EXPECT_EQ(app->status().menuModel().header().detail, "Camera in use by another program");

    InputEvent move;
    move.dx = 1;
    // A thousand pointer moves, each followed by 0.1 s, cover 100 simulated seconds.
    for (int i = 0; i < 1000; ++i) {
        app->input().localInput(move);
        const int before = scheduled;
        if (advance(0.1) > 0) { // 100 s in all; a try's answer sets the next
            ASSERT_TRUE(settle([&] { return scheduled > before; }));
        }
    }
    // Tried at launch, 1 and 2 s after the first failures, then every 3 s: not once an event.
    EXPECT_GE(camera->made, 32);
    EXPECT_LE(camera->made, 36);
    // Only two camera lines: the on at launch and one off with its reason, not one per failed
    // retry.
    EXPECT_EQ(countLogged("camera"), 2) << "on at launch, off with the reason: once";
    EXPECT_TRUE(wasLogged("camera off (camera /dev/video0 is in use by obs)"));
    EXPECT_FALSE(app->camera().on());
    EXPECT_FALSE(app->gazeFollow().feed().cameraOn());
    EXPECT_EQ(app->status().health(), "Camera in use by another program");

    // Asked for, it is tried at once; switched off, it is neither tried nor explained.
    const int made = camera->made;
    app->camera().set(true, "you asked");
    // An explicit request tries once at once, even while busy.
    EXPECT_TRUE(settle([&] { return camera->made == made + 1 && !app->camera().on(); }));
    app->camera().set(false, "you asked");
    // Switched off by the user, the health line is empty.
    EXPECT_FALSE(app->status().health());
    advance(120);
    // 120 s later there has been no further try.
    EXPECT_EQ(camera->made, made + 1);
    app->terminate();
}

TEST_F(AppCameraTest, ACameraBusyForMinutesIsBackWithinSecondsOfBeingFreed) {
    // Each case launches a fresh app and camera.
    for (bool told : {false, true}) { // the holder's close of the device seen, or not
        SCOPED_TRACE(told);
        auto camera = std::make_shared<test::FakeCamera>(std::deque<Step>{Step::busy}, true);
        auto app = launch(camera, {"--test-port", "0"});
        ASSERT_TRUE(settle([&] { return app->camera().trouble().has_value(); }));
        // 180 s of retries brings the retry interval to its longest.
        retries(*app, 180);
        const double freed = now;
        camera->free(told);
        if (told) {
            ASSERT_TRUE(settle([&] { return app->camera().on(); }));
        }
        retries(*app, 10);
        EXPECT_TRUE(app->camera().on());
        // Told of the close, the camera is back with no clock movement. Untold, it is back within
        // the 5 s until the next try.
        EXPECT_LE(now - freed, told ? 0 : 5);
        EXPECT_TRUE(wasLogged(told ? "camera on (free again)" : "camera on (tried again)"));
        app->terminate();
    }
}

// A camera whose read stalls is declared off after 5 s without frames, then opened again as a new
// instance.
TEST_F(AppCameraTest, ACameraThatGoesSilentOutsideARunIsReportedAndReopened) {
    auto camera = std::make_shared<test::FakeCamera>(std::deque<Step>{Step::stall});
    auto app = launch(camera, {"--test-port", "0"});
    ASSERT_TRUE(settle([&] { return camera->stalled.load(); }));
    QCoreApplication::processEvents(); // its opening, told before the read began
    advance(5);
    // The 5 s without frames are judged here, not by a timer.
    app->camera().checkFrames();
    EXPECT_FALSE(app->camera().on());
    EXPECT_EQ(app->status().health(), "Camera stopped sending pictures");
    EXPECT_EQ(app->status().menuModel().header().detail, "Camera stopped sending pictures");
    EXPECT_TRUE(wasLogged("camera off (no picture from the camera for 5 s)"));
    camera->release(); // the held read gives up at last
    advance(1);
    // Once the stuck read returns, a second camera is made and runs.
    EXPECT_TRUE(settle([&] { return app->camera().on() && camera->made == 2; }));
    app->terminate();
}

// During a run, faceless frames neither end the run nor switch the camera off; the absence rule
// applies only once the run is over.
TEST_F(AppCameraTest, ARunWithFramesButNoFaceKeepsItsCameraAndWaitsOnItsStep) {
    auto app = launch(std::make_shared<test::FakeCamera>(std::deque<Step>{}), {"--test-port", "0"});
    ASSERT_TRUE(settle([&] { return app->camera().gaze().processed > 0; }));
    app->runs().startCalibration(std::nullopt, true, false);
    // Half a second at a time, waits for the engine to take a new frame, then lets both the camera
    // and the run judge their frames. It stops early if the camera goes off.
    auto frames = [&](double secs) { // faceless, each half second's read before time goes on
        for (double t = 0; t < secs && app->camera().on(); t += 0.5) {
            const long read = app->camera().gaze().processed;
            advance(0.5);
            settle([&] { return app->camera().gaze().processed > read || !app->camera().on(); });
            app->camera().checkFrames();
            app->runs().checkRunFrames();
        }
    };
    // Twenty seconds with nobody there: the run stays at step 0.
    frames(20);
    ASSERT_TRUE(app->runs().calibrator());
    EXPECT_EQ(app->runs().calibrator()->index, 0);
    EXPECT_TRUE(app->camera().on());
    EXPECT_EQ(countLogged("camera off"), 0);
    // The run over, an absence that goes on switches the camera off as before.
    app->runs().stopCalibration();
    // After the stop, 11 s of absence exceeds the 10 s limit.
    frames(11);
    EXPECT_TRUE(wasLogged("camera off (nobody there for 10 s)"));
    app->terminate();
}

TEST_F(AppCameraTest, ACameraPluggedInLateOrAgainIsUsedWhileWanted) {
    auto camera = std::make_shared<test::FakeCamera>(std::deque<Step>{});
    camera->plugged = false;
    auto app = launch(camera, {"--test-port", "0"});
    // The guide's device listing reports the node only while the camera is plugged.
    app->guide().cameraNodes = [&] {
        return camera->plugged ? std::vector<CameraNode>{{"/dev/video0", 0, std::nullopt}}
                               : std::vector<CameraNode>{};
    };
    EXPECT_TRUE(wasLogged("camera: none found"));
    EXPECT_EQ(app->status().health(), "No camera found");
    advance(10);
    // Looked for again over 10 s, yet logged once and never opened.
    EXPECT_EQ(countLogged("camera: none found"), 1) << "looked for again, said once";
    EXPECT_EQ(camera->made, 0);

    camera->plug(true);
    ASSERT_TRUE(settle([&] { return app->camera().on(); }));
    EXPECT_TRUE(wasLogged("camera on (plugged in)"));
    EXPECT_FALSE(app->camera().trouble());
    // The onboarding model follows the camera: allowed once it runs.
    EXPECT_EQ(app->guide().model().camera(), OnboardingModel::Camera::allowed);

    camera->plug(false);
    // Unplugging switches it off at once, with no wait for events.
    EXPECT_FALSE(app->camera().on());
    EXPECT_TRUE(wasLogged("camera off (camera unplugged)"));
    EXPECT_EQ(app->status().health(), "No camera found");
    EXPECT_EQ(app->guide().model().camera(), OnboardingModel::Camera::missing);
    camera->plug(true);
    EXPECT_TRUE(settle([&] { return app->camera().on(); }));
    // Two cameras made: one for each plug-in that was used.
    EXPECT_EQ(camera->made, 2);

    // Switched off by the user, a camera plugged in stays unused.
    app->camera().set(false, "you asked");
    camera->plug(false);
    camera->plug(true);
    // Waits 300 ms of real time for a start that must not happen.
    settle([] { return false; }, 300); // time for a start that should not come
    EXPECT_FALSE(app->camera().on());
    EXPECT_EQ(camera->made, 2);
    app->terminate();
}

// A camera switched off by the user stays off through input, while one switched off for absence
// wakes on the next key or hotkey. A calibration or resumed following also turns it on.
TEST_F(AppCameraTest, TheUsersOffHoldsAndOnlyTheAbsenceOffWakes) {
    struct Case {
        const char* what;
        std::function<void(AppCameraTest&, App&)> off;
        std::function<void(AppCameraTest&, App&)> then;
        bool on;
        const char* line; // the log line that turned it on again
    };
    // The hotkey toggles the camera; `away` reports nobody there through the gaze engine; `moves`
    // sends five pointer moves.
    auto hotkey = [](AppCameraTest& t, App& app) { t.cameraHotkey(app); };
    auto away = [](AppCameraTest&, App& app) { app.camera().gaze().onAway(); };
    auto moves = [](AppCameraTest&, App& app) {
        InputEvent move;
        move.dx = 3;
        for (int i = 0; i < 5; ++i)
            app.input().localInput(move);
    };
    // Each case gives an off, a follow-up, whether the camera should then run, and the log line
    // expected when it does.
    const Case cases[] = {
        {"hotkey off, then its key-up and pointer moves", hotkey, moves, false, nullptr},
        {"menu off, then leaving the menu",
         [](AppCameraTest&, App& app) { app.camera().set(false, "you asked"); }, moves, false,
         nullptr},
        {"nobody there, then a key", away,
         [](AppCameraTest& t, App& app) { app.input().localInput(t.key(Type::keyDown, 0)); }, true,
         "camera on (you're back)"},
        {"nobody there, then the hotkey", away, hotkey, true, "camera on (you asked)"},
        {"hotkey off, then Calibrate", hotkey,
         [](AppCameraTest&, App& app) { app.runs().startCalibration(std::nullopt, true, false); },
         true, "camera on (setup)"},
        {"hotkey off, then following resumed",
         [](AppCameraTest& t, App& app) {
             // Following is paused first, then the hotkey switches the camera off while paused.
             app.gazeFollow().togglePause();
             t.cameraHotkey(app);
         },
         [](AppCameraTest&, App& app) { app.gazeFollow().togglePause(); }, true,
         "camera on (you asked)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto app = launch(std::make_shared<test::FakeCamera>(std::deque<Step>{}));
        // Waits until frames flow so the off has a running camera to stop.
        ASSERT_TRUE(settle([&] { return app->camera().gaze().processed > 0; }));
        c.off(*this, *app);
        ASSERT_FALSE(app->camera().on());
        // Counted before the follow-up, so exactly one new line is expected.
        const int before = c.line ? countLogged(c.line) : 0;
        c.then(*this, *app);
        EXPECT_EQ(app->camera().on(), c.on);
        EXPECT_EQ(app->camera().switchedOn(), c.on) << "as the toggles show it";
        if (c.line) {
            EXPECT_EQ(countLogged(c.line), before + 1);
        }
        // Stops the run that the Calibrate case started before the app ends.
        app->runs().stopCalibration();
        app->terminate();
    }
}

// A run that cannot get pictures ends with a sentence in both the guide and the note, restores the
// screens, and stores nothing.
TEST_F(AppCameraTest, ARunWithoutAPictureSaysSoAndLeavesTheScreensLit) {
    struct Case {
        const char* what;
        Step step;
        bool sim;
        bool dims;            // the screens go dark at first (simulation mode only logs them)
        std::string sentence; // in the guide and the note
        std::string line;
    };
    const Case cases[] = {
        {"a camera that never opens", Step::failOpen, false, false,
         "Camera can't be opened. Calibration needs a picture from the camera.",
         "calibration not started: camera can't be opened"},
        {"a camera that stops", Step::stopAfterFrames, false, true,
         "Camera stopped sending pictures. Calibration stopped; nothing was stored.",
         "calibration stopped: camera stopped sending pictures"},
        {"a camera that goes quiet", Step::stall, false, true,
         "No picture from the camera for 5 s. Calibration stopped; nothing was stored.",
         "calibration stopped: no picture from the camera for 5 s"},
        {"the test port goes quiet", Step::works, true, false,
         "No picture from the camera for 5 s. Calibration stopped; nothing was stored.",
         "calibration stopped: no picture from the camera for 5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto camera = std::make_shared<test::FakeCamera>(std::deque<Step>{c.step}, true);
        // Only the test-port case runs in simulation mode, where targets are logged instead of
        // dimming.
        auto app =
            launch(camera, c.sim ? std::vector<std::string>{"--test-port", "0", "--no-camera"}
                                 : std::vector<std::string>{});
        if (c.step == Step::failOpen) {
            // The open failed once already, before the run is asked for.
            ASSERT_TRUE(settle([&] { return !app->camera().on(); })); // it failed once already
        }
        if (c.step == Step::stall) {
            ASSERT_TRUE(settle([&] { return camera->stalled.load(); }));
        }
        // Snapshot to show that the layout is unchanged afterwards.
        const Layout before = app->deskKeeper().layout();
        const int lines = countLogged(c.line);
        app->runs().startCalibration(std::nullopt, true, false);
        EXPECT_EQ(dimmed(*app), c.dims);
        if (c.step == Step::stall || c.sim) {
            if (c.sim)
                TestPort(app->portParts()).run("angle 3 1"); // a frame, then none
            // At 4.9 s the run still waits; at 5.1 s the 5 s limit has passed.
            advance(4.9);
            app->runs().checkRunFrames();
            EXPECT_TRUE(app->runs().calibrator()) << "frames are due within 5 s";
            advance(0.2);
            app->runs().checkRunFrames();
        }
        ASSERT_TRUE(
            settle([&] { return !app->runs().calibrator() && app->guide().model().runProblem(); }));
        EXPECT_FALSE(dimmed(*app));
        EXPECT_FALSE(app->guide().model().calibrating());
        EXPECT_EQ(app->guide().model().runProblem(), c.sentence);
        EXPECT_EQ(app->status().hud().note(), c.sentence);
        EXPECT_EQ(countLogged(c.line), lines + 1);
        EXPECT_EQ(app->deskKeeper().layout(), before) << "nothing stored";
        if (c.step == Step::stall)
            camera->release();
        app->terminate();
    }
}

TEST_F(AppCameraTest, NoCameraAtAllRefusesRunsAtOnce) {
    auto camera = std::make_shared<test::FakeCamera>(std::deque<Step>{});
    camera->plugged = false;
    auto app = launch(camera);
    // With no camera at all, a check is refused at once, with no dimming.
    app->runs().startCheck();
    EXPECT_FALSE(app->runs().checking());
    EXPECT_FALSE(dimmed(*app));
    EXPECT_EQ(app->status().hud().note(),
              "No camera found. The accuracy check needs a picture from the camera.");
    EXPECT_TRUE(wasLogged("accuracy check not started: no camera found"));
    app->terminate();
}

// The menu never shows the camera switched on under "No camera found".
TEST_F(AppCameraTest, WithoutACameraTheMenusSwitchIsNeitherTickedNorOffered) {
    auto camera = std::make_shared<test::FakeCamera>(std::deque<Step>{});
    camera->plugged = false;
    auto app = launch(camera);
    ASSERT_EQ(app->status().menuModel().header().detail, "No camera found");
    // Emitting aboutToShow makes the menu refresh its items, as before being opened.
    emit app->status().menu()->menu.aboutToShow();
    QAction* item = app->status().menu()->cameraItem;
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(item->isEnabled());
    app->terminate();
}

// While a run's targets show, the input layer grabs Escape. A press and release end the run, and
// the grab is released.
TEST_F(AppCameraTest, EscapeEndsARunFromAnyWindowWhileItsTargetsShow) {
    for (bool check : {false, true}) {
        SCOPED_TRACE(check ? "accuracy check" : "calibration");
        auto app = launch(std::make_shared<test::FakeCamera>(std::deque<Step>{}));
        EXPECT_FALSE(input->escapeGrabbed);
        if (check)
            app->runs().startCheck();
        else
            app->runs().startCalibration(std::nullopt, true, false);
        ASSERT_TRUE(app->runs().calibrator() || app->runs().checking());
        EXPECT_TRUE(input->escapeGrabbed);
        EXPECT_TRUE(dimmed(*app));
        // The keys go through the simulated input, not through a focused window.
        input->send(key(Type::keyDown, 53));
        input->send(key(Type::keyUp, 53));
        EXPECT_FALSE(app->runs().calibrator() || app->runs().checking());
        EXPECT_FALSE(dimmed(*app));
        EXPECT_FALSE(input->escapeGrabbed) << "Escape is the focused window's again";
        // No key is left held back by the grab.
        EXPECT_TRUE(app->input().swallowedKeys().empty());
        EXPECT_TRUE(
            wasLogged(check ? "accuracy check stopped: Escape" : "calibration stopped: Escape"));
        EXPECT_FALSE(app->guide().model().runProblem())
            << "the user's own stop needs no explaining";
        app->terminate();
    }
}

TEST_F(AppCameraTest, TheUsersSwitchEndsARunAtOnceAndSaysSo) {
    struct Case {
        const char* what;
        bool opens; // the camera works; else it failed before and the run waits for it
        std::function<void(App&)> start;
        std::function<void(AppCameraTest&, App&)> off;
        std::string sentence;
        std::string line;
    };
    auto calibrate = [](App& app) { app.runs().startCalibration(std::nullopt, true, false); };
    auto hotkey = [](AppCameraTest& t, App& app) { t.cameraHotkey(app); };
    const Case cases[] = {
        {"a calibration, by the hotkey", true, calibrate, hotkey,
         "Camera switched off. Calibration stopped; nothing was stored.",
         "calibration stopped: camera switched off"},
        {"a check, from the menu", true, [](App& app) { app.runs().startCheck(); },
         [](AppCameraTest&, App& app) { app.camera().set(false, "you asked"); },
         "Camera switched off. The accuracy check stopped.",
         "accuracy check stopped: camera switched off"},
        {"a calibration waiting for its camera", false, calibrate, hotkey,
         "Camera switched off. Calibration needs a picture from the camera.",
         "calibration not started: camera switched off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto camera = std::make_shared<test::FakeCamera>(
            std::deque<Step>{c.opens ? Step::works : Step::failOpen}, true);
        auto app = launch(camera);
        // Waits for frames when the camera opens, or for its trouble when the open fails.
        ASSERT_TRUE(settle([&] {
            return c.opens ? app->camera().gaze().processed > 0
                           : app->camera().trouble().has_value();
        }));
        c.start(*app);
        c.off(*this, *app);
        EXPECT_FALSE(app->runs().calibrator() || app->runs().checking())
            << "at once, not 5 s later";
        EXPECT_FALSE(dimmed(*app));
        EXPECT_EQ(app->guide().model().runProblem(), c.sentence);
        EXPECT_EQ(app->status().hud().note(), c.sentence);
        EXPECT_EQ(countLogged(c.line), 1);
        settle([] { return false; }, 200); // a late answer of the camera changes nothing
        EXPECT_FALSE(app->camera().switchedOn());
        // The note may be the hub's by now.
        EXPECT_EQ(app->guide().model().runProblem(), c.sentence);
        app->terminate();
    }
}

// The same recovery with the Linux camera over a temporary device folder, where the process
// listing shows nobody holding it.
TEST_F(AppCameraTest, ACameraBusyForAHolderNobodyCanSeeIsBackWithinSecondsOfBeingFreed) {
    for (bool told : {false, true}) { // the holder's close of the device, or just its end
        SCOPED_TRACE(told);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string node = folder + "/video0";
        // An empty file stands in the folder as the device node.
        std::ofstream(node) << "";
        std::filesystem::create_directory(folder + "/proc"); // shows no process, as with hidepid
        // The device refuses to stream while the other program has it: the opening fails, and
        // so does its own answer. Once free it opens (and, holding no picture, soon stops).
        auto busy = std::make_shared<std::atomic<bool>>(true);
        // The first callback lets an open succeed only once busy clears; the second reports EBUSY
        // until then.
        auto camera = std::make_shared<V4l2Camera>(
            folder, [busy](cv::VideoCapture&, const std::string&) { return !*busy; },
            folder + "/proc", [busy](int) { return *busy ? EBUSY : 0; });
        auto app = launch(camera, {"--test-port", "0"});
        ASSERT_TRUE(settle([&] { return app->camera().trouble().has_value(); }));
        // 75 s of failed retries.
        retries(*app, 75);
        EXPECT_EQ(app->status().health(), "Camera in use by another program");
        const int ons = countLogged("camera on (");
        // The camera is back when a new "camera on (" line appears.
        auto back = [&] { return countLogged("camera on (") > ons; };
        const double freed = now;
        *busy = false;
        if (told) {
            // Reading the node opens and closes it, as the holder does when it ends.
            std::ifstream(node).get(); // the holder opens and closes it, as at its end
            EXPECT_TRUE(settle(back));
        }
        // Untold, tenths are stepped through until the camera is back or 10 s pass.
        for (double t = 0; t < 10 && !back(); t += 0.1) {
            const int before = scheduled;
            if (advance(0.1) > 0) {
                ASSERT_TRUE(settle([&] { return scheduled > before || back(); }));
            }
        }
        EXPECT_TRUE(back());
        EXPECT_LE(now - freed, told ? 0 : 5);
        EXPECT_TRUE(wasLogged(told ? "camera on (free again)" : "camera on (tried again)"));
        app->terminate();
    }
}

// A read or an open that never returns is abandoned: the camera is declared off after 5 s and a
// new instance is opened beside the stuck one.
TEST_F(AppCameraTest, ACameraCallThatNeverReturnsIsLeftBehindAndTheCameraReopened) {
    for (Step step : {Step::stall, Step::stallOpen}) { // a read, or the opening itself
        SCOPED_TRACE(step == Step::stall ? "read" : "open");
        auto camera = std::make_shared<test::FakeCamera>(std::deque<Step>{step});
        const int offs = countLogged("camera off (");
        auto app = launch(camera, {"--test-port", "0"});
        ASSERT_TRUE(settle([&] { return camera->stalled.load(); }));
        QCoreApplication::processEvents(); // an opening, told before the read began
        advance(5);
        app->camera().checkFrames();
        EXPECT_FALSE(app->camera().on());
        EXPECT_EQ(app->status().health(), "Camera stopped sending pictures");
        const double off = now;
        retries(*app, 10);
        EXPECT_TRUE(app->camera().on()) << "reopened while the call still waits";
        // The reopen comes with the first retry; 0.15 s allows for stepping in tenths.
        EXPECT_LE(now - off, CameraRetry::first + 0.15); // in tenths of a second
        EXPECT_EQ(camera->made, 2);
        // Both instances are still alive: the stuck one and the new one.
        EXPECT_EQ(camera->unfreed, 2);
        camera->release(); // the call returns at last: its reader closes and frees itself
        // Once its call returns, the abandoned reader is freed, leaving one.
        EXPECT_TRUE(settle([&] { return camera->unfreed == 1; }));
        settle([] { return false; }, 200);
        EXPECT_TRUE(app->camera().on()) << "the late answer is nobody's news";
        // Only one off line in all: the late return does not switch anything.
        EXPECT_EQ(countLogged("camera off ("), offs + 1);
        app->terminate();
    }
}

// A camera that serves one reader refuses the new one while the stuck read holds the stream. It is
// back the moment that read returns.
TEST_F(AppCameraTest, ACameraThatStreamsToOneReaderIsBackAsSoonAsItsStuckReadReturns) {
    auto camera = std::make_shared<test::FakeCamera>(std::deque<Step>{Step::stall});
    camera->alone = true; // as uvc: the fresh reader is refused while the stuck one streams
    auto app = launch(camera, {"--test-port", "0"});
    ASSERT_TRUE(settle([&] { return camera->stalled.load(); }));
    QCoreApplication::processEvents(); // its opening, told before the read began
    advance(5);
    app->camera().checkFrames();
    retries(*app, 40); // tried, later each time, and refused each time
    ASSERT_FALSE(app->camera().on());
    // At least four refused tries in the 40 s.
    EXPECT_GE(camera->made, 4);
    const double returned = now;
    camera->release(); // the stuck read returns at last and lets go of the stream
    EXPECT_TRUE(settle([&] { return app->camera().on(); }));
    // The clock did not move: the return itself started the camera.
    EXPECT_EQ(now, returned) << "at once, not at the next retry";
    EXPECT_TRUE(wasLogged("camera on (free again)"));
    EXPECT_TRUE(settle([&] { return camera->unfreed == 1; })) << "the stuck reader is freed";
    app->terminate();
}

TEST_F(AppCameraTest, TheCameraInUsePulledOutEndsTheRunInTrueWords) {
    // A second camera stays, or none; the one pulled out is gone from the device folder, or
    // its node stays listed while its reads fail already.
    for (auto [another, listed] : {std::pair{true, false}, std::pair{false, false},
                                   std::pair{false, true}, std::pair{true, true}}) {
        // The trace shows whether another camera exists (1 or 0), and whether the pulled node
        // stays listed.
        SCOPED_TRACE(std::to_string(another) + (listed ? ", still listed" : ""));
        auto camera = std::make_shared<test::FakeCamera>(std::deque<Step>{});
        auto app = launch(camera, {"--test-port", "0"});
        ASSERT_TRUE(settle([&] { return app->camera().gaze().processed > 0; }));
        app->runs().startCalibration(std::nullopt, true, false);
        ASSERT_TRUE(app->runs().calibrator());
        camera->unplugInUse(another, listed);
        // The run must end on its own once the camera in use is gone.
        ASSERT_TRUE(settle([&] { return !app->runs().calibrator(); }));
        const std::string sentence =
            "Camera unplugged. Calibration stopped; nothing was stored." +
            std::string(another ? " Another camera is connected: start the calibration again "
                                  "to use it."
                                : "");
        EXPECT_EQ(app->guide().model().runProblem(), sentence);
        EXPECT_EQ(app->status().hud().note(), sentence);
        EXPECT_TRUE(wasLogged("calibration stopped: camera unplugged"));
        EXPECT_FALSE(dimmed(*app));
        // The health line names the unplug when another camera remains, and reports none found
        // otherwise.
        EXPECT_EQ(app->status().health(), another ? "Camera unplugged" : "No camera found");
        if (another) {
            // Two seconds of retries let the remaining camera open.
            retries(*app, 2);
            EXPECT_TRUE(app->camera().on()) << "the other camera serves the next run";
        }
        app->terminate();
    }
}

} // namespace
