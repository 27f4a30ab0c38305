// The application's side of the session recorder: what it asks of the other parts.
#include "app/App.h"
#include "gaze/camera/GazeEngine.h"

#include <utility>

namespace helm {

std::unique_ptr<SessionRecorder> App::makeRecording() {
    SessionRecorder::Hooks hooks;
    hooks.after = [this](double secs, std::function<void()> fn) { after(secs, std::move(fn)); };
    hooks.note = [this](const std::string& text) { status_->note(text); };
    hooks.problem = [this](const std::string& text) { status_->problem(text); };
    hooks.layout = [this]() -> const Layout& { return desk_->layout(); };
    hooks.hideTargets = [this] { runs_->hideTargets(); };
    hooks.cameraAvailable = [this] { return camera_->gaze().available(); };
    hooks.cameraOn = [this] { return camera_->on(); };
    hooks.setCamera = [this](bool on, const std::string& why) { camera_->set(on, why); };
    return std::make_unique<SessionRecorder>(voice, overlays, *link_, simOnly_, std::move(hooks));
}

} // namespace helm
