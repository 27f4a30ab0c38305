#pragma once

#include "AppFixture.h"
#include "FakeServices.h"

#include "app/CameraSwitch.h"
#include "app/CommandLine.h"
#include "app/DeskKeeper.h"
#include "app/FocusMoves.h"
#include "app/GazeFollow.h"
#include "app/JumpEffects.h"
#include "app/PcLink.h"
#include "desk/Prefs.h"
#include "gaze/camera/GazeEngine.h"
#include "guide/Voice.h"
#include "overlays/panels/LocalOverlays.h"
#include "platform/sim/FakeDisplaySource.h"

#include <memory>
#include <string>
#include <vector>

namespace helm::test {

// Two screens of this computer: "mac/A" (home) to the left and "mac/B" straight ahead.
inline Layout twoScreens() {
    Layout l;
    l.screens = {pcScreen("mac/A", 1), pcScreen("mac/B", 2)};
    l.screens[0].yaw = -40;
    l.screens[1].display = 1;
    return l;
}

// The parts up to following the look (`follow`), built as the application builds them over
// simulated services, with a camera that is there and runs: the ground a part above them is tested
// on. What they ask of the program goes to `quiet`; the part under test gets services of its own.
struct LowerParts : AppFixture {
    LowerParts() {
        overlays.simulation = true;
        desk.setLayout(twoScreens());
        camera.makeGaze = [this] {
            GazeEngine::Options o;
            o.present = [this] { return cameraThere; };
            return std::make_unique<GazeEngine>(std::move(o));
        };
        camera.onForTest() = true;
    }

    bool cameraThere = true; // a camera is plugged in
    FakeServices quiet;
    Platform platform = simPlatform();
    const CommandLine commandLine{{"helmvantor"}};
    Prefs prefs{defaults};
    Voice voice;
    LocalOverlays overlays;
    FakeDisplaySource displays{{display(0, 0, 1920, 1080)}};
    DeskKeeper desk{quiet, defaults, true, &displays};
    PcLink link{quiet, desk, defaults, prefs, platform, overlays, commandLine};
    CameraSwitch camera{quiet, platform, commandLine};
    JumpEffects jumps{platform, prefs, overlays, link, {[] { return std::optional<Screen>(); }}};
    FocusMoves focus{
        quiet,
        platform,
        prefs,
        true,
        desk,
        link,
        jumps,
        overlays,
        {[] { return false; }, [](auto&, auto&) {}, [](auto&) {}, [] {}, [] {}, [] {}, [] {}}};
    GazeFollow follow{quiet, prefs, desk, camera, focus, false};
};

} // namespace helm::test
