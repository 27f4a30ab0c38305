#include "AppFixture.h"

#include "app/CameraSwitch.h"
#include "gaze/camera/GazeEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace helm {
namespace {

// The switch alone: what it asks of the other parts, and in which order, for each change.
TEST(CameraSwitch, AsksTheOtherPartsInOrder) {
    struct Case {
        const char* name;
        bool present;                           // a camera is there
        bool on;                                // it runs already
        bool running;                           // a calibration or a check runs
        std::function<bool(CameraSwitch&)> act; // the change; true when the state after is right
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"the user's off ends the run and the recording",
         true,
         true,
         false,
         [](CameraSwitch& s) {
             s.set(false, "you asked");
             return !s.on();
         },
         {"feed off", "end run Camera switched off", "end recording the camera was switched off",
          "refresh"}},
        {"no camera: tried again in a second",
         false,
         false,
         false,
         [](CameraSwitch& s) {
             s.set(true, "you asked");
             return s.wanted() && s.trouble() == "No camera found";
         },
         {"after 1", "refresh"}},
        {"nobody there outside a run: off until the user is back",
         true,
         true,
         false,
         [](CameraSwitch& s) {
             s.gaze().onAway();
             return !s.on() && s.away();
         },
         {"feed off", "refresh"}},
        {"nobody there during a run: it stays on",
         true,
         true,
         true,
         [](CameraSwitch& s) {
             s.gaze().onAway();
             return s.on();
         },
         {}},
        {"a run without any camera is refused in the guide and a note",
         false,
         false,
         false,
         [](CameraSwitch& s) { return !s.forRun([] {}, "Calibration", "setup"); },
         {"problem No camera found. Calibration needs a picture from the camera.",
          "note No camera found. Calibration needs a picture from the camera."}},
    };
    for (const Case& c : cases) {
        test::AppFixture f;
        Platform platform = simPlatform();
        const CommandLine commandLine({"helmvantor"});
        std::vector<std::string> asked;
        CameraSwitch::Hooks h;
        h.problem = [&](const std::string& text) { asked.push_back("note " + text); };
        h.refresh = [&] { asked.push_back("refresh"); };
        h.after = [&](double secs, std::function<void()>) {
            asked.push_back("after " + std::to_string(static_cast<int>(secs)));
        };
        h.now = [] { return 0.0; };
        h.feedOn = [&](bool on) { asked.push_back(on ? "feed on" : "feed off"); };
        h.runGoing = [&] { return c.running; };
        h.recording = [] { return false; };
        h.endRun = [&](const std::string& sentence, bool) {
            asked.push_back("end run " + sentence);
        };
        h.endRecording = [&](const std::string& why, std::optional<std::string>) {
            asked.push_back("end recording " + why);
        };
        h.framesCame = [&](double) { asked.push_back("frames"); };
        h.runProblem = [&](const std::string& text) { asked.push_back("problem " + text); };
        h.camerasChanged = [&] { asked.push_back("cameras"); };
        CameraSwitch camera(platform, commandLine, h);
        camera.makeGaze = [present = c.present] {
            GazeEngine::Options o;
            o.present = [present] { return present; };
            return std::make_unique<GazeEngine>(std::move(o));
        };
        camera.wire([](GazeEngine&) {});
        camera.onForTest() = c.on;
        EXPECT_TRUE(c.act(camera)) << c.name;
        EXPECT_EQ(c.asked, asked) << c.name;
    }
}

} // namespace
} // namespace helm
