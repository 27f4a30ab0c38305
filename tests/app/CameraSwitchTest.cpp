/*
 * Tests the camera switch alone by writing each signal it sends, and each note, refresh or delayed
 * task it asks of FakeServices, as text into one list. Each case sets whether a camera is present,
 * whether it runs already and whether a calibration or check runs, then applies one change. The
 * change returns whether the switch's state afterwards is right, and the list of lines is compared
 * with the expected one, order included. The gaze engine comes from makeGaze, which only reports
 * whether a camera is present.
 */
#include "AppFixture.h"
#include "FakeServices.h"

#include "app/CameraSwitch.h"
#include "gaze/camera/GazeEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace helm {
namespace {

// The switch alone: what it tells the other parts, and in which order, for each change.
TEST(CameraSwitch, AsksTheOtherPartsInOrder) {
    struct Case {
        const char* name;
        bool present;                           // a camera is there
        bool on;                                // it runs already
        bool running;                           // a calibration or a check runs
        std::function<bool(CameraSwitch&)> act; // the change; true when the state after is right
        // The lines expected after the change, in order.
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
             // With no camera the switch stays wanted, records the trouble, and asks to try again
             // a second later ("after 1").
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
             // During a run, the user being away leaves the camera on, and nothing is sent or
             // asked for.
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
        // A fresh fixture for each case, so no case sees another's defaults.
        test::AppFixture f;
        Platform platform = simPlatform();
        const CommandLine commandLine({"helmvantor"});
        std::vector<std::string> asked;
        test::FakeServices services(&asked);
        CameraSwitch camera(services, platform, commandLine);
        QObject::connect(&camera, &CameraSwitch::switched,
                         [&](bool on) { asked.push_back(on ? "feed on" : "feed off"); });
        QObject::connect(&camera, &CameraSwitch::runMustEnd, [&](const std::string& sentence) {
            asked.push_back("end run " + sentence);
        });
        QObject::connect(&camera, &CameraSwitch::recordingMustEnd,
                         [&](const std::string& why) { asked.push_back("end recording " + why); });
        QObject::connect(&camera, &CameraSwitch::framesCame, [&] { asked.push_back("frames"); });
        QObject::connect(&camera, &CameraSwitch::runRefused,
                         [&](const std::string& text) { asked.push_back("problem " + text); });
        QObject::connect(&camera, &CameraSwitch::camerasChanged,
                         [&] { asked.push_back("cameras"); });
        // The run state is set before wire so the switch sees it from the start.
        camera.setRunGoing(c.running);
        camera.makeGaze = [present = c.present] {
            GazeEngine::Options o;
            o.present = [present] { return present; };
            return std::make_unique<GazeEngine>(std::move(o));
        };
        // The on state is set directly after wire, so the setup adds no "feed on" line to the
        // list.
        camera.wire();
        camera.onForTest() = c.on;
        EXPECT_TRUE(c.act(camera)) << c.name;
        EXPECT_EQ(c.asked, asked) << c.name;
    }
}

} // namespace
} // namespace helm
