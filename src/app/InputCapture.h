#pragma once

#include "app/Services.h"
#include "desk/Screen.h"
#include "input/InputEvent.h"
#include "input/Router.h"
#include "input/WheelAccumulator.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class QTimer;

namespace helm {

class DeskKeeper;
class PcLink;
class Prefs;
struct Platform;

// This computer's keyboard and mouse: each event passes, is eaten as a hotkey, or is forwarded
// to the PC whose screen holds focus. Also the grabs that keep input from this computer's
// programs meanwhile, the hotkeys other programs hold, and switching computer at the outer
// edges. Main thread only.
class InputCapture {
public:
    // What the part asks of the rest of the program.
    struct Hooks {
        // The focus state machine, made on first use; madeRouter is it only once made.
        std::function<Router&()> router;
        std::function<const Router*()> madeRouter;
        std::function<void(const Router::Effects& effects)> apply;
        // The user's hand takes the pointer back from a running glide.
        std::function<void()> stopGlide;
        // The user's own keyboard or mouse was used (a PC may drive the desk meanwhile).
        std::function<void()> localInputUsed;
        // The camera: away for want of a face, the user follows it, its switch.
        std::function<bool()> cameraAway;
        std::function<bool()> followEyes;
        std::function<bool()> cameraSwitchedOn;
        std::function<void(bool on, const std::string& why)> setCamera;
        // A calibration run or check waits for Escape, and its stop by it.
        std::function<bool()> escapeHeld;
        std::function<void()> stopRunByEscape;
        // The hotkeys' actions.
        std::function<void(int number)> jumpTo;
        std::function<void()> toggleLock;
        std::function<void(const std::string& id, double at, bool manual)> lookAt;
        // The Shortcuts page's sentence on the hotkeys taken now; none when none is.
        std::function<void(const std::optional<std::string>& sentence)> hotkeysMessage;
        // The guide's page that says what input lacks, opened.
        std::function<void()> showAccessPage;
    };

    // noCamera: the camera stays off for this run; iso: an ISO keyboard.
    InputCapture(Services& services, Platform& platform, Prefs& prefs, PcLink& link,
                 const DeskKeeper& desk, bool noCamera, bool iso, Hooks hooks);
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
    // Input capture is on: the input layer watches the devices and can swallow the mouse.
    // Without it a detached pointer would leave the mouse dead.
    bool capturing() const { return capturing_; }
    bool accessMissing() const { return accessMissing_; } // the menu offers to allow input control
    // Keys whose press was eaten here: their release is eaten too.
    const std::set<int>& swallowedKeys() const { return swallowedKeys_; }

    // Test seams: capture and the time of the last edge switch, arranged directly.
    bool& capturingForTest() { return capturing_; }
    double& lastEdgeForTest() { return lastEdge_; }

private:
    struct Point {
        double x = 0;
        double y = 0;
    };

    Platform& platform_;
    Prefs& prefs_;
    PcLink& link_;
    const DeskKeeper& desk_;
    const bool noCamera_;
    const bool iso_;
    Services& services_;
    Hooks hooks_;

    std::unique_ptr<QTimer> accessPoll_;
    bool watching_ = false;
    bool capturing_ = false;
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
