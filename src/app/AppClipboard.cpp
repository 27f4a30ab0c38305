// The application's side of the clipboard hand-over: what it asks of the other parts.
#include "app/App.h"

#include <utility>

namespace helm {

std::unique_ptr<ClipboardHandOver> App::makeHandOver() {
    ClipboardHandOver::Hooks hooks;
    hooks.note = [this](const std::string& text) { status_->note(text); };
    hooks.problem = [this](const std::string& text) { status_->problem(text); };
    hooks.after = [this](double secs, std::function<void()> fn) { after(secs, std::move(fn)); };
    hooks.layout = [this]() -> const Layout& { return desk_->layout(); };
    hooks.screen = [this](const std::string& id) { return desk_->screen(id); };
    return std::make_unique<ClipboardHandOver>(platform_, prefs, *link_, std::move(hooks));
}

} // namespace helm
