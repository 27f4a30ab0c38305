// The application's side of the status view: what it reads of the other parts.
#include "app/App.h"
#include "app/menu/StatusMenu.h"
#include "gaze/camera/GazeEngine.h"

#include <utility>

namespace helm {

// Builds the status view, which holds the desk and link by reference now; router, camera, gaze
// follower, input capture and settings are read through hooks each time the view asks.
std::unique_ptr<StatusView> App::makeStatus() {
    StatusView::Hooks hooks;
    hooks.router = [this]() -> const Router& { return focus_->router(); };
    hooks.cameraOn = [this] { return camera_->on(); };
    hooks.cameraWanted = [this] { return camera_->wanted(); };
    hooks.cameraTrouble = [this] { return camera_->trouble(); };
    hooks.lastFaceAt = [this] { return gazeFollow_->lastFaceAt(); };
    hooks.brightness = [this] { return gazeFollow_->brightness(); };
    // The follower's hint is rewrapped as the view's own Hint with the same text and time, or
    // nothing when there is no hint.
    hooks.hint = [this]() -> std::optional<StatusView::Hint> {
        const std::optional<GazeFollow::Hint>& hint = gazeFollow_->hint();
        if (!hint) {
            return std::nullopt;
        }
        return StatusView::Hint{hint->text, hint->at};
    };
    hooks.feedSeen = [this](bool seen) { gazeFollow_->feed().setSeen(seen); };
    hooks.followEyes = [this] { return gazeFollow_->followEyes(); };
    hooks.looking = [this] { return gazeFollow_->picker().current; };
    hooks.angle = [this] { return gazeFollow_->angle(); };
    hooks.fps = [this] {
        const GazeEngine* gaze = camera_->madeGaze();
        // The engine's processed count is read with an atomic load; before any engine is made the
        // value is 0.
        return gaze ? static_cast<int>(gaze->processed.load()) : 0;
    };
    hooks.accessMissing = [this] { return input_->accessMissing(); };
    hooks.refreshShownSettings = [this] { settings_->refreshShown(); };
    // Each call builds a new set of menu callbacks through menuActions.
    hooks.menuActions = [this] { return menuActions(); };
    return std::make_unique<StatusView>(*this, *desk_, platform_, prefs, *link_, simOnly_,
                                        std::move(hooks));
}

} // namespace helm
