// The application's side of the session recorder: what it asks of the other parts.
#include "app/App.h"
#include "gaze/camera/GazeEngine.h"

#include <utility>

namespace helm {

std::unique_ptr<SessionRecorder> App::makeRecording() {
    SessionRecorder::Hooks hooks;
    hooks.hideTargets = [this] { runs_->hideTargets(); };
    hooks.cameraAvailable = [this] { return camera_->gaze().available(); };
    hooks.cameraOn = [this] { return camera_->on(); };
    hooks.setCamera = [this](bool on, const std::string& why) { camera_->set(on, why); };
    return std::make_unique<SessionRecorder>(*this, *desk_, voice, overlays, *link_, simOnly_,
                                             std::move(hooks));
}

} // namespace helm
