#pragma once

#include "app/CalibrationRuns.h"
#include "app/CameraRetry.h"
#include "app/ClipboardHandOver.h"
#include "app/CommandLine.h"
#include "app/DeskKeeper.h"
#include "app/FocusMoves.h"
#include "app/GuideHost.h"
#include "app/JumpEffects.h"
#include "app/PcLink.h"
#include "app/RemoteInput.h"
#include "app/SessionRecorder.h"
#include "app/SettingsHost.h"
#include "app/StatusView.h"
#include "desk/Angle.h"
#include "desk/Defaults.h"
#include "desk/DeskModel.h"
#include "desk/Layout.h"
#include "desk/Prefs.h"
#include "desk/Setups.h"
#include "desk/V3.h"
#include "gaze/Face.h"
#include "gaze/GazePicker.h"
#include "gaze/feed/FeedModel.h"
#include "guide/CameraState.h"
#include "guide/Voice.h"
#include "input/InputEvent.h"
#include "input/Router.h"
#include "input/WheelAccumulator.h"
#include "overlays/Jumps.h"
#include "overlays/panels/LocalOverlays.h"
#include "platform/CameraTrouble.h"
#include "platform/Platform.h"

#include <QMetaType>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
class QTimer;

namespace helm {

class GazeEngine;
struct MenuActions;
class TestPort;

// The application object: owns every long-lived part of the program and wires them together
// at launch. Everything here runs on the main thread.
class App {
public:
    // d is the user defaults: the file store in the program, an in-memory one in tests.
    // platform is the system's services: the desktop's, or simulated ones.
    App(CommandLine commandLine, Defaults& d, Platform platform);
    ~App();

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // A menu item's action: the item carries one of these and run calls it.
    struct Run {
        std::function<void()> f;
    };
    // Calls the item's Run when it carries one, then refreshes in every case.
    void run(QAction* item);

    void launch();
    void terminate();

    const CommandLine& commandLine() const { return commandLine_; }
    bool simOnly() const { return simOnly_; }

    // Preferences: pushed into every part that caches them after each change.
    void applyPrefs();
    void resetDefaults();

    // The desk: its layout, setups, displays and window (DeskKeeper.h).
    DeskKeeper& deskKeeper() { return *desk_; }
    const DeskKeeper& deskKeeper() const { return *desk_; }

    // Where keyboard and mouse focus are and what their moves do here (FocusMoves.h): the
    // focus state machine, the pointer, the hotkeys' jumps and lock, unstick.
    FocusMoves& focus() { return *focus_; }
    const FocusMoves& focus() const { return *focus_; }

    // The link to the PCs (PcLink.h): the hub, the secret and keys, the PCs linked now.
    PcLink& link() { return *link_; }
    const PcLink& link() const { return *link_; }

    // Input capture is on: the input layer watches the devices and can swallow the mouse.
    // Without it a detached pointer would leave the mouse dead.
    bool capturing = false;

    // What the user sees (StatusView.h): the status item, the menu, the status box and its
    // notes, the health sentence.
    StatusView& status() { return *status_; }
    const StatusView& status() const { return *status_; }
    // Asks for the leave to watch and post input. X11 has nothing to ask: it checks again and,
    // when the server still lacks what input needs, opens the guide's page that says so.
    void askAccess();
    // The test port, once opened.
    const TestPort* testPort() const { return testPort_.get(); }

    // Per-frame gaze handling (AppGaze.cpp). faceSeen and then saw are called once for every
    // frame the camera reads.
    void saw(const std::optional<Angle>& head, const std::optional<Angle>& eye);
    void faceSeen(const std::optional<Face>& face);
    void setCamera(bool on, const std::string& why);
    void togglePause();
    // The camera's switch (AppCamera.cpp). cameraOn: it runs. cameraWanted: it is switched on,
    // running or waiting for a camera that is missing or failed; the user's toggles flip it and
    // only the user, a run or a recording sets it. cameraAway: it went off because nobody was
    // there, and the next key or pointer use brings it back.
    bool cameraWanted = false;
    bool cameraAway = false;
    // While it is wanted and does not run: why, in the health line's words.
    std::optional<std::string> cameraTrouble;
    static std::string cameraSentence(CameraTrouble trouble);
    // The switch as the user's toggles show it: on, or waiting to come on.
    bool cameraSwitchedOn() const { return cameraOn || cameraWanted; }
    CameraRetry cameraRetry;
    // The test port's look: treats id as the picker's choice.
    void pretend(const std::string& id);
    // The camera and its reading, created on first use.
    GazeEngine& gaze();

