/*
 * Hosts the settings window: it builds the SettingsModel on demand and, in setUp, wires the
 * model's callbacks to the desk, link, camera, runs, recorder and jump effects. refresh copies the
 * current state into the model. refreshShown does the same and also sets the live look line, but
 * only while the window is visible. open builds the window once, watches whether other windows
 * cover it, then refreshes and presents it. Signals from the link and the status item keep the
 * shown window current and open it or reset the settings on request.
 */
#include "app/SettingsHost.h"

#include "app/CalibrationRuns.h"
#include "app/CameraSwitch.h"
#include "app/DarkAlert.h"
#include "app/DeskKeeper.h"
#include "app/FocusMoves.h"
#include "app/GazeFollow.h"
#include "app/JumpEffects.h"
#include "app/Log.h"
#include "app/PcLink.h"
#include "app/Questions.h"
#include "app/SessionRecorder.h"
#include "app/SettingsWindow.h"
#include "app/StatusView.h"
#include "app/WindowPlace.h"
#include "desk/Prefs.h"
#include "gaze/GazePicker.h"
#include "gaze/camera/GazeEngine.h"
#include "link/LocalClipboard.h"
#include "overlays/draw/JumpPreview.h"
#include "platform/Platform.h"
#include "windows/SettingsModel.h"

#include <QPointer>

#include <utility>

