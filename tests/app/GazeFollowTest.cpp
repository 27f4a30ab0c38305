#include "LowerParts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace helm {
namespace {

// Following alone: each frame is told first, and a run that takes it leaves the picker, the
// focus and the status alone; otherwise the picker's choice moves focus unless paused.
TEST(GazeFollow, EachFrameHasOneTaker) {
    struct Case {
        const char* name;
        bool runTakes;
        bool following;
        std::vector<std::string> asked;
        std::optional<std::string> picked; // the picker's choice after the frame
        std::string gaze; // where focus's state machine holds the look after the frame
    };
    const std::vector<Case> cases = {
        {"a run takes the frame", true, true, {"frame"}, std::nullopt, "mac/a"},
        {"the picker chooses and asks for focus",
         false,
         true,
         {"frame", "refresh"},
         "pc1/x",
         "pc1/x"},
        {"paused, the picker moves nothing",
         false,
         false,
         {"frame", "refresh"},
         std::nullopt,
         "mac/a"},
    };
    for (const Case& c : cases) {
        test::LowerParts parts;
        std::vector<std::string> asked;
        test::FakeServices services(&asked, 1.0);
        GazeFollow follow(services, parts.prefs, *parts.desk, parts.camera(), *parts.focus, true);
        follow.setFollowEyes(c.following);
        QObject::connect(&follow, &GazeFollow::frame,
                         [&](const auto&, const auto&, const auto& gaze, double at, bool& taken) {
                             EXPECT_EQ(Angle({60, 0}), gaze) << c.name;
                             EXPECT_EQ(1.0, at) << c.name;
                             asked.push_back("frame");
                             taken = c.runTakes;
                         });

        follow.saw(Angle{60, 0}, std::nullopt);
        EXPECT_EQ(c.asked, asked) << c.name;
        EXPECT_EQ(c.gaze, parts.focus->router().gaze) << c.name;
        EXPECT_EQ(follow.angle(), Angle({60, 0})) << c.name;
        EXPECT_EQ(c.picked, follow.picker().current) << c.name;
    }
}

// What following does when the parts below it change: the desk's setups and edits, the camera
// and the user's pause.
TEST(GazeFollow, FollowsTheDeskTheCameraAndThePause) {
    struct Case {
        const char* name;
        std::function<void(test::LowerParts&, GazeFollow&)> act;
        std::optional<std::string> picked; // the picker's screen after
        bool fresh;                        // the picker starts afresh: no candidate waits
        bool feedOn;
        bool paused;
    };
    const std::vector<Case> cases = {
        {"another setup: the next frame chooses afresh",
         [](test::LowerParts& p, GazeFollow&) { p.desk->useSetup("Work"); }, std::nullopt, true,
         true, false},
        {"an edit starts afresh on the screen looked at",
         [](test::LowerParts& p, GazeFollow&) {
             p.desk->model().editScreen("pc1/x", [](Screen& s) { s.yaw = 5; });
         },
         "mac/a", true, true, false},
        {"the camera off shows in the previews",
         [](test::LowerParts& p, GazeFollow&) { p.camera().set(false, "you asked"); }, "mac/a",
         false, false, false},
        {"the pause stops the state machine's following",
         [](test::LowerParts&, GazeFollow& g) { g.togglePause(); }, "mac/a", false, true, true},
    };
    for (const Case& c : cases) {
        test::LowerParts parts;
        parts.desk->setups().list.push_back({"Work", parts.desk->layout()});
        const bool there = true;
        test::cameraThere(parts.camera(), there);
        test::FakeServices services;
        GazeFollow follow(services, parts.prefs, *parts.desk, parts.camera(), *parts.focus, true);
        follow.feed().setCameraOn(true);
        follow.pickerForTest().current = "mac/a";
        follow.pickerForTest().candidate = "pc1/x";
        c.act(parts, follow);
        EXPECT_EQ(c.picked, follow.picker().current) << c.name;
        EXPECT_EQ(c.fresh, !follow.picker().candidate) << c.name;
        EXPECT_EQ(c.feedOn, follow.feed().cameraOn()) << c.name;
        EXPECT_EQ(c.paused, parts.focus->router().paused) << c.name;
    }
}

} // namespace
} // namespace helm
