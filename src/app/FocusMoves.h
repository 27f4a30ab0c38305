#pragma once

#include "app/Services.h"
#include "desk/Layout.h"
#include "input/Router.h"
#include "platform/Pointer.h"

#include <QObject>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace helm {

class ClipboardHandOver;
class DeskKeeper;
class JumpEffects;
class LocalOverlays;
class PcLink;
class Prefs;
struct Platform;

// Where keyboard and mouse focus are and what their moves do on this computer: the focus state
// machine, the pointer put back where the user left it on a display here, the PCs' warp lines,
// the clipboard handed over as keyboard focus changes computer, the hotkeys' jumps and lock,
// and the way home when input is stuck or the session locks. Only this part changes the state
// machine: the other parts read it and ask for changes through its commands, each of which
// carries out the moves it causes. Main thread only.
class FocusMoves : public QObject {
    Q_OBJECT

public:
    // simOnly: simulation mode, which never touches this computer's pointer.
    FocusMoves(Services& services, Platform& platform, const Prefs& prefs, bool simOnly,
               const DeskKeeper& desk, PcLink& link, JumpEffects& jumps,
               ClipboardHandOver& handOver, LocalOverlays& overlays);

    FocusMoves(const FocusMoves&) = delete;
    FocusMoves& operator=(const FocusMoves&) = delete;

    // The focus state machine, created on first use with the layout's home screen.
    const Router& router() const;
    // The state machine when it was made, else null; nothing is made for asking.
    const Router* madeRouter() const { return router_ ? &*router_ : nullptr; }
    // A fresh state machine: the next use starts afresh at the layout's home screen.
    void restartRouter();
    // The screen mouse focus is on, when the layout has it.
    std::optional<Screen> mouseScreen() const;

    // This computer's pointer, or nothing: simulation mode never touches it.
    Pointer* pointer() const;
    // Input capture is on: the input layer watches the devices and can swallow the mouse.
    // Without it a detached pointer would leave the mouse dead.
    void setCapturing(bool on) { capturing_ = on; }

    // Carries out the moves in order, then lets the captures, the grabs (settled) and the
    // status follow. Moves asked for meanwhile, by a part following the moves, are carried out
    // after these, each batch followed by settled, and the status once at the end.
    void apply(const Router::Effects& effects);

    // What the keyboards and mice tell the state machine; key codes and button numbers as the
    // router takes them. A key only records what is held; the others carry out their moves.
    void keyDown(int code, double at);
    void keyUp(int code, double at);
    void button(int number, bool down);
    void tick(double at);
    void setPaused(bool paused);
    // Keys and buttons whose releases will never come are let go of in the state machine,
    // keys first: focus would otherwise stop following the look until unstick.
    void release(const std::set<int>& keys, const std::set<int>& buttons, double at);
    // Focus on a screen of a PC that is no longer linked goes home. Asked once a lost PC's
    // input was let go of, which may already have started focus afresh.
    void leaveUnlinkedScreens();

    // Puts the pointer back where the user left it on a display of this computer.
    void warpLocal(const std::optional<Screen>& from, const Screen& to);
    // Asks for keyboard and mouse focus on a screen; manual when the user chose it.
    void lookAt(const std::string& id, double at, bool manual);
    // The hotkey control-option-number: focus to the screen with that number.
    void jumpTo(int number);
    void toggleLock();
    // Resets focus to the home screen: every PC lets go, a fresh focus state machine, nothing
    // held or locked, and the preferences pushed again into every part that caches them.
    void unstick();
    // The session locked: focus goes home so the desk is ready when the user returns.
    void screenLocked();

    // Test seams: the state machine, changed directly; where the pointer was when mouse focus
    // last left each screen of this computer; capture, arranged directly.
    Router& routerForTest() { return machine(); }
    std::map<std::string, Pointer::Point>& lastCursorForTest() { return lastCursor_; }
    bool& capturingForTest() { return capturing_; }

signals:
    // After every batch of moves: the PCs' own input captures follow focus, then the grabs that
    // keep input from this computer's programs while focus is on a PC.
    void settled();
    // Keyboard focus reached a screen of a PC, named as the user knows it.
    void keysReachedPC(const std::string& computerName);
    // Unstick, once every PC was told to let go and the state machine is fresh: the keys and
    // buttons sent to PCs are forgotten, nothing a PC pressed here stays down, and the grabs
    // follow the fresh focus.
    void unstuck();

private:
    Platform& platform_;
    const Prefs& prefs_;
    const bool simOnly_;
    const DeskKeeper& desk_;
    PcLink& link_;
    JumpEffects& jumps_;
    ClipboardHandOver& handOver_;
    LocalOverlays& overlays_;
    Services& services_;

    // Made on first use, also by a reader.
    mutable std::optional<Router> router_;
    bool capturing_ = false;
    // Where the pointer was when mouse focus last left each screen of this computer.
    std::map<std::string, Pointer::Point> lastCursor_;
    // Moves asked for while others are carried out, and whether they are.
    Router::Effects waiting_;
    bool applying_ = false;

    // The state machine to change, made on first use.
    Router& machine();
    void mouseMoved(const Router::Effect& e);
    void keysMoved(const Router::Effect& e);
};

} // namespace helm
