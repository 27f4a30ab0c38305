#pragma once

#include "desk/Layout.h"
#include "input/MoveRoute.h"
#include "input/MoveRouteBox.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace helm {

class DeskKeeper;
class FocusMoves;
class GazeFollow;
class PcLink;
class Prefs;
struct Platform;

// Input from the PCs' own keyboards and mice: which PC drives the desk, the captures that send
// its input here, and each of its keys, buttons, moves and wheel steps played here, relayed or
// dropped. What a PC holds down here is let go of when its capture ends. The part hears of the
// PCs' input from the link and of the focus moves and unstick from FocusMoves itself.
// Everything runs on the main thread but fastMove, which the hub's queue calls.
class RemoteInput : public QObject {
    Q_OBJECT

public:
    // PC key codes and button numbers held down.
    struct Held {
        std::set<int> keys, buttons;
    };

    // simOnly: simulation mode, which logs what it would post here; iso: an ISO keyboard.
    // The link asks fastMove on its hub's queue from now on: it goes before this part.
    RemoteInput(const DeskKeeper& desk, Platform& platform, Prefs& prefs, PcLink& link,
                FocusMoves& focus, const GazeFollow& gaze, bool simOnly, bool iso);
    ~RemoteInput();

    RemoteInput(const RemoteInput&) = delete;
    RemoteInput& operator=(const RemoteInput&) = delete;

    // The PC whose own input drives the desk.
    const std::optional<std::string>& source() const { return source_; }
    // The PCs whose keyboard and mouse are captured for the desk now.
    const std::set<std::string>& capped() const { return capped_; }
    // Per PC: what it holds down here.
    const std::map<std::string, Held>& injected() const { return injected_; }
    // The modifier flags the held keys give.
    std::uint64_t localFlags() const { return localFlags_; }
    // The pointer route of the source's moves; any thread.
    std::optional<MoveRoute> moveRoute() const { return moveRoute_.get(); }
    // Simulation mode: what would have been posted here, until cleared.
    const std::vector<std::string>& injectLog() const { return injectLog_; }
    void clearInjectLog() { injectLog_.clear(); }

    // A PC's own keyboard or mouse was used: it may become the input source.
    void remoteActivity(const std::string& pc);
    void inputAllowed(const std::string& pc);
    // The user's own keyboard or mouse was used while a PC drove the desk.
    void localInputUsed();
    // The PCs' own input captures follow focus.
    void updateCaps();
    // The PC ended its capture with its own hotkey.
    void capTakenBack(const std::string& pc);
    // One captured input line of a PC, without its "L ": played here, relayed or dropped.
    void remoteInput(const std::string& pc, const std::string& line);
    void typeHere(const std::string& pc, int scan, bool down);
    // On the hub's queue: a pointer move of the source PC; false sends it the main road.
    bool fastMove(const std::string& pc, std::int64_t dx, std::int64_t dy);
    // The PC's link is gone: what it held is released and the desk no longer follows it.
    void sourceLost(const std::string& pc);
    void releaseAllInjected();
    // The focus state machine was made afresh: what the PCs held in the old one goes with it.
    void forgetRouterHeld() { routerHeld_.clear(); }
    // The pointer route of the PC input path, refreshed after the displays changed.
    void updateMoveRoute();

    // Test seam: the question whether a PC may drive this computer (a message box when empty).
    std::function<void(const std::string& pc, const std::string& name)> askInput;
    // Test seams: the source, the captures and the log, arranged directly.
    std::optional<std::string>& sourceForTest() { return source_; }
    std::set<std::string>& cappedForTest() { return capped_; }
    std::vector<std::string>& injectLogForTest() { return injectLog_; }

signals:
    // Every PC was told to let go of whatever it holds: what this computer's keyboard and mouse
    // sent them down is forgotten.
    void pcsLetGo();

private:
    Platform& platform_;
    Prefs& prefs_;
    PcLink& link_;
    FocusMoves& focus_;
    const GazeFollow& gaze_;
    const bool simOnly_;
    const bool iso_;
    const DeskKeeper& desk_;

    std::optional<std::string> source_;
    std::set<std::string> capped_;
    std::set<std::string> capOff_;
    std::vector<std::string> injectLog_;
    std::set<std::string> askedInput_;
    std::map<std::string, Held> injected_;
    // Per PC: its keys and buttons down in the focus state machine, played here or relayed.
    std::map<std::string, Held> routerHeld_;
    std::uint64_t localFlags_ = 0;
    // Written here, read by the hub's queue for every move of the source: the one piece of
    // this part another thread touches.
    MoveRouteBox moveRoute_;

    // Whether the PC may drive this computer; asks the user once a run, without waiting.
    bool allowsInput(const std::string& pc);
    // Lets go here of every key and button the PC holds, as its capture ended.
    void releaseInjected(const std::string& pc);
    // Takes what the PC holds out of the focus state machine, as its capture ended.
    void releaseRouterHeld(const std::string& pc);
    void clickHere(const std::string& pc, int button, bool down);
    void moveHere(std::int64_t dx, std::int64_t dy);
    void scrollHere(std::int64_t dy, std::int64_t dx);
    void updateLocalFlags();
    MoveRoute::Bounds localBounds() const;

    // The question posted for later holds this weakly, so it does nothing once the part is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace helm
