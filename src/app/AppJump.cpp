// The application's side of the jump effects: what they read of the other parts.
#include "app/App.h"

#include <utility>

namespace helm {

std::unique_ptr<JumpEffects> App::makeJumps() {
    JumpEffects::Hooks hooks;
    hooks.mouseScreen = [this] { return desk_->screen(focus_->router().mouse); };
    return std::make_unique<JumpEffects>(platform_, prefs, overlays, std::move(hooks));
}

} // namespace helm
