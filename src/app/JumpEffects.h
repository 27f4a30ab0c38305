#pragma once

#include "app/Glide.h"
#include "desk/Layout.h"
#include "overlays/JumpMotion.h"
#include "overlays/JumpRecipe.h"
#include "overlays/Jumps.h"
#include "platform/Pointer.h"

#include <functional>
#include <optional>
#include <string>

namespace helm {

class LocalOverlays;
class PcLink;
class Prefs;
struct Platform;

// What a jump of the mouse looks like on this computer and on the PCs: the recipe file built
// into the program, the recipe the preferences choose (which every linked PC is given), the
// pointer's glide along its motion and the settings' try-out. Main thread only.
class JumpEffects {
public:
    // Reads the recipe file; without it no effect plays and the pointer is warped without a
    // glide.
    JumpEffects(Platform& platform, const Prefs& prefs, LocalOverlays& overlays, PcLink& link);

    JumpEffects(const JumpEffects&) = delete;
    JumpEffects& operator=(const JumpEffects&) = delete;

    // The recipe file built into the program, read once; absent when it cannot be read.
    const std::optional<Jumps::File>& file() const { return file_; }
    // The jump recipe in force for the preferences, read at every use; none for "off".
    std::optional<JumpRecipe> jump() const;
    // Gives every linked PC the jump effect in force, unless it already has it.
    void sendJump();
    // The PCs may lack the effect (one just logged in): the next sendJump sends it again.
    void forgetSentJump() { sentJump_.clear(); }
    // The desktop asks for less motion (none known: motion allowed).
    bool reducedMotion() const;

    // glide moves the pointer along a recipe's motion to `to`; a move or left drag of the
    // user's hand stops it (stopGlide).
    void glide(const JumpRecipe::Motion& motion, double dur, Pointer::Point to,
               const std::string& dir, const Jumps::Rect& area);
    void stopGlide();
    // The settings' try-out at the pointer, whatever the reduced-motion setting; the effect
    // names the screen mouse focus is on (screen 1 of no computer when there is none).
    void tryJump(const JumpRecipe& recipe, const std::optional<Screen>& mouseScreen);

    // The running glide and its timer; tests drive its steps.
    Glide& glideTimer() { return glideTimer_; }
    // Test seam: the glide's media clock (mediaNow when empty).
    std::function<double()> glideClock;

private:
    Platform& platform_;
    const Prefs& prefs_;
    LocalOverlays& overlays_;
    PcLink& link_;
    std::string sentJump_;
    const std::optional<Jumps::File> file_;

    static std::optional<Jumps::File> loadJumps();
    double glideNow() const;
    void glideStep(Jumps::Point p);
    // Steps go out as marked moves of this computer's pointer.
    Glide glideTimer_{[this] { return glideNow(); }, [this](Jumps::Point p) { glideStep(p); }};
};

} // namespace helm
