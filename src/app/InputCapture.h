#pragma once

#include "app/Services.h"
#include "desk/Screen.h"
#include "input/InputEvent.h"
#include "input/WheelAccumulator.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class QTimer;

namespace helm {

class CalibrationRuns;
class CameraSwitch;
class DeskKeeper;
class FocusMoves;
class GazeFollow;
class JumpEffects;
class PcLink;
class Prefs;
class RemoteInput;
struct Platform;

// This computer's keyboard and mouse: each event passes, is eaten as a hotkey, or is forwarded
// to the PC whose screen holds focus. Also the grabs that keep input from this computer's
// programs meanwhile, the hotkeys other programs hold, and switching computer at the outer
// edges, this computer's or a PC's. The grabs follow the focus moves by themselves. Main
// thread only.
class InputCapture : public QObject {
    Q_OBJECT

public:
    // The parts a key or the mouse may act on besides focus: the glide the hand stops, the
    // camera it wakes or switches, the run Escape stops, the PC whose input drives the desk.
    struct Parts {
        JumpEffects& jumps;
        CameraSwitch& camera;
        const GazeFollow& gaze;
        CalibrationRuns& runs;
        RemoteInput& remote;
    };

    // noCamera: the camera stays off for this run; iso: an ISO keyboard.
    InputCapture(Services& services, Platform& platform, Prefs& prefs, PcLink& link,
                 const DeskKeeper& desk, FocusMoves& focus, Parts parts, bool noCamera, bool iso);
    ~InputCapture();

    InputCapture(const InputCapture&) = delete;
    InputCapture& operator=(const InputCapture&) = delete;

    // Every event the program posts carries this mark ("PVMR") and passes untouched.
    static constexpr std::int64_t injectedMark = 0x50564D52;

    // Starts watching input once the system allows it; without leave, asks again every 2 s.
    void watchInput(bool prompt);
    // Asks for the leave to watch and post input. X11 has nothing to ask: it checks again and,
    // when the server still lacks what input needs, opens the guide's page that says so.
    void askAccess();
    // Decides one event of this computer's keyboard or mouse: true lets it pass.
    bool localInput(const InputEvent& e);
    bool key(int code, bool down);
    bool mouse(const InputEvent& e);
    void edgeSwitch(const Screen& from, bool right);
    // Takes or drops the grabs that keep input from this computer's programs while focus is
    // on a PC, and lets a PC go of what it no longer gets the release of.
    void updateGrabs();
    // Every PC let go of what it was sent: what was sent down is forgotten.
    void forgetSent();

    // The input layer watches the devices.
    bool watching() const { return watching_; }
    // Reserves Escape for a run's targets, or lets it go; only while input is watched: a key
    // held without being seen would just be lost.
    void grabEscape(bool on);
    bool accessMissing() const { return accessMissing_; } // the menu offers to allow input control
    // Keys whose press was eaten here: their release is eaten too.
    const std::set<int>& swallowedKeys() const { return swallowedKeys_; }

    // Test seam: the time of the last edge switch, arranged directly.
    double& lastEdgeForTest() { return lastEdge_; }

signals:
    // The Shortcuts page's sentence on the hotkeys other programs hold now; none when none is.
    void hotkeysTaken(const std::optional<std::string>& sentence);
    // The user asked for input control the server still lacks: the guide's page that says so.
    void accessLacking();

private:
    struct Point {
        double x = 0;
        double y = 0;
    };

    Platform& platform_;
    Prefs& prefs_;
    PcLink& link_;
    const DeskKeeper& desk_;
    FocusMoves& focus_;
    Parts parts_;
    const bool noCamera_;
    const bool iso_;
    Services& services_;

    std::unique_ptr<QTimer> accessPoll_;
    bool watching_ = false;
    bool accessMissing_ = false;
    std::set<int> swallowedKeys_;
    // Per PC: the PC codes of keys and the buttons it was sent down and not yet up.
    std::map<std::string, std::set<int>> sentKeys_, sentButtons_;
    WheelAccumulator wheel_;
    Point pointerRest_;
    double lastEdge_ = 0;
    std::set<int> hotkeysTold_; // taken hotkeys the user was told of

    bool capsLock();
    std::optional<std::string> keysTarget() const;
    std::optional<std::string> mouseTarget() const;
    void sendTo(const std::string& pc, const std::string& line);
    void releaseSent();
    void grabChanged();
    void hotkeysChanged();
};

} // namespace helm
