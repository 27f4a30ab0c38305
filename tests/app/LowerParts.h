#pragma once

#include "AppFixture.h"
#include "FakeServices.h"

#include "app/CalibrationRuns.h"
#include "app/CameraSwitch.h"
#include "app/ClipboardHandOver.h"
#include "app/DeskKeeper.h"
#include "app/FocusMoves.h"
#include "app/GazeFollow.h"
#include "app/JumpEffects.h"
#include "app/PcLink.h"
#include "app/RemoteInput.h"
#include "gaze/camera/GazeEngine.h"
#include "platform/sim/FakeDisplaySource.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace helm::test {

// The parts a part of the behaviour layer stands on, each made for real over the simulated
// platform, as the application makes them: screen 1 "mac/a" of this computer on its display,
// screen 2 "pc1/x" of the linked pc1 and screen 3 "pc2/y" of pc2, which is not linked, each
// 30 degrees right of the one before. Lines to the PCs land in `posted` ("pc1: r"), what the
// parts ask of the services in `asked`. The parts above the focus moves are made when first
// asked for, so a test has nothing above its own part listening.
struct LowerParts : AppFixture {
    std::vector<std::string> asked, posted;
    FakeServices services{&asked};
    Platform platform;
    const bool simOnly;
    const CommandLine commandLine{{"helmvantor", "--no-camera"}};
    Prefs prefs{defaults};
    LocalOverlays overlays;
    Voice voice;
    std::unique_ptr<DeskKeeper> desk;
    std::unique_ptr<PcLink> link;
    std::unique_ptr<JumpEffects> jumps;
    std::unique_ptr<ClipboardHandOver> handOver;
    std::unique_ptr<FocusMoves> focus;

    // simOnly: simulation mode for the focus moves and the PCs' input, which touch nothing here.
    explicit LowerParts(Platform p = simPlatform(), bool simOnly = true)
        : platform(std::move(p)), simOnly(simOnly) {
        if (!platform.displays) {
            platform.displays = std::make_unique<FakeDisplaySource>(
                std::vector<DisplayInfo>{display(0, 0, 1920, 1080)});
        }
        overlays.displays = platform.displays.get();
        desk = std::make_unique<DeskKeeper>(services, defaults, true, platform.displays.get());
        link = std::make_unique<PcLink>(services, *desk, defaults, prefs, platform, overlays,
                                        commandLine);
        jumps = std::make_unique<JumpEffects>(platform, prefs, overlays, *link);
        overlays.reduceMotion = [this] { return jumps->reducedMotion(); };
        handOver = std::make_unique<ClipboardHandOver>(services, *desk, platform, prefs, *link);
        focus = std::make_unique<FocusMoves>(services, platform, prefs, simOnly, *desk, *link,
                                             *jumps, *handOver, overlays);
        Layout l;
        l.screens = {pcScreen("mac/a", 1), pcScreen("pc1/x", 2, "pc1"),
                     pcScreen("pc2/y", 3, "pc2")};
        for (Screen& s : l.screens) {
            s.yaw = 30.0 * s.number;
        }
        desk->setLayout(l);
        link->connectedForTest() = {"pc1"};
        link->postLine = [this](const std::string& line, const std::string& pc) {
            posted.push_back(pc + ": " + line);
        };
        asked.clear();
    }
    CameraSwitch& camera() {
        if (!camera_) {
            camera_ = std::make_unique<CameraSwitch>(services, platform, commandLine);
        }
        return *camera_;
    }
    GazeFollow& gaze() {
        if (!gaze_) {
            gaze_ = std::make_unique<GazeFollow>(services, prefs, *desk, camera(), *focus, true);
        }
        return *gaze_;
    }
    CalibrationRuns& runs() {
        if (!runs_) {
            runs_ = std::make_unique<CalibrationRuns>(services, *desk, *link, camera(), gaze(),
                                                      prefs, voice, overlays);
        }
        return *runs_;
    }
    RemoteInput& remote() {
        if (!remote_) {
            remote_ = std::make_unique<RemoteInput>(*desk, platform, prefs, *link, *focus, gaze(),
                                                    simOnly, false);
        }
        return *remote_;
    }

private:
    // After the parts below them, so they go first.
    std::unique_ptr<CameraSwitch> camera_;
    std::unique_ptr<GazeFollow> gaze_;
    std::unique_ptr<CalibrationRuns> runs_;
    std::unique_ptr<RemoteInput> remote_;
};

// A camera that is plugged in while `there` says so and runs already, for a part that needs
// its picture.
inline void cameraThere(CameraSwitch& camera, const bool& there) {
    camera.makeGaze = [&there] {
        GazeEngine::Options o;
        o.present = [&there] { return there; };
        return std::make_unique<GazeEngine>(std::move(o));
    };
    camera.onForTest() = true;
}

} // namespace helm::test
