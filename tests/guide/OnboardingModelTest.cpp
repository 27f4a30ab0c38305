/*
 * Unit tests of OnboardingModel alone, with no widgets. They cover the state of a new model and
 * its do-nothing hooks, the changed signal on every store, when the step and mute hooks run, and
 * the rule stepDone() applies to each step.
 */
#include "guide/OnboardingModel.h"

#include <gtest/gtest.h>

#include <regex>

using namespace helm;
using Camera = OnboardingModel::Camera;

namespace {

Screen screen(const std::string& id, bool learned) {
    Screen s;
    s.id = id;
    s.learned = learned;
    return s;
}

// A default model must have every hook set, so each one can be called without a test installing it
// first.
TEST(OnboardingModelTest, StartsEmptyWithAFreshCodeAndHooksThatDoNothing) {
    OnboardingModel m;
    EXPECT_EQ(m.step(), 0);
    EXPECT_EQ(m.camera(), Camera::unknown);
    EXPECT_FALSE(m.accessOK() || m.calibrating() || m.done() || m.muted());
    EXPECT_TRUE(m.agents().empty());
    EXPECT_EQ(m.progress(), 0);
    EXPECT_FALSE(m.tailscaleIP() || m.networkIP() || m.targetID() || m.firstSwitch() || m.face() ||
                 m.angle() || m.instruction() || m.checkResult() || m.pairCheck());
    // The pairing code is six decimal digits from the start.
    EXPECT_TRUE(std::regex_match(m.code(), std::regex("[0-9]{6}")));
    EXPECT_FALSE(m.localName().empty());
    EXPECT_TRUE(m.screens().empty());
    ASSERT_NE(m.feed, nullptr);
    m.onEnter(3);
    m.onAllowCamera();
    m.onOpenAccess();
    m.onNewCode();
    m.onStartLook();
    m.onStopLook();
    m.onStartPrecise();
    m.onPortrait("x", true);
    m.onPairAnswer(true);
    m.onMute(true);
    m.onIdentify();
    m.onFinish();
    EXPECT_EQ(OnboardingModel::steps[3], std::string("Connect PC"));
}

// Setting a value equal to the current one still emits changed and still runs its hook.
TEST(OnboardingModelTest, EveryStoreNotifiesAndStepAndMutedCallTheirHookAfterStoring) {
    OnboardingModel m;
    int changes = 0;
    QObject::connect(&m, &OnboardingModel::changed, [&] { ++changes; });
    std::vector<std::string> calls;
    // The hook records both its argument and step() as read inside it, so "3/3" shows the new step
    // is stored before the hook runs.
    m.onEnter = [&](int s) {
        calls.push_back("enter " + std::to_string(s) + "/" + std::to_string(m.step()));
    };
    m.onMute = [&](bool on) {
        calls.push_back(std::string("mute ") + (on ? "1" : "0") + "/" + (m.muted() ? "1" : "0"));
    };
    m.setStep(3);
    m.setStep(3);
    m.setMuted(true);
    m.setMuted(true);
    m.setAccessOK(false); // unchanged still notifies
    m.setProgress(0);
    m.screensChanged();
    EXPECT_EQ(calls, (std::vector<std::string>{"enter 3/3", "enter 3/3", "mute 1/1", "mute 1/1"}));
    // Seven stores, counting screensChanged(), give seven changed signals: one each, with none
    // merged.
    EXPECT_EQ(changes, 7);
}

TEST(OnboardingModelTest, StepDoneFollowsEachStepsRule) {
    struct Case {
        const char* name;
        int step;
        std::function<void(OnboardingModel&)> set;
        bool done;
    };
    // Returns a setter that points the model's screens callback at a fixed copy of the list.
    auto screensOf = [](std::vector<Screen> list) {
        return [list](OnboardingModel& m) { m.screens = [list] { return list; }; };
    };
    // Steps 0, 2, 5 and anything past 6 are done unconditionally. Step 1 needs the camera allowed,
    // step 3 at least one PC, and step 4 a non-empty list of screens that are all learned and no
    // calibration running.
    const Case cases[] = {
        {"welcome", 0, [](OnboardingModel&) {}, true},
        {"camera unknown", 1, [](OnboardingModel&) {}, false},
        {"camera allowed", 1, [](OnboardingModel& m) { m.setCamera(Camera::allowed); }, true},
        {"camera blocked", 1, [](OnboardingModel& m) { m.setCamera(Camera::blocked); }, false},
        {"camera missing", 1, [](OnboardingModel& m) { m.setCamera(Camera::missing); }, false},
        {"keyboard untrusted: nothing to wait for", 2, [](OnboardingModel&) {}, true},
        {"keyboard trusted", 2, [](OnboardingModel& m) { m.setAccessOK(true); }, true},
        {"no PC", 3, [](OnboardingModel& m) { m.setAgents({}); }, false},
        {"one PC", 3, [](OnboardingModel& m) { m.setAgents({"pc1"}); }, true},
        {"no screens", 4, screensOf({}), false},
        {"one unlearned", 4, screensOf({screen("a", true), screen("b", false)}), false},
        {"all learned", 4, screensOf({screen("a", true), screen("b", true)}), true},
        {"all learned but running", 4,
         [&](OnboardingModel& m) {
             // Every screen is learned, but calibration is running, and that alone keeps the step
             // undone.
             screensOf({screen("a", true)})(m);
             m.setCalibrating(true);
         },
         false},
        {"fine-tune", 5, [](OnboardingModel&) {}, true},
        {"done", 6, [](OnboardingModel&) {}, true},
        {"beyond", 9, [](OnboardingModel&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingModel m("desk");
        // The step is set before the case's setter, so each setter acts on a model already at its
        // step.
        m.setStep(c.step);
        c.set(m);
        EXPECT_EQ(m.stepDone(), c.done);
    }
}

// stepDone() must check calibrating first and return without ever calling screens: the read
// counter stays 0.
TEST(OnboardingModelTest, CalibratingIsCheckedBeforeTheScreensAreRead) {
    OnboardingModel m("desk");
    int reads = 0;
    m.screens = [&] {
        ++reads;
        return std::vector<Screen>{screen("a", true)};
    };
    m.setStep(4);
    m.setCalibrating(true);
    EXPECT_FALSE(m.stepDone());
    EXPECT_EQ(reads, 0);
}

} // namespace
