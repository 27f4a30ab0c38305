// The application's side of this computer's keyboard and mouse: what the input capture asks of
// the other parts.
#include "app/App.h"
#include "windows/SettingsModel.h"

#include <utility>

namespace helm {

// Builds the input capture, which holds the link, desk and focus by reference from here on, so
// those must already be made; the jumps, remote input, camera, runs, settings and guide are
// reached only when a hook runs.
std::unique_ptr<InputCapture> App::makeInput() {
    InputCapture::Hooks hooks;
    hooks.stopGlide = [this] { jumps_->stopGlide(); };
    hooks.localInputUsed = [this] {
        // Local input is reported only while the remote part has a source; with none, the hook
        // does nothing.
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
    hooks.hotkeysMessage = [this](const std::optional<std::string>& sentence) {
        settings_->model().setHotkeysMessage(sentence);
    };
    hooks.showAccessPage = [this] {
        // The step is set before opening, so the guide shows the keyboard page rather than the
        // step it was last on.
        guide_->model().setStep(2); // the keyboard page
        guide_->open();
    };
    return std::make_unique<InputCapture>(*this, platform_, prefs, *link_, *desk_, *focus_,
                                          commandLine_.noCamera(), iso, std::move(hooks));
}

} // namespace helm
