#include "app/App.h"

#include "app/Log.h"
#include "app/NumberText.h"
#include "gaze/CalFit.h"

#include <utility>

namespace helm {

void App::applyPrefs() {
    gazeFollow_->applyPrefs();

    link_->applyTailscaleOnly();

    if (desk_->layout().cal && desk_->layout().mix != prefs.eyeMix()) {
        Layout refitted = desk_->layout();
        helm::apply(*refitted.cal, refitted, prefs.eyeMix());
        desk_->setLayout(std::move(refitted));
        log("head/eyes mix " + shortest(prefs.eyeMix()));
    }

    // Spoken prompts and chimes would reach the person at the desk, who is not part of a test.
    if (simOnly_) {
        voice.muted = true;
        voice.chimesOff = true;
    } else {
        voice.muted = !prefs.voice();
        voice.chimesOff = !prefs.sounds();
    }
    status_->showPanel();
    jumps_->sendJump();
    remote_->updateCaps();
    status_->refresh();
}

void App::resetDefaults() {
    prefs.reset();
    gazeFollow_->setFollowEyes(true);
    focus_->unstick();
    if (!camera_->on() && !commandLine_.noCamera()) {
        camera_->set(true, "reset");
    }
    status_->note("Settings are back to their defaults.");
    log("reset to defaults");
}

} // namespace helm