    // Stored state, named as the rest of the program reads it.
    Defaults& d;
    Prefs prefs;
    GazePicker picker;
    bool followEyes = true;
    bool cameraOn = false;
    std::optional<Angle> angle;
    double brightness = 0.5;
    double lastEdge = 0;
    struct Point {
        double x = 0;
        double y = 0;
    };
    Point pointerRest;
    // An ISO keyboard, from the keyboard model the input service reads at launch.
    const bool iso;
    std::set<int> swallowedKeys;
    Voice voice;
    double lastFaceAt = 0;
    bool toldNoFace = false;
    std::optional<V3> headPos;
    // The PCs' own input (RemoteInput.h): which PC drives the desk, its captures, what it
    // holds here.
    RemoteInput& remote() { return *remote_; }
    const RemoteInput& remote() const { return *remote_; }
    struct Hint {
        std::string text;
        double at = 0;
    };
    std::optional<Hint> hintSince;
    std::optional<Face> face;
    FeedModel feed;
    // The set-up guide (GuideHost.h): its model, its window and the places that open it.
    GuideHost& guide() { return *guide_; }
    const GuideHost& guide() const { return *guide_; }
    // What a jump looks like (JumpEffects.h): the recipe file, the recipe in force, the
    // pointer's glide and the settings' try-out.
    JumpEffects& jumps() { return *jumps_; }
    const JumpEffects& jumps() const { return *jumps_; }

    // Calibration runs and the accuracy check (CalibrationRuns.h). While either runs, every
    // frame goes to it instead of the picker.
    CalibrationRuns& runs() { return *runs_; }
    const CalibrationRuns& runs() const { return *runs_; }
    LocalOverlays overlays;
    // Outside a run, a camera that is open and sends no frame for frameWait counts as stopped
    // and is tried again as a failing one is; on every tick of the main timer.
    void checkCameraFrames();
    // Test seam: the clock of frames, runs and checks (the media clock when empty).
    std::function<double()> gazeClock;
    double gazeNow() const;

    // The test-session recorder (SessionRecorder.h): films the user while prompts tell them
    // where to look.
    SessionRecorder& recording() { return *record_; }
    const SessionRecorder& recording() const { return *record_; }
    // Test seam: the timer behind after (a precise QTimer when empty).
    std::function<void(double, std::function<void()>)> later;
    // Makes the camera engine on first use; the default camera when empty (a test seam).
    std::function<std::unique_ptr<GazeEngine>()> makeGaze;

    // Keyboard and mouse capture (AppInput.cpp): what this computer's input does while focus
    // is on a PC, the hotkeys, and switching computer at the outer edges.
    // Every event the program posts carries this mark ("PVMR") and passes untouched.
    static constexpr std::int64_t injectedMark = 0x50564D52;
    // Starts watching input once the system allows it; without leave, asks again every 2 s.
    void watchInput(bool prompt);
    // Decides one event of this computer's keyboard or mouse: true lets it pass.
    bool localInput(const InputEvent& e);
    bool key(int code, bool down);
    bool capsLock();
    bool mouse(const InputEvent& e);
    void edgeSwitch(const Screen& from, bool right);
    // Takes or drops the grabs that keep input from this computer's programs while focus is
    // on a PC, and lets a PC go of what it no longer gets the release of.
    void updateGrabs();
    WheelAccumulator wheel;
    bool accessMissing = false; // the menu offers to allow input control
    // Per PC: the PC codes of keys and the buttons it was sent down and not yet up.
    std::map<std::string, std::set<int>> sentKeys, sentButtons;

    // The settings window (SettingsHost.h): its model, its window and the actions it asks for.
    SettingsHost& settings() { return *settings_; }
    const SettingsHost& settings() const { return *settings_; }
    // Test seam: the end of this run (the application's quit, posted, when empty).
    std::function<void()> quit;

