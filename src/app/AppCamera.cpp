// The application's side of the camera's switch: what it asks of the other parts.
#include "app/App.h"

#include <utility>

namespace helm {

// Every hook goes through this when it is called, so a part named in one only has to exist by
// then, not when this runs.
std::unique_ptr<CameraSwitch> App::makeCamera() {
    CameraSwitch::Hooks hooks;
    hooks.problem = [this](const std::string& text) { status_->problem(text); };
    hooks.refresh = [this] { status_->refresh(); };
    // Routed through App::after, so the later test seam also times the camera's delays.
    hooks.after = [this](double secs, std::function<void()> fn) { after(secs, std::move(fn)); };
    hooks.now = [this] { return gazeNow(); };
    hooks.feedOn = [this](bool on) { gazeFollow_->feed().setCameraOn(on); };
    // A run is going while a calibrator exists or an accuracy check is under way.
    hooks.runGoing = [this] { return runs_->calibrator() || runs_->checking(); };
    hooks.recording = [this] { return record_->running(); };
    hooks.endRun = [this](const std::string& sentence, bool another) {
        runs_->endRun(sentence, another);
    };
    hooks.endRecording = [this](const std::string& why, std::optional<std::string> sentence) {
        record_->end(why, std::move(sentence));
    };
    hooks.framesCame = [this](double at) { runs_->frameArrived(at); };
    hooks.runProblem = [this](const std::string& text) { guide_->model().setRunProblem(text); };
    hooks.camerasChanged = [this] { guide_->refresh(); };
    return std::make_unique<CameraSwitch>(platform_, commandLine_, std::move(hooks));
}

} // namespace helm
