// The application's side of calibration runs and the accuracy check: what they ask of the
// other parts.
#include "app/App.h"
#include "platform/MediaClock.h"
#include "windows/SettingsModel.h"

#include <utility>

namespace helm {

// Each hook reaches the guide, settings, gaze following or input capture through this when called,
// so those parts only need to exist by the time a hook is first used.
std::unique_ptr<CalibrationRuns> App::makeRuns() {
    CalibrationRuns::Hooks hooks;
    hooks.guide = [this]() -> OnboardingModel& { return guide_->model(); };
    // The check result sentence goes to the settings window's model.
    hooks.checkResult = [this](const std::string& sentence) {
        settings_->model().setCheckResult(sentence);
    };
    hooks.restartPicker = [this] { gazeFollow_->restartPicker(); };
    hooks.lastFaceAt = [this] { return gazeFollow_->lastFaceAt(); };
    hooks.toldNoFace = [this] { return gazeFollow_->toldNoFace(); };
    hooks.noFaceTold = [this] { gazeFollow_->markNoFaceTold(); };
    hooks.headPos = [this] { return gazeFollow_->headPos(); };
    hooks.inputWatched = [this] { return input_->watching(); };
    return std::make_unique<CalibrationRuns>(*this, *desk_, *link_, *camera_, prefs, voice,
                                             overlays, platform_, std::move(hooks));
}

// Uses the gazeClock seam when it is set and the media clock otherwise.
double App::gazeNow() const {
    return gazeClock ? gazeClock() : mediaNow();
}

} // namespace helm
