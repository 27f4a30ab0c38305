#pragma once

#include "app/CalibrationRuns.h"
#include "app/CameraSwitch.h"
#include "app/ClipboardHandOver.h"
#include "app/CommandLine.h"
#include "app/DeskKeeper.h"
#include "app/GazeFollow.h"
#include "app/Glide.h"
#include "app/GuideHost.h"
#include "app/InputCapture.h"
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
#include "guide/CameraState.h"
#include "guide/Voice.h"
#include "input/InputEvent.h"
#include "input/Router.h"
#include "input/WheelAccumulator.h"
#include "overlays/Jumps.h"
#include "overlays/panels/LocalOverlays.h"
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

    // The focus state machine, created on first use with the layout's home screen.
    Router& router();

    // The link to the PCs (PcLink.h): the hub, the secret and keys, the PCs linked now.
    PcLink& link() { return *link_; }
    const PcLink& link() const { return *link_; }

    // Resets focus to the home screen: a fresh focus state machine, nothing held or locked.
    void unstick();
    // The session locked: focus goes home so the desk is ready when the user returns.
    void screenLocked();

    // Focus effects on this computer (AppFocus.cpp). apply carries out the router's moves in
    // order; warpLocal puts the pointer back where the user left it on a display of this
    // computer.
    void apply(const Router::Effects& effects);
    void warpLocal(const std::optional<Screen>& from, const Screen& to);
    // The hotkey control-option-number: focus to the screen with that number.
    void jumpTo(int number);
    void toggleLock();
    // Where the pointer was when mouse focus last left each screen of this computer.
    std::map<std::string, Pointer::Point> lastCursor;
    // This computer's keyboard and mouse (InputCapture.h): what they do while focus is on a
    // PC, the hotkeys, and switching computer at the outer edges.
    InputCapture& input() { return *input_; }
    const InputCapture& input() const { return *input_; }

    // What the user sees (StatusView.h): the status item, the menu, the status box and its
    // notes, the health sentence.
    StatusView& status() { return *status_; }
    const StatusView& status() const { return *status_; }
    // The test port, once opened.
    const TestPort* testPort() const { return testPort_.get(); }

    // Following the eyes frame by frame (GazeFollow.h): the picker, the pause, the head angle
    // and position, the face, its hint and the previews' feed.
    GazeFollow& gazeFollow() { return *gazeFollow_; }
    const GazeFollow& gazeFollow() const { return *gazeFollow_; }
    // Asks for keyboard and mouse focus on a screen; manual when the user chose it.
    void lookAt(const std::string& id, double at, bool manual);
    // The camera's switch and its engine (CameraSwitch.h).
    CameraSwitch& camera() { return *camera_; }
    const CameraSwitch& camera() const { return *camera_; }

    // Stored state, named as the rest of the program reads it.
    Defaults& d;
    Prefs prefs;
    // An ISO keyboard, from the keyboard model the input service reads at launch.
    const bool iso;
    Voice voice;
    // The PCs' own input (RemoteInput.h): which PC drives the desk, its captures, what it
    // holds here.
    RemoteInput& remote() { return *remote_; }
    const RemoteInput& remote() const { return *remote_; }
    // The set-up guide (GuideHost.h): its model, its window and the places that open it.
    GuideHost& guide() { return *guide_; }
    const GuideHost& guide() const { return *guide_; }
    // The recipe file built into the program, read once; absent when it cannot be read.
    const std::optional<Jumps::File> jumps = loadJumps();
    // The jump recipe in force for the preferences, read at every use; none for "off".
    std::optional<JumpRecipe> jump() const;

    // Jump actions and the pointer glide (AppJump.cpp). glide moves the pointer along a
    // recipe's motion to `to`; a move or left drag of the user's hand stops it (stopGlide).
    // tryJump is the settings' try-out at the pointer, whatever the reduced-motion setting.
    void glide(const JumpRecipe::Motion& motion, double dur, Pointer::Point to,
               const std::string& dir, const Jumps::Rect& area);
    void stopGlide();
    void tryJump(const JumpRecipe& recipe);
    // The desktop asks for less motion (none known: motion allowed).
    bool reducedMotion() const;
    // Test seam: the glide's media clock (mediaNow when empty).
    std::function<double()> glideClock;
    // The running glide and its timer; steps go out as marked moves of this computer's
    // pointer.
    Glide glideTimer{[this] { return glideNow(); }, [this](Jumps::Point p) { glideStep(p); }};
    double glideNow() const;
    void glideStep(Jumps::Point p);

    // Calibration runs and the accuracy check (CalibrationRuns.h). While either runs, every
    // frame goes to it instead of the picker.
    CalibrationRuns& runs() { return *runs_; }
    const CalibrationRuns& runs() const { return *runs_; }
    LocalOverlays overlays;
    // Test seam: the clock of frames, runs and checks (the media clock when empty).
    std::function<double()> gazeClock;
    double gazeNow() const;

    // The test-session recorder (SessionRecorder.h): films the user while prompts tell them
    // where to look.
    SessionRecorder& recording() { return *record_; }
    const SessionRecorder& recording() const { return *record_; }
    // Test seam: the timer behind after (a precise QTimer when empty).
    std::function<void(double, std::function<void()>)> later;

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
    std::unique_ptr<DeskKeeper> desk_; // after the services it stores and reads through
    std::optional<Router> router_;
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
    // Made in the constructor (AppGaze.cpp, AppCamera.cpp): the feed outlives the engine that
    // fills it and the guide and the settings that show it.
    std::unique_ptr<GazeFollow> gazeFollow_;
    std::unique_ptr<GazeFollow> makeGazeFollow();
    std::unique_ptr<CameraSwitch> camera_;
    std::unique_ptr<CameraSwitch> makeCamera();
    // Made in the constructor (AppGuide.cpp, AppSettings.cpp); their windows go before the
    // desk model they show.
    std::unique_ptr<GuideHost> guide_;
    std::unique_ptr<GuideHost> makeGuide();
    std::unique_ptr<SettingsHost> settings_;
    std::unique_ptr<SettingsHost> makeSettings();
    // Work handed to the main thread holds this weakly, so a report that arrives after the
    // application object is gone is dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Made in the constructor after the parts it reads (AppInput.cpp).
    std::unique_ptr<InputCapture> input_;
    std::unique_ptr<InputCapture> makeInput();
    // What the desk keeper asks of the other parts, and the desk model's links to them.
    DeskKeeper::Hooks deskHooks();
    void wireDesk();
    void tick();
    // Hands the hub's news to the parts it concerns (AppLink.cpp).
    void wireHub();
    // Hands the camera engine's faces, angles and frames to the parts they concern (AppGaze.cpp).
    void wireGaze();
    static std::optional<Jumps::File> loadJumps();
    // Runs fn once, secs seconds from now, on the main thread.
    void after(double secs, std::function<void()> fn);

    // AppFocus.cpp
    // This computer's pointer, or nothing: simulation mode never touches it.
    Pointer* pointer() const;
    void mouseMoved(const Router::Effect& e);
    void keysMoved(const Router::Effect& e);

    // Made in the constructor after the link it posts through (AppClipboard.cpp). Last: its
    // queue finishes its work before anything it reads or reports to goes.
    std::unique_ptr<ClipboardHandOver> handOver_;
    std::unique_ptr<ClipboardHandOver> makeHandOver();
};

} // namespace helm

Q_DECLARE_METATYPE(std::shared_ptr<helm::App::Run>)
