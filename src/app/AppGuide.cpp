// The application's side of the set-up guide: what the guide asks of the other parts.
#include "app/App.h"
#include "gaze/camera/GazeEngine.h"
#include "windows/SettingsModel.h"

#include <utility>

namespace helm {

// Builds the set-up guide, which takes the desk and link by reference here; its hooks reach the
// camera, gaze follower, input capture, runs and settings only when the guide calls them, so those
// parts are read at that moment and not when the guide is made.
std::unique_ptr<GuideHost> App::makeGuide() {
    GuideHost::Hooks hooks;
    hooks.feed = [this]() -> FeedModel& { return gazeFollow_->feed(); };
    hooks.setCamera = [this](bool on, const std::string& why) { camera_->set(on, why); };
    hooks.cameraOn = [this] { return camera_->on(); };
    hooks.cameraAvailable = [this] {
        // A null engine counts as no camera available, so the check never dereferences a missing
        // engine.
        const GazeEngine* gaze = camera_->madeGaze();
        return gaze && gaze->available();
    };
    hooks.angle = [this] { return gazeFollow_->angle(); };
    hooks.askAccess = [this] { input_->askAccess(); };
    // A calibration started from the guide always passes nullopt and true as its first two
    // arguments; only the precise choice comes from the guide.
    hooks.startCalibration = [this](bool precise) {
        runs_->startCalibration(std::nullopt, true, precise);
    };
    hooks.calibrating = [this] { return runs_->calibrator().has_value(); };
    hooks.stopCalibration = [this] { runs_->stopCalibration(); };
    hooks.dropCheck = [this] { runs_->dropCheck(); };
    hooks.openSettings = [this] { settings_->open(); };
    hooks.settingsPairNote = [this](const std::optional<std::string>& text) {
        settings_->model().setPairNote(text);
    };
    return std::make_unique<GuideHost>(d, platform_, voice, overlays, *desk_, *link_, simOnly_,
                                       std::move(hooks));
}

} // namespace helm
