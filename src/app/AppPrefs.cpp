#include "app/App.h"

#include "app/Log.h"

namespace helm {

void App::listenToPrefs() {
    using K = PrefKey;
    // Each part hears of the keys it reads; those that listen themselves (following the look:
    // its settle time; the runs: the head and eyes mix) did so when they were made. Listeners
    // run in this order, so the status, which shows what the others made of a change, comes
    // last.
    prefs.listen({K::tailscaleOnly}, [this] { link_->applyTailscaleOnly(); });
    prefs.listen({K::voice, K::sounds}, [this] {
        // Spoken prompts and chimes would reach the person at the desk, who is not part of a
        // test.
        voice.muted = simOnly_ || !prefs.voice();
        voice.chimesOff = simOnly_ || !prefs.sounds();
    });
    prefs.listen({K::panel}, [this] { status_->showPanel(); });
    prefs.listen({K::jumpId, K::jumpColor}, [this] { jumps_->sendJump(); });
    prefs.listen({K::allInputs}, [this] { remote_->updateCaps(); });
    // What shows may read any preference, or what a step above changed.
    prefs.listenAll([this] { status_->refresh(); });
}

void App::applyPrefs() {
    prefs.announce();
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
