// Carrying out the router's focus moves on this computer: the pointer, the PCs' warp lines and
// the hand-over of the clipboard.
#include "app/FocusMoves.h"

#include "app/DeskKeeper.h"
#include "app/JumpEffects.h"
#include "app/Log.h"
#include "app/PcLink.h"
#include "desk/Prefs.h"
#include "link/Hub.h"
#include "link/Wire.h"
#include "overlays/JumpMotion.h"
#include "overlays/panels/LocalOverlays.h"
#include "platform/MediaClock.h"
#include "platform/Platform.h"

#include <algorithm>
#include <utility>

namespace helm {

FocusMoves::FocusMoves(Services& services, Platform& platform, const Prefs& prefs, bool simOnly,
                       const DeskKeeper& desk, PcLink& link, JumpEffects& jumps,
                       LocalOverlays& overlays, Hooks hooks)
    : platform_(platform), prefs_(prefs), simOnly_(simOnly), desk_(desk), link_(link),
      jumps_(jumps), overlays_(overlays), services_(services), hooks_(std::move(hooks)) {}

// Made lazily, so the home id is read from the layout on first use. "mac/0" is the fallback when
// the layout names no home. A reset router picks up the current layout's home the next time it is
// used.
Router& FocusMoves::router() {
    if (!router_) {
        router_.emplace(desk_.layout().hubID().value_or("mac/0"));
    }
    return *router_;
}

void FocusMoves::setPaused(bool paused) {
    router().setPaused(paused);
}

void FocusMoves::restartRouter() {
    router_.reset();
    // Recreated at once rather than on next use, so it starts from the layout as it stands now.
    router();
}

Pointer* FocusMoves::pointer() const {
    // Null in simulation mode, so every caller checks before touching the pointer.
    return simOnly_ ? nullptr : platform_.pointer.get();
}

void FocusMoves::apply(const Router::Effects& effects) {
    // An empty batch returns early, so the captures, grabs and status are not touched.
    if (effects.empty()) {
        return;
    }
    // Effects run in the router's order; the hooks and refresh below then run once per batch, not
    // once per effect.
    for (const Router::Effect& e : effects) {
        if (e.kind == Router::Effect::Kind::mouse) {
            mouseMoved(e);
        } else {
            keysMoved(e);
        }
    }
    hooks_.updateCaps();
    hooks_.updateGrabs();
    services_.refresh();
}

void FocusMoves::mouseMoved(const Router::Effect& e) {
    const std::optional<Screen> to = desk_.screen(e.to);
    const std::optional<Screen> from = desk_.screen(e.from);
    // The mouse only goes to a PC that the link lists as connected. Any other target (a local
    // screen, an unknown id, an offline PC) falls to the else branch.
    if (to && to->computer && link_.connected().contains(*to->computer)) {
        // Only a watching input layer can hand the mouse's motion to the PC.
        if (Pointer* p = pointer(); p && hooks_.capturing()) {
            p->setAttached(false);
        }
        if (prefs_.mouseJump()) {
            // The direction is worked out from a null origin when the screen focus left is no
            // longer in the layout.
            const std::string dir =
                Jumps::direction(from ? &*from : nullptr, *to, desk_.layout().rightSign);
            link_.post(Wire::warp(to->display, dir, to->number, to->computerName), *to->computer);
        }
    } else {
        // Whatever the target, a pointer left detached would not follow the mouse.
        if (Pointer* p = pointer()) {
            p->setAttached(true);
        }
        if (to && to->local() && prefs_.mouseJump()) {
            warpLocal(from, *to);
        }
    }
    // An id missing from the layout moves nothing here and logs nothing.
    if (to) {
        log("mouse → " + e.to);
    }
}

void FocusMoves::keysMoved(const Router::Effect& e) {
    log("keys → " + e.to);
    const std::optional<Screen> from = desk_.screen(e.from);
    const std::optional<Screen> to = desk_.screen(e.to);
    const std::optional<std::string> fromPC = from ? from->computer : std::nullopt;
    const std::optional<std::string> toPC = to ? to->computer : std::nullopt;
    // Local screens and unknown ids both give nullopt, so a move between two of them hands nothing
    // off.
    if (fromPC != toPC) {
        hooks_.handOffClipboard(e.from, e.to);
    }
    if (to && !to->local()) {
        hooks_.keysOnPC(to->computerName);
    }
}

void FocusMoves::warpLocal(const std::optional<Screen>& from, const Screen& to) {
    Pointer* p = pointer();
    // Without a pointer, a display source or a local target there is nothing to warp.
    if (p == nullptr || !platform_.displays || !to.local()) {
        return;
    }
    const std::vector<DisplayInfo> displays = platform_.displays->displays();
    // The screen's display index may be stale after displays change; an index outside the current
    // list is ignored.
    if (to.display < 0 || static_cast<std::size_t>(to.display) >= displays.size()) {
        return;
    }
    const DisplayInfo& d = displays[static_cast<std::size_t>(to.display)];
    const std::optional<Pointer::Point> at = p->location();
    if (!at) {
        return;
    }
    // Half-open bounds: with d.x = 0 and d.w = 1920, x = 1919 is inside and x = 1920 is not.
    auto inside = [&d](const Pointer::Point& q) {
        return q.x >= d.x && q.x < d.x + d.w && q.y >= d.y && q.y < d.y + d.h;
    };
    // A pointer already on the target display is left alone, and nothing is remembered.
    if (inside(*at)) {
        return;
    }
    if (from && from->local()) {
        lastCursor_[from->id] = *at;
    }
    // The fallback is the centre: a 1280×1024 display at (1920, 0) gives (2560, 512). A remembered
    // spot is used only while it still lies inside the display.
    Pointer::Point landing{d.x + d.w / 2, d.y + d.h / 2};
    if (auto it = lastCursor_.find(to.id); it != lastCursor_.end() && inside(it->second)) {
        landing = it->second;
    }
    const std::optional<JumpRecipe> recipe = jumps_.jump();
    const std::string dir = Jumps::direction(from ? &*from : nullptr, to, desk_.layout().rightSign);
    // The glide is used only when the jump has a motion and reduced motion is off. The arrival
    // mark below still shows after a plain warp.
    if (recipe && recipe->motion && !jumps_.reducedMotion()) {
        jumps_.glide(*recipe->motion, recipe->dur, landing, dir, {d.x, d.y, d.w, d.h});
    } else {
        p->warp(landing);
    }
    if (recipe) {
        overlays_.arrival(QPointF(landing.x, landing.y), recipe->colored(prefs_.jumpColor()), dir,
                          to.number, to.computerName);
    }
}

void FocusMoves::lookAt(const std::string& id, double at, bool) {
    const std::optional<Screen> s = desk_.screen(id);
    // The manual flag is ignored. An unknown screen, or one on an offline PC, leaves focus where
    // it is.
    if (!s || (s->computer && link_.connected().count(*s->computer) == 0)) {
        log("look " + id + ": not connected, input stays");
        return;
    }
    apply(router().look(id, at));
}

void FocusMoves::jumpTo(int number) {
    const auto& screens = desk_.layout().screens;
    // The first screen with that number wins.
    auto it = std::find_if(screens.begin(), screens.end(),
                           [number](const Screen& s) { return s.number == number; });
    if (it == screens.end()) {
        return;
    }
    const Screen s = *it;
    if (s.computer && !link_.connected().contains(*s.computer)) {
        services_.note("Screen " + std::to_string(number) + " (" + s.computerName +
                       ") isn't connected.");
        return;
    }
    // Unlocked and moved in one settle: settling towards the screen looked at first would send
    // that screen's PC a warp and hand it the clipboard on the way.
    router().locked.reset();
    log("jump to " + std::to_string(number));
    lookAt(s.id, mediaNow(), true);
}

void FocusMoves::toggleLock() {
    apply(router().toggleLock(mediaNow()));
    log("lock = " + router().locked.value_or("off"));
    services_.refresh();
}

void FocusMoves::unstick() {
    // Every PC lets go of whatever keys and buttons it may still hold for us.
    if (link_.hubMade()) {
        for (const std::string& name : link_.connected()) {
            link_.post(Wire::release, name);
        }
    }
    hooks_.letGo();
    restartRouter(); // the next use starts afresh at the layout's home screen
    hooks_.updateGrabs();
    hooks_.applyPrefs();
    if (Pointer* p = pointer()) {
        p->setAttached(true);
    }
    log("unstick");
    services_.refresh();
}

void FocusMoves::screenLocked() {
    const std::optional<std::string> home = desk_.layout().hubID();
    // Nothing is done when the layout has no home, or when keys and mouse are both already there.
    if (!home || (router().keys == *home && router().mouse == *home)) {
        return;
    }
    log("screen locked: input home");
    // Unsticking first clears any lock and held input, so the look below can reach home.
    unstick();
    lookAt(*home, mediaNow(), true);
}

} // namespace helm
