#include "app/App.h"

#include "app/Log.h"
#include "app/NumberText.h"
#include "gaze/CalFit.h"

#include <utility>

namespace helm {

void App::listenToPrefs() {
    using K = PrefKey;
    // Each part hears of the keys it reads. Listeners run in this order, so the status,
    // which shows what the others made of a change, comes last.
    prefs.listen({K::speed}, [this] { gazeFollow_->applyPrefs(); });
    prefs.listen({K::tailscaleOnly}, [this] { link_->applyTailscaleOnly(); });
    prefs.listen({K::eyeMix}, [this] {
        if (desk_->layout().cal && desk_->layout().mix != prefs.eyeMix()) {
            Layout refitted = desk_->layout();
            helm::apply(*refitted.cal, refitted, prefs.eyeMix());
            desk_->setLayout(std::move(refitted));
            log("head/eyes mix " + shortest(prefs.eyeMix()));
        }
    });
    prefs.listen({K::voice, K::sounds}, [this] {
        // Spoken prompts and chimes would reach the person at the desk, who is not part of a
        // test.
        voice.muted = simOnly_ || !prefs.voice();
        voice.chimesOff = simOnly_ || !prefs.sounds();
    });
    prefs.listen({K::jumpId, K::jumpColor}, [this] { jumps_->sendJump(); });
    prefs.listen({K::allInputs}, [this] { remote_->updateCaps(); });
    // What shows may read any preference, or what a step above changed.
    prefs.listenAll([this] { status_->refresh(); });
}

void App::applyPrefs() {
    prefs.announce();
}

} // namespace helm
