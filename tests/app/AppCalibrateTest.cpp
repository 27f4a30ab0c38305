/*
 * Tests calibration runs through CalFixture. They cover which screens a start takes, what reaches
 * the PC as pcLines, where targets are placed, what a finished, stopped or replaced run leaves
 * behind, and how the no-face help and a setup change affect a run. Each test makes an app with
 * makeCal, sets the calDesk layout (two mac screens and one pc1 screen) and starts a run through
 * runs(). The fixture's log, pcLines, speech events, timers, overlays and the guide model are then
 * compared with what the run should have done. The fixture's clock `now` is moved by hand.
 */
#include "CalFixture.h"
#include "app/TestPort.h"

#include <gtest/gtest.h>

using namespace helm;
using helm::test::calDesk;

namespace {

using CalRunTest = test::CalFixture;
using Kind = LocalOverlays::Mode::Kind;

TEST_F(CalRunTest, WhichScreensAStartTakesAndWhatItLogs) {
    // One row per kind of start. The third argument of startCalibration, precise, is false for
    // every row.
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> only;
        bool warmUp;
        bool pcOnline;
        bool cameraOn;
        // The expected count is 3 warm-up steps plus 4 per screen taken.
        std::size_t steps; // 0: nothing starts
    };
    const Case cases[] = {
        {"offline PC screen alone", std::vector<std::string>{"pc1/3-3-3"}, true, false, false, 0},
        {"every screen, PC offline", std::nullopt, true, false, false, 3 + 4 + 4},
        {"every screen, PC online, camera on", std::nullopt, true, true, true, 3 + 4 + 4 + 4},
        {"one screen, no warm-up", std::vector<std::string>{"mac/2-2-2"}, false, false, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = makeCal();
        app->deskKeeper().setLayout(calDesk());
        if (c.pcOnline)
            app->link().connectedForTest().insert("pc1");
        app->camera().onForTest() = c.cameraOn;
        // Remembers the log length so only lines written by this start are inspected.
        const auto before = logged().size();
        app->runs().startCalibration(c.only, c.warmUp, false);
        const auto lines = logged();
        // The logs of earlier cases stay in the fixture, so only the slice after `before` counts.
        const std::vector<std::string> fresh(lines.begin() + static_cast<long>(before),
                                             lines.end());
        if (c.steps == 0) {
            EXPECT_FALSE(app->runs().calibrator());
            EXPECT_TRUE(fresh.empty()) << "no log line at all";
            EXPECT_FALSE(app->camera().on()) << "camera untouched";
            EXPECT_FALSE(app->guide().model().calibrating());
            continue;
        }
        ASSERT_TRUE(app->runs().calibrator());
        EXPECT_EQ(app->runs().calibrator()->steps.size(), c.steps);
        const bool cameraLine =
            std::find(fresh.begin(), fresh.end(), "camera on (setup)") != fresh.end();
        // Starting a run switches the camera on for setup only when it was off, and only then logs
        // the line.
        EXPECT_EQ(cameraLine, !c.cameraOn);
        EXPECT_TRUE(std::find(fresh.begin(), fresh.end(),
                              "calibration: " + std::to_string(c.steps) + " steps") != fresh.end());
        EXPECT_TRUE(app->guide().model().calibrating());
        // The first step's prompt must both show in the guide and be spoken.
        EXPECT_EQ(app->guide().model().instruction(), app->runs().calibrator()->steps[0].prompt);
        EXPECT_TRUE(speech->has("say " + app->runs().calibrator()->steps[0].prompt));
    }
}

// Checks which hold values are forwarded to the PC as whole percentages.
TEST_F(CalRunTest, HoldReachesThePCRoughlyEveryTenthPercent) {
    auto app = makeCal();
    app->deskKeeper().setLayout(calDesk());
    app->link().connectedForTest().insert("pc1");
    app->runs().startCalibration(std::vector<std::string>{"pc1/3-3-3"}, false, false);
    ASSERT_TRUE(app->runs().calibrator());
    // The start itself sends pc1 the top-left target for screen 3 on its display 0.
    EXPECT_EQ(pcLines, (std::vector<std::string>{"pc1 o 0 tl 3"}));
    pcLines.clear();
    for (double hold : {0.0, 0.05, 0.08, 0.12, 0.35, 1.0, 0.0})
        app->runs().sendHold(hold);
    // By the expected lines, 0.08 and 0.12 are dropped as within a tenth of the 0.05 sent before
    // them. 0.35, the full 1.0 and the return to 0 are sent.
    EXPECT_EQ(pcLines, (std::vector<std::string>{"pc1 o 0 p 5", "pc1 o 0 p 35", "pc1 o 0 p 100",
                                                 "pc1 o 0 p 0"}));
}

TEST_F(CalRunTest, CameraStepPromptsOnTheLowestDisplayAndDarkensTheRest) {
    auto app = makeCal();
    app->deskKeeper().setLayout(calDesk());
    app->link().connectedForTest().insert("pc1");
    // The PC is online and warm-up is on, so the run begins with the camera step.
    app->runs().startCalibration(std::nullopt, true, false);
    // Screen 2 sits on display 0, though the layout lists screen 1 first.
    const auto& t = app->overlays.targets();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.at(0).mode.kind, Kind::camera);
    EXPECT_EQ(t.at(0).number, 2);
    EXPECT_EQ(t.at(1).mode.kind, Kind::dark);
    EXPECT_EQ(pcLines, (std::vector<std::string>{"pc1 o 0 dark 3"}));
    // During the camera step no screen is the target.
    EXPECT_FALSE(app->guide().model().targetID());

