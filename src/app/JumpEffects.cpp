/*
 * Loads the built-in recipe file once, when constructed. sendJump colours the recipe the
 * preferences choose, encodes it into one wire line and posts it to each connected PC, skipping a
 * line identical to the last one sent. glide and stopGlide drive the Glide timer, whose steps are
 * posted as moves of this computer's pointer. tryJump looks up the display under the pointer,
 * glides there when the recipe has a motion and there are displays, and shows the arrival overlay.
 */
#include "app/JumpEffects.h"

#include "app/Log.h"
#include "app/PcLink.h"
#include "desk/Prefs.h"
#include "link/Wire.h"
#include "overlays/draw/JumpsLoad.h"
#include "overlays/panels/LocalOverlays.h"
#include "platform/MediaClock.h"
#include "platform/Platform.h"

namespace helm {

JumpEffects::JumpEffects(Platform& platform, const Prefs& prefs, LocalOverlays& overlays,
                         PcLink& link)
    : platform_(platform), prefs_(prefs), overlays_(overlays), link_(link), file_(loadJumps()) {}

std::optional<Jumps::File> JumpEffects::loadJumps() {
    std::string why;
    std::optional<Jumps::File> file = Jumps::load(std::nullopt, &why);
    if (!file) {
        // Without recipes no effect plays and the pointer is warped without a glide.
        log("jumps: no recipes (" + why + ")");
    }
    return file;
}

void JumpEffects::sendJump() {
    std::optional<json::Json> recipe;
    if (std::optional<JumpRecipe> j = jump()) {
        try {
            // The recipe goes out in the colour the preferences choose, so a change of colour
            // alone changes the line and sends it again.
            recipe = j->colored(prefs_.jumpColor()).toJson();
        } catch (const std::exception&) {
            recipe.reset(); // a recipe that will not encode goes out as none
        }
    }
    const std::string line = Wire::animation(recipe);
    // Identical lines are never posted twice in a row; forgetSentJump clears the remembered line
    // so the next call posts again.
    if (line == sentJump_) {
        return;
    }
    sentJump_ = line;
    for (const std::string& pc : link_.connected()) {
        link_.post(line, pc);
    }
}

std::optional<JumpRecipe> JumpEffects::jump() const {
    return Jumps::choose(file_, prefs_.jumpId());
}

bool JumpEffects::reducedMotion() const {
    // Without a reduce-motion source this is false, so motion is allowed.
    return platform_.reduceMotion && platform_.reduceMotion->reduced();
}

double JumpEffects::glideNow() const {
    return glideClock ? glideClock() : mediaNow();
}

void JumpEffects::glideStep(Jumps::Point p) {
    // The in-memory pointer of simulation mode and tests, or the desktop's.
    if (platform_.pointer) {
        platform_.pointer->postMove({p.x, p.y});
    }
}

void JumpEffects::glide(const JumpRecipe::Motion& motion, double dur, Pointer::Point to,
                        const std::string& dir, const Jumps::Rect& area) {
    glideTimer_.start(motion, dur, {to.x, to.y}, dir, area);
}

void JumpEffects::stopGlide() {
    glideTimer_.stop();
}

void JumpEffects::tryJump(const JumpRecipe& recipe, const std::optional<Screen>& s) {
    Pointer* p = platform_.pointer.get();
    const std::optional<Pointer::Point> at = p ? p->location() : std::nullopt;
    // With no pointer, or one that cannot report where it is, neither the glide nor the overlay
    // happens.
    if (!at) {
        return;
    }
    if (recipe.motion && platform_.displays) {
        for (const DisplayInfo& d : platform_.displays->displays()) {
            // Bounds are half-open: for a display at x 0 and width 1920, x 1920 falls on the next
            // display, so a point matches at most one display.
            if (at->x >= d.x && at->x < d.x + d.w && at->y >= d.y && at->y < d.y + d.h) {
                // From the start of the path left of the pointer back to where it is.
                glide(*recipe.motion, recipe.dur, *at, "L", {d.x, d.y, d.w, d.h});
                break;
            }
        }
    }
    // Without a screen, the overlay names screen 1 with an empty computer name.
    overlays_.arrival(QPointF(at->x, at->y), recipe.colored(prefs_.jumpColor()), "L",
                      s ? s->number : 1, s ? s->computerName : std::string());
}

} // namespace helm
