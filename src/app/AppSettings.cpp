// The application's side of the settings window: what the settings ask of the other parts.
#include "app/App.h"
#include "gaze/camera/GazeEngine.h"

#include <utility>

namespace helm {

// Builds the settings host, which holds the desk and link by reference now; camera, gaze follower,
// status, guide, runs, recorder, jumps and focus are reached only when the settings call a hook.
std::unique_ptr<SettingsHost> App::makeSettings() {
    SettingsHost::Hooks hooks;
    hooks.feed = [this]() -> FeedModel& { return gazeFollow_->feed(); };
    hooks.cameraOn = [this] { return camera_->on(); };
    hooks.setCamera = [this](bool on, const std::string& why) { camera_->set(on, why); };
    hooks.cameraAvailable = [this] { return camera_->gaze().available(); };
    hooks.angle = [this] { return gazeFollow_->angle(); };
    hooks.brightness = [this] { return gazeFollow_->brightness(); };
    hooks.picker = [this]() -> const GazePicker& { return gazeFollow_->picker(); };
    hooks.health = [this] { return status_->health(); };
    hooks.addPC = [this] { guide_->addPC(); };
    hooks.calibrate = [this](bool precise) { guide_->calibrate(precise); };
    hooks.startCheck = [this] { runs_->startCheck(); };
    hooks.startRecording = [this] { record_->start(); };
    hooks.resetDefaults = [this] { resetDefaults(); };
    hooks.jumps = [this] {
        // With no jump file the list is empty; otherwise the file's recipes are returned by value.
        return jumps_->file() ? jumps_->file()->recipes : std::vector<JumpRecipe>{};
    };
    hooks.tryJump = [this](const JumpRecipe& recipe) {
        // A trial jump plays on whichever screen the mouse is on at the moment it is asked for.
        jumps_->tryJump(recipe, focus_->mouseScreen());
    };
    hooks.reducedMotion = [this] { return jumps_->reducedMotion(); };
    return std::make_unique<SettingsHost>(*this, prefs, platform_, *desk_, *link_,
                                          commandLine_.noCamera(), std::move(hooks));
}

} // namespace helm
