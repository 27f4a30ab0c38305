// The application's side of this computer's keyboard and mouse: what the input capture asks of
// the other parts.
#include "app/App.h"
#include "windows/SettingsModel.h"

#include <utility>

namespace helm {

std::unique_ptr<InputCapture> App::makeInput() {
    InputCapture::Hooks hooks;
    hooks.router = [this]() -> Router& { return focus_->router(); };
    hooks.madeRouter = [this]() -> const Router* { return focus_->madeRouter(); };
    hooks.apply = [this](const Router::Effects& effects) { focus_->apply(effects); };
    hooks.stopGlide = [this] { jumps_->stopGlide(); };
    hooks.localInputUsed = [this] {
        if (remote_->source()) {
            remote_->localInputUsed();
        }
    };
    hooks.cameraAway = [this] { return camera_->away(); };
    hooks.followEyes = [this] { return gazeFollow_->followEyes(); };
    hooks.cameraSwitchedOn = [this] { return camera_->switchedOn(); };
    hooks.setCamera = [this](bool on, const std::string& why) { camera_->set(on, why); };
    hooks.escapeHeld = [this] { return runs_->escapeHeld(); };
    hooks.stopRunByEscape = [this] { runs_->stopRunByEscape(); };
    hooks.jumpTo = [this](int number) { focus_->jumpTo(number); };
    hooks.toggleLock = [this] { focus_->toggleLock(); };
    hooks.lookAt = [this](const std::string& id, double at, bool manual) {
        focus_->lookAt(id, at, manual);
    };
    hooks.problem = [this](const std::string& text) { status_->problem(text); };
    hooks.refresh = [this] { status_->refresh(); };
    hooks.hotkeysMessage = [this](const std::optional<std::string>& sentence) {
        settings_->model().setHotkeysMessage(sentence);
    };
    hooks.showAccessPage = [this] {
        guide_->model().setStep(2); // the keyboard page
        guide_->open();
    };
    return std::make_unique<InputCapture>(platform_, prefs, *link_, *desk_, commandLine_.noCamera(),
                                          iso, std::move(hooks));
}

} // namespace helm