    // The first corner: screen 1's dot, every other screen dark.
    pcLines.clear();
    // Feeds gaze aimed at the current target at 15 frames a simulated second until step index 3.
    // The 3000-frame bound caps it at 200 simulated seconds.
    for (int k = 0; k < 3000 && app->runs().calibrator()->index < 3; ++k) {
        now += 1 / 15.0;
        app->gazeFollow().saw(aim(*app->runs().calibrator()->current(), app->deskKeeper().layout()),
                              std::nullopt);
    }
    // Fifteen steps in all: 3 warm-up plus 4 for each of the three screens.
    EXPECT_TRUE(wasLogged("calibration step 3/15"));
    // Index 3 is screen 1's first corner, shown on display 1, while the camera prompt's display
    // goes dark.
    EXPECT_EQ(t.at(1).mode, LocalOverlays::Mode::at(CalCorner::tl));
    EXPECT_EQ(t.at(0).mode.kind, Kind::dark);
    EXPECT_EQ(pcLines.back(), "pc1 o 0 dark 3");
    EXPECT_EQ(app->guide().model().targetID(), "mac/1-1-1");
    EXPECT_EQ(app->deskKeeper().model().message, "Screen 1, top left.");
}

TEST_F(CalRunTest, AFinishedRunFitsTheDeskAndSaysSo) {
    auto app = makeCal();
    app->deskKeeper().setLayout(calDesk());
    // A picker fixed on mac/1 before the run; the finished run must leave it without a current
    // choice.
    app->gazeFollow().restartPicker(std::string("mac/1-1-1"));
    app->runs().startCalibration(std::nullopt, true, false); // the PC is offline: its screen waits
    walk(*app);
    ASSERT_FALSE(app->runs().calibrator());
    EXPECT_FALSE(app->gazeFollow().picker().current) << "a fresh picker may choose at once";
    // With the PC offline, the 3 + 4 + 4 = 11 steps yield ten step lines and one done line.
    EXPECT_EQ(countLogged("calibration step "), 10);
    EXPECT_EQ(countLogged("calibration done: "), 1);
    std::string done;
    for (const auto& l : logged())
        if (l.rfind("calibration done: ", 0) == 0)
            done = l;
    // The done line names three screens, the waiting PC screen 3 among them, separated by exactly
    // two commas.
    EXPECT_NE(done.find(", 3 "), std::string::npos) << "the PC's screen too: " << done;
    EXPECT_EQ(std::count(done.begin(), done.end(), ','), 2) << done;
    for (const Screen& s : app->deskKeeper().layout().screens)
        EXPECT_EQ(s.learned, s.local()) << s.id;
    EXPECT_TRUE(app->guide().model().done());
    EXPECT_FALSE(app->guide().model().calibrating());
    EXPECT_EQ(app->guide().model().progress(), 1);
    EXPECT_FALSE(app->guide().model().instruction());
    EXPECT_EQ(app->deskKeeper().model().message,
              "Every screen is calibrated. In Flat view you can drag or "
              "resize a box if one is a little off.");
    EXPECT_TRUE(speech->has("chime message"));
    EXPECT_TRUE(speech->has("chime complete"));
    EXPECT_EQ(speech->events.back(), "say All set. Helmvantor knows where every screen is.");
    for (const auto& [display, target] : app->overlays.targets())
        EXPECT_FALSE(target.visible) << display;
    // The run was not precise, so no check is scheduled.
    EXPECT_TRUE(timers.empty()) << "not precise: no check follows";
    // Outside simulation the finished layout is written to the defaults under "layout2".
    EXPECT_TRUE(defaults.value("layout2")) << "stored outside simulation";
}

