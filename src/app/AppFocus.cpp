// The application's side of the focus moves: what a move asks of the other parts.
#include "app/App.h"

#include <utility>

namespace helm {

std::unique_ptr<FocusMoves> App::makeFocus() {
    FocusMoves::Hooks hooks;
    hooks.problem = [this](const std::string& text) { status_->problem(text); };
    hooks.refresh = [this] { status_->refresh(); };
    hooks.capturing = [this] { return input_->capturing(); };
    hooks.handOffClipboard = [this](const std::string& from, const std::string& to) {
        handOver_->handOff(from, to);
    };
    hooks.keysOnPC = [this](const std::string& computerName) {
        if (!guide_->model().firstSwitch()) {
            guide_->model().setFirstSwitch(computerName);
        }
    };
    hooks.updateCaps = [this] { remote_->updateCaps(); };
    hooks.updateGrabs = [this] { input_->updateGrabs(); };
    hooks.letGo = [this] {
        input_->forgetSent();          // the release line let go of them all
        remote_->releaseAllInjected(); // and nothing a PC pressed here stays down
        remote_->forgetRouterHeld();
    };
    hooks.applyPrefs = [this] { applyPrefs(); };
    return std::make_unique<FocusMoves>(platform_, prefs, simOnly_, *desk_, *link_, *jumps_,
                                        overlays, std::move(hooks));
}

} // namespace helm
