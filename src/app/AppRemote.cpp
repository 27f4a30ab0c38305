// The application's side of the PCs' own input: what the part asks of the other parts.
#include "app/App.h"

#include <utility>

namespace helm {

std::unique_ptr<RemoteInput> App::makeRemote() {
    RemoteInput::Hooks hooks;
    hooks.router = [this]() -> Router& { return focus_->router(); };
    hooks.apply = [this](const Router::Effects& effects) { focus_->apply(effects); };
    hooks.freshRouter = [this] { focus_->restartRouter(); };
    hooks.layout = [this]() -> const Layout& { return desk_->layout(); };
    hooks.screen = [this](const std::string& id) { return desk_->screen(id); };
    hooks.screenLabel = [this](const std::string& id) { return status_->name(id); };
    hooks.pointer = [this] { return focus_->pointer(); };
    hooks.forgetSent = [this] { input_->forgetSent(); };
    hooks.followEyes = [this] { return gazeFollow_->followEyes(); };
    return std::make_unique<RemoteInput>(platform_, prefs, *link_, simOnly_, iso, std::move(hooks));
}

} // namespace helm
