// The application's side of the status view: what it reads of the other parts.
#include "app/App.h"
#include "app/menu/StatusMenu.h"
#include "gaze/camera/GazeEngine.h"

#include <utility>

namespace helm {

std::unique_ptr<StatusView> App::makeStatus() {
    StatusView::Hooks hooks;
    hooks.after = [this](double secs, std::function<void()> fn) { after(secs, std::move(fn)); };
    hooks.router = [this]() -> const Router& { return focus_->router(); };
    hooks.layout = [this]() -> const Layout& { return desk_->layout(); };
    hooks.screen = [this](const std::string& id) { return desk_->screen(id); };
    hooks.cameraOn = [this] { return cameraOn; };
    hooks.cameraWanted = [this] { return cameraWanted; };
    hooks.cameraTrouble = [this] { return cameraTrouble; };
    hooks.lastFaceAt = [this] { return lastFaceAt; };
    hooks.brightness = [this] { return brightness; };
    hooks.hint = [this]() -> std::optional<StatusView::Hint> {
        if (!hintSince) {
            return std::nullopt;
        }
        return StatusView::Hint{hintSince->text, hintSince->at};
    };
    hooks.feedSeen = [this](bool seen) { feed.setSeen(seen); };
    hooks.followEyes = [this] { return followEyes; };
    hooks.looking = [this] { return picker.current; };
    hooks.angle = [this] { return angle; };
    hooks.fps = [this] { return gaze_ ? static_cast<int>(gaze_->processed.load()) : 0; };
    hooks.accessMissing = [this] { return accessMissing; };
    hooks.refreshShownSettings = [this] { settings_->refreshShown(); };
    hooks.menuActions = [this] { return menuActions(); };
    return std::make_unique<StatusView>(platform_, prefs, *link_, simOnly_, std::move(hooks));
}

} // namespace helm