    // The clipboard hand-over (ClipboardHandOver.h): the clipboard follows keyboard focus.
    ClipboardHandOver& handOver() { return *handOver_; }
    const ClipboardHandOver& handOver() const { return *handOver_; }

private:
    CommandLine commandLine_;
    bool simOnly_;
    Platform platform_;
    // Made first in the constructor (AppJump.cpp), after the services it plays on.
    std::unique_ptr<JumpEffects> jumps_;
    std::unique_ptr<JumpEffects> makeJumps();
    std::unique_ptr<DeskKeeper> desk_; // after the services it stores and reads through
    // Made in the constructor after the desk, the link and the jump effects it uses
    // (AppFocus.cpp).
    std::unique_ptr<FocusMoves> focus_;
    std::unique_ptr<FocusMoves> makeFocus();
    std::unique_ptr<QTimer> mainTimer_;
    std::unique_ptr<TestPort> testPort_;
    // Made in the constructor after the link it posts through (AppRemote.cpp); declared before
    // the link, so it outlives the hub whose queue calls its fastMove.
    std::unique_ptr<RemoteInput> remote_;
    std::unique_ptr<RemoteInput> makeRemote();
    // Made in the constructor (AppLink.cpp); the hub it owns goes after the secrets it
    // reports to.
    std::unique_ptr<PcLink> link_;
    std::unique_ptr<PcLink> makeLink();
    // Made in the constructor (AppRecord.cpp); it goes after the camera engine, which films
    // into its movie.
    std::unique_ptr<SessionRecorder> record_;
    std::unique_ptr<SessionRecorder> makeRecording();
    // Made in the constructor after the link it reads (AppStatus.cpp); the menu's actions
    // (AppMenu.cpp) are asked for when the menu is built at launch.
    std::unique_ptr<StatusView> status_;
    std::unique_ptr<StatusView> makeStatus();
    MenuActions menuActions();
    // Made in the constructor after the desk and the link it shows targets on
    // (AppCalibrate.cpp).
    std::unique_ptr<CalibrationRuns> runs_;
    std::unique_ptr<CalibrationRuns> makeRuns();
    std::unique_ptr<GazeEngine> gaze_;
    // Made in the constructor (AppGuide.cpp, AppSettings.cpp); their windows go before the
    // desk model they show.
    std::unique_ptr<GuideHost> guide_;
    std::unique_ptr<GuideHost> makeGuide();
    std::unique_ptr<SettingsHost> settings_;
    std::unique_ptr<SettingsHost> makeSettings();
    // Work the camera hands to the main thread holds this weakly, so a frame that arrives
    // after the application object is gone is dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Input capture (AppInput.cpp).
    std::unique_ptr<QTimer> accessPoll_;
    bool watching_ = false;
    std::optional<std::string> pcOf(const std::string& id) const;
    std::optional<std::string> keysTarget() const;
    std::optional<std::string> mouseTarget() const;
    void sendTo(const std::string& pc, const std::string& line);
    void releaseSent();
    void grabChanged();
    void hotkeysChanged();
    std::set<int> hotkeysTold; // taken hotkeys the user was told of
    // What the desk keeper asks of the other parts, and the desk model's links to them.
    DeskKeeper::Hooks deskHooks();
    void wireDesk();
    void tick();
    // Hands the hub's news to the parts it concerns (AppLink.cpp).
    void wireHub();
    void wireGaze();
    void nobodyThere();
    void cameraFailed(CameraTrouble trouble, const std::string& why);
    void cameraOpened();
    void camerasChanged();
    // Another program let go of the camera: a busy one is tried at once. ours: a reader left
    // behind in a stuck call did, which a driver that streams to one reader refused meanwhile.
    void cameraLetGo(bool ours = false);
    void retryCamera();
    void scheduleCameraRetry(CameraTrouble trouble);
    // Asks the engine for the camera. A start that has neither opened nor failed after
    // frameWait (its driver does not answer) counts as a failure; cameraAsked_ is when it was
    // asked for, until then.
    void startCamera();
    std::optional<double> cameraAsked_;
    // Since the camera last opened: the frames it had sent when they were last counted, and
    // when that count last grew (or it opened). None while it is not open.
    struct FrameCount {
        long frames = 0;
        double at = 0;
    };
    std::optional<FrameCount> cameraFrames_;
    // The camera is wanted and cannot run: the reason kept, and logged when it changes.
    void troubled(CameraTrouble trouble, const std::string& why);
    // Numbers the tries, so a retry timer of an earlier one does nothing.
    int cameraTry_ = 0;
    // The reason logged when a retry brings the camera on.
    std::string cameraRetryWhy_;
    // Whether a run may start now. Without a camera it is refused; a camera that failed
    // before is tried at once and `again` runs once it opens. what: "Calibration" or "The
    // accuracy check"; why: the reason for turning the camera on.
    bool cameraForRun(std::function<void()> again, const std::string& what, const std::string& why);
    void refuseRun(const std::string& what, const std::string& sentence);
    std::function<void()> afterCameraOpens_;
    std::string waitingRun_;
    // Runs fn once, secs seconds from now, on the main thread.
    void after(double secs, std::function<void()> fn);

    // Made in the constructor after the link it posts through (AppClipboard.cpp). Last: its
    // queue finishes its work before anything it reads or reports to goes.
    std::unique_ptr<ClipboardHandOver> handOver_;
    std::unique_ptr<ClipboardHandOver> makeHandOver();
};

} // namespace helm

Q_DECLARE_METATYPE(std::shared_ptr<helm::App::Run>)
