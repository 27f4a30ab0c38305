#pragma once

#include "app/CalibrationRuns.h"
#include "app/CameraSwitch.h"
#include "app/ClipboardHandOver.h"
#include "app/CommandLine.h"
#include "app/DeskKeeper.h"
#include "app/FocusMoves.h"
#include "app/GazeFollow.h"
#include "app/GuideHost.h"
#include "app/InputCapture.h"
#include "app/JumpEffects.h"
#include "app/PcLink.h"
#include "app/RemoteInput.h"
#include "app/Services.h"
#include "app/SessionRecorder.h"
#include "app/SettingsHost.h"
#include "app/StatusView.h"
#include "app/TestPort.h"
#include "desk/Defaults.h"
#include "desk/Prefs.h"
#include "guide/Voice.h"
#include "overlays/panels/LocalOverlays.h"
#include "platform/Platform.h"

#include <QMetaType>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QTimer;

namespace helm {

// The application object: owns every long-lived part of the program and wires them together
// at launch. Everything here runs on the main thread.
class App final : public Services {
public:
    // d is the user defaults: the file store in the program, an in-memory one in tests.
    // platform is the system's services: the desktop's, or simulated ones.
    App(CommandLine commandLine, Defaults& d, Platform platform);
    ~App() override;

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

    // The services every part shares: notes and the refresh go to the status view, work later
    // to the main thread's timer, the clock is the gaze clock.
    void note(const std::string& text) override;
    void problem(const std::string& text) override;
    void refresh() override;
    void after(double secs, std::function<void()> fn) override;
    double now() const override { return gazeNow(); }

    const CommandLine& commandLine() const { return commandLine_; }
    bool simOnly() const { return simOnly_; }

    // Preferences: each part that caches some hears of a change to them (AppWire.cpp);
    // applyPrefs pushes them all, as at launch.
    void applyPrefs();

    // The services the parts share. d and prefs: stored state, named as the rest of the
    // program reads it. iso: an ISO keyboard, from the keyboard model read at launch.
    Defaults& d;
    Prefs prefs;
    const bool iso;
    Voice voice;
    LocalOverlays overlays;

    // The parts, each with its state behind its own interface (see its header).
    DeskKeeper& deskKeeper() { return *desk_; }          // layout, setups, displays, desk window
    FocusMoves& focus() { return *focus_; }              // the focus state machine and its moves
    PcLink& link() { return *link_; }                    // the hub, the secret and keys, the PCs
    InputCapture& input() { return *input_; }            // this computer's keyboard and mouse
    StatusView& status() { return *status_; }            // status item, menu, status box, notes
    GazeFollow& gazeFollow() { return *gazeFollow_; }    // following the look frame by frame
    CameraSwitch& camera() { return *camera_; }          // the camera's switch and engine
    RemoteInput& remote() { return *remote_; }           // the PCs' own keyboards and mice
    GuideHost& guide() { return *guide_; }               // the set-up guide
    JumpEffects& jumps() { return *jumps_; }             // recipes, the glide, the try-out
    CalibrationRuns& runs() { return *runs_; }           // calibration and the accuracy check
    SessionRecorder& recording() { return *record_; }    // the recorded test session
    SettingsHost& settings() { return *settings_; }      // the settings window
    ClipboardHandOver& handOver() { return *handOver_; } // the clipboard follows the keys
    const DeskKeeper& deskKeeper() const { return *desk_; }
    const FocusMoves& focus() const { return *focus_; }
    const PcLink& link() const { return *link_; }
    const InputCapture& input() const { return *input_; }
    const StatusView& status() const { return *status_; }
    const GazeFollow& gazeFollow() const { return *gazeFollow_; }
    const CameraSwitch& camera() const { return *camera_; }
    const RemoteInput& remote() const { return *remote_; }
    const GuideHost& guide() const { return *guide_; }
    const JumpEffects& jumps() const { return *jumps_; }
    const CalibrationRuns& runs() const { return *runs_; }
    const SessionRecorder& recording() const { return *record_; }
    const SettingsHost& settings() const { return *settings_; }
    const ClipboardHandOver& handOver() const { return *handOver_; }
    // The test port, once opened; the parts its commands drive, also for commands run without
    // a port.
    const TestPort* testPort() const { return testPort_.get(); }
    TestPort::Parts portParts();

    // The clock of frames, runs and checks. Test seam: gazeClock (the media clock when empty).
    std::function<double()> gazeClock;
    double gazeNow() const;
    // Test seams: the timer behind after (a precise QTimer when empty); the end of this run
    // (the application's quit, posted, when empty).
    std::function<void(double, std::function<void()>)> later;
    std::function<void()> quit;

private:
    CommandLine commandLine_;
    bool simOnly_;
    Platform platform_;
    // Made in the constructor after the link it gives the recipe to.
    std::unique_ptr<JumpEffects> jumps_;
    std::unique_ptr<DeskKeeper> desk_; // after the services it stores and reads through
    // Made in the constructor after the desk, the link, the jump effects and the clipboard
    // hand-over it uses.
    std::unique_ptr<FocusMoves> focus_;
    std::unique_ptr<QTimer> mainTimer_;
    std::unique_ptr<TestPort> testPort_;
    // Made in the constructor after the link, the focus moves and the following it uses;
    // declared before the link, so it outlives the hub whose queue calls its fastMove.
    std::unique_ptr<RemoteInput> remote_;
    // Made in the constructor after the desk; the hub it owns goes after the secrets it
    // reports to.
    std::unique_ptr<PcLink> link_;
    // Made in the constructor after the runs whose targets it takes down; it goes after the
    // camera engine, which films into its movie.
    std::unique_ptr<SessionRecorder> record_;
    // Made in the constructor after every part it reads and drives from its menu.
    std::unique_ptr<StatusView> status_;
    // Notes and problems (true) told before the status view was made, shown once it is.
    std::vector<std::pair<bool, std::string>> early_;
    // Made in the constructor after the desk, the link, the camera and the following it
    // takes frames from.
    std::unique_ptr<CalibrationRuns> runs_;
    // Made in the constructor (the camera right after the link): the feed outlives the engine
    // that fills it and the guide and the settings that show it.
    std::unique_ptr<GazeFollow> gazeFollow_;
    std::unique_ptr<CameraSwitch> camera_;
    // Made in the constructor after the parts they read and drive; their windows go before the
    // desk model they show.
    std::unique_ptr<GuideHost> guide_;
    std::unique_ptr<SettingsHost> settings_;
    // Work handed to the main thread holds this weakly, so a report that arrives after the
    // application object is gone is dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    // Made in the constructor after the parts it reads and acts on.
    std::unique_ptr<InputCapture> input_;
    // The desk model's links to the other parts.
    void wireDesk();
    void tick();
    // Connects the news between the parts, once all are made, and tells each part of a change
    // to the preferences it reads (AppWire.cpp).
    void wire();

    // Made in the constructor after the link it posts through. Last: its queue finishes its
    // work before anything it reads or reports to goes.
    std::unique_ptr<ClipboardHandOver> handOver_;
};

} // namespace helm

Q_DECLARE_METATYPE(std::shared_ptr<helm::App::Run>)
