#pragma once

#include "app/Services.h"
#include "desk/Layout.h"
#include "input/Router.h"
#include "platform/Pointer.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace helm {

class DeskKeeper;
class JumpEffects;
class LocalOverlays;
class PcLink;
class Prefs;
struct Platform;

// Where keyboard and mouse focus are and what their moves do on this computer: the focus state
// machine, the pointer put back where the user left it on a display here, the PCs' warp lines,
// the hotkeys' jumps and lock, and the way home when input is stuck or the session locks. What
// a move asks of the other parts (the clipboard, the PCs' captures, the grabs) goes through its
// hooks. Main thread only.
class FocusMoves {
public:
    // What the moves ask of the rest of the program.
    struct Hooks {
        // Input capture is on: the input layer watches the devices and can swallow the mouse.
        // Without it a detached pointer would leave the mouse dead.
        std::function<bool()> capturing;
        // The clipboard follows keyboard focus to another computer.
        std::function<void(const std::string& from, const std::string& to)> handOffClipboard;
        // Keyboard focus reached a screen of a PC: the guide keeps the first one it reached.
        std::function<void(const std::string& computerName)> keysOnPC;
        // After every batch of moves: the PCs' own input captures follow focus, then the grabs
        // that keep input from this computer's programs while focus is on a PC.
        std::function<void()> updateCaps;
        std::function<void()> updateGrabs;
        // Unstick, once every PC was told to let go: the keys and buttons sent to PCs are
        // forgotten and nothing a PC pressed here stays down.
        std::function<void()> letGo;
        // The preferences pushed again into every part that caches them.
        std::function<void()> applyPrefs;
    };

    // simOnly: simulation mode, which never touches this computer's pointer.
    FocusMoves(Services& services, Platform& platform, const Prefs& prefs, bool simOnly,
               const DeskKeeper& desk, PcLink& link, JumpEffects& jumps, LocalOverlays& overlays,
               Hooks hooks);

    FocusMoves(const FocusMoves&) = delete;
    FocusMoves& operator=(const FocusMoves&) = delete;

    // The focus state machine, created on first use with the layout's home screen.
    Router& router();
    // The state machine when it was made, else null; nothing is made for asking.
    const Router* madeRouter() const { return router_ ? &*router_ : nullptr; }
    // A fresh state machine: the next use starts afresh at the layout's home screen.
    void restartRouter();

    // This computer's pointer, or nothing: simulation mode never touches it.
    Pointer* pointer() const;

    // Carries out the router's moves in order, then lets the captures, the grabs and the
    // status follow.
    void apply(const Router::Effects& effects);
    // Puts the pointer back where the user left it on a display of this computer.
    void warpLocal(const std::optional<Screen>& from, const Screen& to);
    // Asks for keyboard and mouse focus on a screen; manual when the user chose it.
    void lookAt(const std::string& id, double at, bool manual);
    // The user's pause: looks move nothing until it ends.
    void setPaused(bool paused);
    // The hotkey control-option-number: focus to the screen with that number.
    void jumpTo(int number);
    void toggleLock();
    // Resets focus to the home screen: a fresh focus state machine, nothing held or locked.
    void unstick();
    // The session locked: focus goes home so the desk is ready when the user returns.
    void screenLocked();

    // Test seam: where the pointer was when mouse focus last left each screen of this
    // computer.
    std::map<std::string, Pointer::Point>& lastCursorForTest() { return lastCursor_; }

private:
    Platform& platform_;
    const Prefs& prefs_;
    const bool simOnly_;
    const DeskKeeper& desk_;
    PcLink& link_;
    JumpEffects& jumps_;
    LocalOverlays& overlays_;
    Services& services_;
    Hooks hooks_;

    std::optional<Router> router_;
    // Where the pointer was when mouse focus last left each screen of this computer.
    std::map<std::string, Pointer::Point> lastCursor_;

    void mouseMoved(const Router::Effect& e);
    void keysMoved(const Router::Effect& e);
};

} // namespace helm
