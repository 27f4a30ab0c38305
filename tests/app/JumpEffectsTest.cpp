/*
 * Checks JumpEffects::tryJump on two fake displays. The glide back to the pointer (timer running,
 * one "move " pointer call) runs exactly when the recipe has motion, whatever the reduced-motion
 * setting. The JumpView landing must point at the pointer and carry the given screen's number and
 * computer name, or 1 and an empty name with no screen. Its still flag must match the
 * reduced-motion setting. Each case gets a fresh platform with a recording pointer and a simulated
 * reduce-motion switch.
 */
#include "LowerParts.h"

#include "overlays/draw/JumpView.h"
#include "platform/sim/RecordingPointer.h"
#include "platform/sim/SimReduceMotion.h"

#include <gtest/gtest.h>

namespace helm {
namespace {

// The settings' try-out alone: a glide back to the pointer unless the recipe has no motion,
// whatever the reduced-motion setting, and the effect naming the screen it is given.
TEST(JumpEffects, TryJumpGlidesBackToThePointerAndPlaysTheEffect) {
    struct Case {
        const char* what;
        bool motion;
        bool reduced;
        bool mouseScreen;
        bool glides;
    } cases[] = {
        {"with motion", true, false, true, true},
        {"reduced motion still glides", true, true, true, true},
        {"without motion", false, false, true, false},
        {"no mouse screen", true, false, false, true},
    };
    for (const Case& c : cases) {
        Platform platform = simPlatform();
        auto* pointer = new RecordingPointer;
        platform.pointer.reset(pointer);
        auto* motion = new SimReduceMotion;
        motion->on = c.reduced;
        platform.reduceMotion.reset(motion);
        platform.displays = std::make_unique<FakeDisplaySource>(std::vector<DisplayInfo>{
            test::display(0, 0, 1920, 1080), test::display(1, 1920, 1280, 1024)});
        test::LowerParts p(std::move(platform), false);
        JumpEffects& jumps = *p.jumps;
        // A fixed clock keeps the glide's time constant during the checks.
        jumps.glideClock = [] { return 10.0; };
        std::optional<Screen> s;
        if (c.mouseScreen) {
            s = test::pcScreen("mac/a", 2);
            s->computerName = "Office";
        }
        // Copies the current recipe, and the no-motion case drops its motion.
        JumpRecipe r = *jumps.jump();
        if (!c.motion) {
            r.motion.reset();
        }
        // The pointer position is set just before the try, and the drawer's target must equal it.
        pointer->at = Pointer::Point{500, 300};
        jumps.tryJump(r, s);
        EXPECT_EQ(c.glides, jumps.glideTimer().running()) << c.what;
        EXPECT_EQ(c.glides ? 1 : 0, std::count_if(pointer->calls.begin(), pointer->calls.end(),
                                                  [](const std::string& call) {
                                                      // rfind with position 0 is a starts-with test,
                                                      // counting only calls that begin with "move ".
                                                      return call.rfind("move ", 0) == 0;
                                                  }))
            << c.what;
        ASSERT_NE(nullptr, p.overlays.landing()) << c.what;
        auto* view = dynamic_cast<JumpView*>(p.overlays.landing()->content());
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(QPointF(500, 300), view->drawer().to) << c.what;
        EXPECT_EQ(c.mouseScreen ? 2 : 1, view->drawer().number) << c.what;
        EXPECT_EQ(c.mouseScreen ? "Office" : "", view->drawer().name) << c.what;
        EXPECT_EQ(c.reduced, view->drawer().still) << c.what;
        // Ends the glide before this case's parts are destroyed at the end of the iteration.
        jumps.stopGlide();
    }
}

} // namespace
} // namespace helm