namespace helm {

SettingsHost::SettingsHost(Services& services, Prefs& prefs, Platform& platform, DeskKeeper& desk,
                           PcLink& link, FocusMoves& focus, JumpEffects& jumps,
                           CameraSwitch& camera, GazeFollow& gaze, CalibrationRuns& runs,
                           SessionRecorder& recording, StatusView& status, bool noCamera)
    : prefs_(prefs), platform_(platform), desk_(desk), link_(link), focus_(focus), jumps_(jumps),
      camera_(camera), gaze_(gaze), runs_(runs), recording_(recording), status_(status),
      noCamera_(noCamera), services_(services) {
    // The Computers page says where the keys are kept once they are in.
    connect(&link, &PcLink::keysIn, this, &SettingsHost::refreshShown);
    // The live look line follows the status.
    connect(&status, &StatusView::refreshed, this, &SettingsHost::refreshShown);
    // An empty tab leaves the model on the tab it already shows.
    connect(&status, &StatusView::settingsAsked, this, [this](const std::string& tab) {
        if (!tab.empty()) {
            model().setTab(tab);
        }
        open();
    });
    connect(&status, &StatusView::resetAsked, this, &SettingsHost::resetDefaults);
}

SettingsHost::~SettingsHost() = default;

SettingsModel& SettingsHost::model() {
    if (!model_) {
        // The model is built by whichever caller needs it first, whether setUp, refresh, open or a
        // settings request.
        model_ = std::make_unique<SettingsModel>(prefs_, platform_.autostart.get());
    }
    return *model_;
}

void SettingsHost::setUp() {
    SettingsModel& s = model();
    s.setFeed(&gaze_.feed());
    // Before the window was ever opened, closing does nothing.
    auto closeWindow = [this] {
        if (window_) {
            window_->close();
        }
    };
    s.onRename = [this](const std::string& id, const std::string& name) {
        // Renaming edits a copy of the layout and sets it whole; a screen without a computer
        // counts as "mac", so the id "mac" renames this computer's screens.
        Layout copy = desk_.layout();
        for (Screen& screen : copy.screens) {
            if (screen.computer.value_or("mac") == id) {
                screen.computerName = name; // stored as typed, empty or repeated included
            }
        }
        desk_.setLayout(copy);
        refresh();
    };
    s.onForget = [this](const std::string& id) {
        link_.forget(id);
        Layout copy = desk_.layout();
        // A screen with no computer never equals id, so this computer's screens are never removed
        // here.
        std::erase_if(copy.screens, [&](const Screen& screen) { return screen.computer == id; });
        desk_.setLayout(copy);
        refresh();
    };
    s.onNewSecret = [this] {
        // confirmNewSecret replaces the dialog in tests; only a yes makes a new secret.
        bool yes = confirmNewSecret ? confirmNewSecret() : Questions::askNewSecret();
        if (yes) {
            link_.newSecret();
        }
    };
    s.onAddPC = [this] { emit addPCAsked(); };
    s.onIdentify = [this] { link_.identify(); };
    s.onReset = [this] { resetDefaults(); };
    s.onRecord = [this, closeWindow] {
        // Nothing to film without a camera: the window stays and says so.
        if (!camera_.gaze().available()) {
            model().setRecordMessage("A test session needs a camera. Plug one in, then try "
                                     "again.");
            return;
        }
        // The old message is cleared before closing, so it is not shown on the next open.
        model().setRecordMessage(std::nullopt);
        closeWindow();
        recording_.start();
    };
    // Calibration closes the window first, then asks with the precise flag.
    auto calibrateAll = [this, closeWindow](bool precise) {
        closeWindow();
        emit calibrateAsked(precise);
    };
    s.onCalibrate = [calibrateAll] { calibrateAll(false); };
    s.onPrecise = [calibrateAll] { calibrateAll(true); };
    s.onCheck = [this, closeWindow] {
        closeWindow();
        runs_.startCheck();
    };
    // The recipes are copied once at setUp; with no jump file, the list is empty.
    s.jumps = jumps_.file() ? jumps_.file()->recipes : std::vector<JumpRecipe>{};
    s.onTryJump = [this](const JumpRecipe& r) { jumps_.tryJump(r, focus_.mouseScreen()); };
    s.reduceMotion = [this] { return jumps_.reducedMotion(); };
    s.onUseSetup = [this](const std::string& name) { desk_.useSetup(name, false); };
    s.onNewSetup = [this] { desk_.newSetup(); };
    s.onRenameSetup = [this](const std::string& from, const std::string& to) {
        desk_.renameSetup(from, to);
    };
    s.onDeleteSetup = [this](const std::string& name) { desk_.deleteSetup(name); };
    s.onTab = [this](const std::string& tab) {
        // Opening the camera tab turns the camera on, unless the app runs without a camera.
        if (tab == "camera" && !camera_.on() && !noCamera_) {
            camera_.set(true, "camera settings");
        }
    };
    s.onShowReceived = [this] {
        // Made now, so the file manager has a folder to show before the first file arrives.
        const std::string folder = LocalClipboard::inbox();
        LocalClipboard::makeInbox(folder);
        // Without a workspace the folder cannot be shown, and that counts as a failure with its
        // own reason.
        const std::optional<std::string> failure =
            platform_.workspace ? platform_.workspace->openFolder(folder)
                                : std::optional<std::string>("nothing can show folders here");
        const std::optional<std::string> message =
            failure ? std::optional<std::string>("Received files are in " + folder +
                                                 ". It couldn't be shown: " + *failure + ".")
                    : std::nullopt;
        model().setReceivedMessage(message);
        if (failure) {
            log("received files not shown: " + *failure);
            // Where the user looks after a click that opened nothing, whatever covers the window.
            services_.problem(*message);
        }
    };
}

void SettingsHost::refresh() {
    SettingsModel& s = model();
    s.setComputers(SettingsModel::computersOf(desk_.layout(), link_.connected()));
    std::vector<std::string> names;
    for (const Setups::Setup& setup : desk_.setups().list) {
        names.push_back(setup.name);
    }
    s.setSetups(names);
    s.setActiveSetup(desk_.setups().active);
    s.setAngle(gaze_.angle());
    s.setBrightness(gaze_.brightness());
    s.setSecretsFile(platform_.secrets ? platform_.secrets->keptIn() : std::nullopt);
    // A health sentence from the status wins and marks the line not OK; otherwise the line follows
    // the camera, e.g. "Camera off", not OK.
    if (std::optional<std::string> sentence = status_.health()) {
        s.setHealth(*sentence);
        s.setHealthOK(false);
    } else {
        const bool on = camera_.on();
        s.setHealth(on ? "Camera on, sees you" : "Camera off");
        s.setHealthOK(on);
    }
}

void SettingsHost::refreshShown() {
    // A hidden or never opened window skips the work, including the model refresh.
    if (!window_ || !window_->isVisible()) {
        return;
    }
    refresh();
    const GazePicker& picker = gaze_.picker();
    std::string look = "—";
    // The order decides: at the keyboard first, then the current screen, e.g. "2 · Left"; a
    // current id the desk does not know falls through, to "No face seen" without an angle, else
    // "—".
    if (picker.atKeyboard) {
        look = "Your keyboard";
    } else if (std::optional<Screen> s =
                   picker.current ? desk_.screen(*picker.current) : std::nullopt) {
        look = std::to_string(s->number) + " · " + s->name;
    } else if (!gaze_.angle()) {
        look = "No face seen";
    }
    model().setLiveLook(look);
}

void SettingsHost::open() {
    if (!window_) {
        window_ = std::make_unique<SettingsWindow>(model(), prefs_);
        if (platform_.windows) {
            // The effect previews stop while other windows cover the window.
            QPointer<QWidget> w = window_.get();
            // The QPointer lets the cover callback do nothing after the window is destroyed.
            platform_.windows->watchCover(static_cast<unsigned long>(w->winId()), [w](bool c) {
                if (w) {
                    w->setProperty(JumpPreview::coveredProperty, c);
                }
            });
        }
    }
    // Each open refreshes first, so a window reopened later shows the current state.
    refresh();
    WindowPlace::present(*window_, SettingsWindow::wanted);
}

void SettingsHost::resetDefaults() {
    // The reset also turns eye following back on, unsticks focus, and turns the camera on unless
    // the app runs without one.
    prefs_.reset();
    gaze_.setFollowEyes(true);
    focus_.unstick();
    if (!camera_.on() && !noCamera_) {
        camera_.set(true, "reset");
    }
    services_.note("Settings are back to their defaults.");
    log("reset to defaults");
}

} // namespace helm