// Relearns one screen after a full run and checks that the warm-up steps and the bias and seat
// they produced survive.
TEST_F(CalRunTest, RelearningOneScreenKeepsTheWarmUpResults) {
    auto app = makeCal();
    app->deskKeeper().setLayout(calDesk());
    app->runs().startCalibration(std::nullopt, true, false);
    walk(*app);
    ASSERT_TRUE(app->deskKeeper().layout().cal);
    const Layout first = app->deskKeeper().layout();

    app->runs().wire();
    app->deskKeeper().model().onRelearn("mac/2-2-2");
    ASSERT_TRUE(app->runs().calibrator());
    // A relearn of one screen takes only its 4 steps, with no warm-up.
    EXPECT_EQ(app->runs().calibrator()->steps.size(), 4u);
    walk(*app);
    ASSERT_FALSE(app->runs().calibrator());
    const CalRecord& cal = *app->deskKeeper().layout().cal;
    // Each warm-up kind appears exactly once in the stored record: neither dropped nor duplicated
    // by the second run.
    for (CalTarget::Kind kind :
         {CalTarget::Kind::camera, CalTarget::Kind::turnRight, CalTarget::Kind::keyboard})
        EXPECT_EQ(std::count_if(cal.steps.begin(), cal.steps.end(),
                                [&](const CalStep& s) { return s.target.kind == kind; }),
                  1);
    EXPECT_EQ(app->deskKeeper().layout().bias, first.bias);
    EXPECT_EQ(app->deskKeeper().layout().seat, first.seat);
}

// A precise run stopped midway must change neither the layout nor start the check that a finished
// precise run would schedule.
TEST_F(CalRunTest, AStoppedRunStoresNothingAndStartsNoCheck) {
    auto app = makeCal();
    Layout desk = calDesk();
    for (Screen& s : desk.screens)
        s.learned = true;
    app->deskKeeper().setLayout(desk);
    app->link().connectedForTest().insert("pc1");
    // The third argument true makes the run precise.
    app->runs().startCalibration(std::nullopt, true, true);
    walk(*app, 60);
    ASSERT_TRUE(app->runs().calibrator());
    pcLines.clear();
    const int stopsBefore = speech->stops;
    app->runs().stopCalibration();
    EXPECT_FALSE(app->runs().calibrator());
    EXPECT_EQ(app->deskKeeper().layout(), desk);
    EXPECT_FALSE(app->guide().model().calibrating());
    EXPECT_GT(speech->stops, stopsBefore) << "the prompt stops";
    // Stopping tells the online PC to switch its target off.
    EXPECT_EQ(pcLines, (std::vector<std::string>{"pc1 o 0 off 3"}));
    // Any timers left by the run are fired; none may start a check.
    fireTimers();
    EXPECT_FALSE(app->runs().checking());
    EXPECT_EQ(countLogged("calibration done"), 0);
}

