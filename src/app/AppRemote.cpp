// The application's side of the PCs' own input: what the part asks of the other parts.
#include "app/App.h"

#include <utility>

namespace helm {

std::unique_ptr<RemoteInput> App::makeRemote() {
    RemoteInput::Hooks hooks;
    hooks.router = [this]() -> Router& { return focus_->router(); };
    hooks.apply = [this](const Router::Effects& effects) { focus_->apply(effects); };
    hooks.freshRouter = [this] { focus_->restartRouter(); };
    hooks.pointer = [this] { return focus_->pointer(); };
    hooks.forgetSent = [this] { input_->forgetSent(); };
    hooks.followEyes = [this] { return gazeFollow_->followEyes(); };
    return std::make_unique<RemoteInput>(*desk_, platform_, prefs, *link_, simOnly_, iso,
                                         std::move(hooks));
}

} // namespace helm
