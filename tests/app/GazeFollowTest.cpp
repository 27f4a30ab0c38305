#include "AppFixture.h"
#include "FakeServices.h"

#include "app/CameraSwitch.h"
#include "app/DeskKeeper.h"
#include "app/GazeFollow.h"
#include "platform/sim/FakeDisplaySource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace helm {
namespace {

// Following alone: each frame goes to exactly one of a running calibration, a running check
// and the picker, and only the picker's frames move focus or refresh the status.
TEST(GazeFollow, EachFrameHasOneTaker) {
    enum class Run { none, calibration, check };
    struct Case {
        const char* name;
        Run run;
        bool following;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"a calibration takes the frame; the guide shows its angle",
         Run::calibration,
         true,
         {"frame", "calibrate", "guide"}},
        {"a check takes the frame", Run::check, true, {"frame", "check"}},
        {"the picker chooses and asks for focus",
         Run::none,
         true,
         {"frame", "look mac/A", "refresh"}},
        {"paused, the picker moves nothing", Run::none, false, {"frame", "refresh"}},
    };
    for (const Case& c : cases) {
        test::AppFixture f;
        FakeDisplaySource displays({test::display(0, 0, 1920, 1080)});
        test::FakeServices quiet;
        DeskKeeper keeper(quiet, f.defaults, true, &displays);
        Layout l;
        l.screens.resize(1);
        l.screens[0].id = "mac/A";
        l.screens[0].number = 1;
        keeper.setLayout(l);
        Platform platform = simPlatform();
        const CommandLine commandLine({"helmvantor", "--no-camera"});
        CameraSwitch camera(quiet, platform, commandLine);
        Prefs prefs(f.defaults);

        std::vector<std::string> asked;
        GazeFollow::Hooks h;
        h.frameCame = [&](double) { asked.push_back("frame"); };
        h.calibrate = [&](const auto&, const auto&, double) {
            if (c.run == Run::calibration) {
                asked.push_back("calibrate");
            }
            return c.run == Run::calibration;
        };
        h.check = [&](const auto&, double) {
            if (c.run == Run::check) {
                asked.push_back("check");
            }
            return c.run == Run::check;
        };
        h.guideAngle = [&](const auto&) { asked.push_back("guide"); };
        h.lookAt = [&](const std::string& id, double) { asked.push_back("look " + id); };
        h.pause = [&](bool paused) { asked.push_back(paused ? "pause" : "follow"); };
        test::FakeServices services(&asked, 1.0);
        GazeFollow follow(services, prefs, keeper, camera, true, h);
        follow.setFollowEyes(c.following);

        follow.saw(Angle{0, 0}, std::nullopt);
        EXPECT_EQ(c.asked, asked) << c.name;
        EXPECT_EQ(follow.angle(), Angle({0, 0})) << c.name;
    }
}

} // namespace
} // namespace helm