// A finished precise run schedules a check after 2.5 s. A run that starts and ends before the
// timer fires must keep the check from starting.
TEST_F(CalRunTest, APreciseRunsCheckGivesWayToALaterRun) {
    Layout desk = calDesk();
    // Drops the last screen, the PC's, so only the two mac screens are calibrated.
    desk.screens.pop_back();
    struct Case {
        const char* name;
        bool laterRun;
        bool checks;
    };
    for (const Case& c : {Case{"alone", false, true}, Case{"a run since", true, false}}) {
        SCOPED_TRACE(c.name);
        // The timer list is fixture state, so it is cleared for each case.
        timers.clear();
        auto app = makeCal();
        app->deskKeeper().setLayout(desk);
        // Precise and without warm-up.
        app->runs().startCalibration(std::nullopt, false, true);
        walk(*app);
        ASSERT_FALSE(app->runs().calibrator());
        ASSERT_EQ(timers.size(), 1u);
        EXPECT_EQ(timerSecs.back(), 2.5);
        if (c.laterRun) {
            // A second, non-precise run of one screen, walked to its end before the pending timer
            // fires.
            app->runs().startCalibration(std::vector<std::string>{"mac/1-1-1"}, false, false);
            walk(*app);
            ASSERT_FALSE(app->runs().calibrator());
        }
        fireTimers();
        EXPECT_EQ(app->runs().checking().has_value(), c.checks);
    }
}

// The spoken no-face help comes once for each stretch of absence, and its end restarts only the
// step of the run that asked for it.
TEST_F(CalRunTest, NoFaceHelpComesOncePerAbsenceAndRestartsOnlyItsOwnRun) {
    auto app = makeCal();
    app->deskKeeper().setLayout(calDesk());
    app->runs().startCalibration(std::nullopt, true, false);
    const std::string help = "say I can't see your face. Sit in front of this computer, then look "
                             "where the green dot is.";
    auto helps = [&] { return std::count(speech->events.begin(), speech->events.end(), help); };
    // A face is seen, then 3.5 s later five faceless frames arrive: that one absence must give a
    // single help.
    app->gazeFollow().saw(Angle{0, 0}, std::nullopt);
    now += 3.5;
    for (int k = 0; k < 5; ++k)
        app->gazeFollow().saw(std::nullopt, std::nullopt);
    EXPECT_EQ(helps(), 1);
    now += 1;
    speech->finishAll();
    drain();
    // Once the help is spoken and the queued work drained, the step's start is reset to the
    // current time.
    EXPECT_EQ(app->runs().calibrator()->stepStart, now) << "the step starts over after the help";

    // A face seen again ends the absence, so the next faceless frame counts as a new one.
    app->gazeFollow().saw(Angle{0, 0}, std::nullopt);
    now += 3.5;
    app->gazeFollow().saw(std::nullopt, std::nullopt);
    EXPECT_EQ(helps(), 2) << "a new absence";

    // The help ends after its run was replaced: the new run's step goes on.
    app->runs().stopCalibration();
    // The replacing run has its own step start, which the old help's end must not move.
    app->runs().startCalibration(std::nullopt, true, false);
    const double stepStart = app->runs().calibrator()->stepStart;
    now += 1;
    speech->finishAll();
    drain();
    EXPECT_EQ(app->runs().calibrator()->stepStart, stepStart);
}

// Starting through the test port's "calibrate" command, the status line shows a run at step 0 of
// 11, which becomes 1 of 11 after walking on.
TEST_F(CalRunTest, SetupChangeStopsARunAndTheTestPortShowsIt) {
    auto app = makeCal({"--test-port", "0", "--no-camera"});
    app->deskKeeper().setLayout(calDesk());
    EXPECT_NE(TestPort(app->portParts()).run("calibrate").find(" locked=- cal=0/11 held=[]"),
              std::string::npos);
    ASSERT_TRUE(app->runs().calibrator());
    walk(*app, 12);
    EXPECT_NE(TestPort(app->portParts()).run("status").find(" cal=1/11 "), std::string::npos);
    EXPECT_TRUE(wasLogged("target (test mode, not shown): screen 2 camera"));
    EXPECT_TRUE(wasLogged("target (test mode, not shown): screen 1 dark"));

    // A setup change ends the run, logs why, and drops the "cal=" field from the status.
    app->runs().stopCalibrationForSetupChange();
    EXPECT_FALSE(app->runs().calibrator());
    EXPECT_TRUE(wasLogged("calibration stopped: setup changed"));
    EXPECT_EQ(TestPort(app->portParts()).run("status").find(" cal="), std::string::npos);
    // A second call with no run must write no second line.
    app->runs().stopCalibrationForSetupChange();
    EXPECT_EQ(countLogged("calibration stopped"), 1) << "no run, no line";
}

} // namespace
