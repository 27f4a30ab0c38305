// The application's side of the PCs' own input: what the part asks of the other parts.
#include "app/App.h"

#include <utility>

namespace helm {

std::unique_ptr<RemoteInput> App::makeRemote() {
    RemoteInput::Hooks hooks;
    hooks.forgetSent = [this] { input_->forgetSent(); };
    hooks.followEyes = [this] { return gazeFollow_->followEyes(); };
    return std::make_unique<RemoteInput>(*desk_, platform_, prefs, *link_, *focus_, simOnly_, iso,
                                         std::move(hooks));
}

} // namespace helm
