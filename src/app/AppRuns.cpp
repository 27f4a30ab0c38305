// Whether a calibration or an accuracy check may start: without a camera picture it is refused,
// and a camera that failed before is tried first.
#include "app/App.h"
#include "app/Log.h"
#include "gaze/camera/GazeEngine.h"

#include <string>
#include <utility>

namespace helm {

bool App::cameraForRun(std::function<void()> again, const std::string& what,
                       const std::string& why) {
    if (simOnly_) {
        // The test port's angle and noface lines stand in for the camera.
        if (!cameraOn && !commandLine_.noCamera()) {
            setCamera(true, why);
        }
        return true;
    }
    if (!gaze().available()) {
        refuseRun(what, cameraSentence(CameraTrouble::missing));
        return false;
    }
    if (!cameraOn && cameraTrouble) {
        // It failed before: tried at once, the run starts once it opens and is refused if not,
        // so the screens never go dark for a camera that gives no picture.
        afterCameraOpens_ = std::move(again);
        waitingRun_ = what;
        setCamera(true, why);
        return false;
    }
    if (!cameraOn) {
        setCamera(true, why);
    }
    return true;
}

namespace {

std::string lowerFirst(std::string s) {
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') {
        s[0] = static_cast<char>(s[0] - 'A' + 'a');
    }
    return s;
}

} // namespace

void App::refuseRun(const std::string& what, const std::string& sentence) {
    const std::string text = sentence + ". " + what + " needs a picture from the camera.";
    guide_->model().setRunProblem(text);
    status_->note(text);
    log(std::string(what == "Calibration" ? "calibration" : "accuracy check") +
        " not started: " + lowerFirst(sentence));
}

} // namespace helm
