/*
 * Tests the accuracy check, which shows each learned, reachable screen in turn, feeds gaze frames,
 * scores how often the picker chose the shown screen, then reports a sentence to the guide and
 * settings and a log line. learnedDesk gives a layout with every screen learned. runCheck drives a
 * check by advancing fixture time, feeding gazeFollow, then firing timers to move on. Cases cover
 * scoring, when a check may start, stale timers from an earlier check, and the picker's settle
 * time.
 */
#include "CalFixture.h"
#include "windows/SettingsModel.h"

#include <gtest/gtest.h>

using namespace helm;

namespace {

using CheckTest = test::CalFixture;

// Screens 1 and 2 of this computer, learned; the PC's screen learned too.
Layout learnedDesk() {
    Layout l = test::calDesk();
    for (Screen& s : l.screens)
        s.learned = true;
    return l;
}

// Runs a whole check: every look fed for its 2.4 s at 15 frames a second, looking where
// `where` says for the screen shown (nothing: no frames at all).
void runCheck(test::CalFixture& f, App& app,
              const std::function<std::optional<Angle>(const Screen&)>& where) {
    // The cap of 20 only guards against a check that never ends; the loop stops as soon as
    // checking() is empty.
    for (int look = 0; look < 20 && app.runs().checking(); ++look) {
        const Screen s =
            app.runs().checking()->list[static_cast<std::size_t>(app.runs().checking()->i)];
        const std::optional<Angle> a = where(s);
        // 36 frames at 1/15 s make 2.4 s, the same length as the check's timer checked below. With
        // no angle, no frames are fed and no time passes.
        for (int k = 0; k < 36 && a; ++k) {
            f.now += 1 / 15.0;
            app.gazeFollow().saw(*a, std::nullopt);
        }
        // Frames come first, then the timer, so each look is scored on what was fed before the
        // check moves to the next screen.
        f.fireTimers();
    }
}

TEST_F(CheckTest, ScoresLooksAndNamesTheHardestScreen) {
    struct Case {
        const char* name;
        std::function<std::optional<Angle>(const Screen&)> where;
        std::string sentence;
        std::string logLine;
    };
    const Case cases[] = {
        {"every look on target",
         [](const Screen& s) {
             return Angle{s.yaw, s.pitch};
         },
         "Helmvantor picked the right screen 100% of the time.",
         "accuracy check: 100% mac/1-1-1=42/42 mac/2-2-2=42/42"},
        {"always at screen 1",
         [](const Screen&) {
             // The same fixed angle is used for every look, so only screen 1's looks score; that
             // gives 50%, and screen 2 is named as the hardest.
             return Angle{0, 10};
         },
         "Helmvantor picked the right screen 50% of the time. Screen 2 was the hardest: try more "
         "eyes in Settings › Head and eyes, or re-learn it.",
         "accuracy check: 50% mac/1-1-1=42/42 mac/2-2-2=0/42"},
        {"no frames", [](const Screen&) { return std::nullopt; },
         "Helmvantor picked the right screen 0% of the time.", "accuracy check: 0% "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = makeCal();
        // The PC's screen is learned but unreachable, so the check's list leaves it out.
        app->deskKeeper().setLayout(learnedDesk()); // the PC is offline: never looked at
        // The router's keys are kept so the end of the loop can show that the check left focus
        // where it was.
        const std::string home = app->focus().router().keys;
        app->runs().startCheck();
        ASSERT_TRUE(app->runs().checking());
        EXPECT_EQ(app->runs().checking()->list.size(), 4u);
        EXPECT_EQ(app->guide().model().instruction(), "Screen 1: look at the dot in the middle.");
        EXPECT_TRUE(speech->has("say Screen 1."));
        runCheck(*this, *app, c.where);
        ASSERT_FALSE(app->runs().checking());
        EXPECT_EQ(app->guide().model().checkResult(), c.sentence);
        EXPECT_EQ(app->settings().model().checkResult(), c.sentence);
        EXPECT_FALSE(app->guide().model().instruction());
        EXPECT_TRUE(wasLogged(c.logLine)) << logged().back();
        EXPECT_EQ(countLogged("look "), 0) << "the check never moves focus";
        EXPECT_EQ(app->focus().router().keys, home);
    }
    // Each of the three cases starts one check, so the start line and the camera line are each
    // logged three times.
    EXPECT_EQ(countLogged("accuracy check: 4 looks"), 3);
    EXPECT_EQ(countLogged("camera on (accuracy check)"), 3);
}

TEST_F(CheckTest, NeedsTwoLearnedReachableScreensAndNoRun) {
    struct Case {
        const char* name;
        bool learnFirst;
        bool pcOnline;
        bool calibrating;
        bool starts;
    };
    const Case cases[] = {
        {"one learned, PC offline", false, false, false, false},
        {"one learned, PC online", false, true, false, true},
        {"calibration running", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = makeCal();
        Layout l = learnedDesk();
        // With screen 1 unlearned, only two learned screens are left, one of them the PC's, so the
        // check starts only when that PC is online.
        l.screens[0].learned = c.learnFirst;
        app->deskKeeper().setLayout(l);
        if (c.pcOnline)
            app->link().connectedForTest().insert("pc1");
        if (c.calibrating)
            app->runs().startCalibration(std::nullopt, false, false);
        app->runs().startCheck();
        EXPECT_EQ(app->runs().checking().has_value(), c.starts);
        EXPECT_EQ(app->runs().calibrator().has_value(), c.calibrating);
    }
}

TEST_F(CheckTest, AnEndedOrReplacedChecksTimerDoesNothing) {
    struct Case {
        const char* name;
        std::function<void(App&)> between;
    };
    const Case cases[] = {
        {"restarted", [](App& app) { app.runs().startCheck(); }},
        {"ended by a run, started again",
         [](App& app) {
             app.runs().startCalibration(std::nullopt, false, false);
             ASSERT_FALSE(app.runs().checking());
             app.runs().stopCalibration();
             app.runs().startCheck();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Timers are cleared first so the check's first timer is the only one, then cleared again
        // so fireTimers below runs only timers from the new check.
        timers.clear();
        auto app = makeCal();
        app->deskKeeper().setLayout(learnedDesk());
        app->runs().startCheck();
        ASSERT_EQ(timers.size(), 1u);
        EXPECT_EQ(timerSecs.back(), 2.4);
        auto stale = timers.front();
        timers.clear();
        c.between(*app);
        ASSERT_TRUE(app->runs().checking());
        EXPECT_EQ(app->runs().checking()->i, 0);
        // The old check's timer fires after the new check has begun and must leave it at its first
        // look.
        stale();
        EXPECT_EQ(app->runs().checking()->i, 0) << "the old timer moved the new check on";
        fireTimers();
        EXPECT_EQ(app->runs().checking()->i, 1);
    }
}

TEST_F(CheckTest, ItsPickerKeepsTheDefaultSettleTime) {
    auto app = makeCal();
    app->prefs.set(PrefKey::speed, 2); // 0.2 s for the real picker
    app->deskKeeper().setLayout(learnedDesk());
    app->runs().startCheck();
    app->gazeFollow().saw(Angle{0, 10}, std::nullopt);
    ASSERT_TRUE(app->runs().checking());
    // Whatever the speed setting, the check's picker keeps 0.1 s.
    EXPECT_EQ(app->runs().checking()->picker.settle, 0.1);
}

} // namespace
