// The application's side of following the eyes: what it asks of the other parts, and the camera
// engine's reports handed to the parts they concern.
#include "app/App.h"
#include "app/Log.h"
#include "gaze/camera/GazeEngine.h"

#include <utility>

namespace helm {

std::unique_ptr<GazeFollow> App::makeGazeFollow() {
    GazeFollow::Hooks hooks;
    hooks.frameCame = [this](double at) { runs_->frameArrived(at); };
    hooks.calibrate = [this](const std::optional<Angle>& head, const std::optional<Angle>& eye,
                             double at) {
        if (!runs_->calibrator()) {
            return false;
        }
        runs_->calibrate(head, eye, at);
        return true;
    };
    hooks.check = [this](const std::optional<Angle>& angle, double at) {
        if (!runs_->checking()) {
            return false;
        }
        runs_->checkFeed(angle, at);
        return true;
    };
    hooks.guideAngle = [this](const std::optional<Angle>& angle) {
        guide_->model().setAngle(angle);
    };
    hooks.lookAt = [this](const std::string& id, double at) { focus_->lookAt(id, at, false); };
    hooks.pause = [this](bool paused) { focus_->router().setPaused(paused); };
    return std::make_unique<GazeFollow>(*this, prefs, *desk_, *camera_, commandLine_.noCamera(),
                                        std::move(hooks));
}

void App::wireGaze() {
    camera_->wire();
    record_->wire();
    gazeFollow_->wire(camera_->gaze());
}

} // namespace helm
