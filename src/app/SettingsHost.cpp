#include "app/SettingsHost.h"

#include "app/DeskKeeper.h"
#include "app/Log.h"
#include "app/PcLink.h"
#include "app/Questions.h"
#include "app/SettingsWindow.h"
#include "app/WindowPlace.h"
#include "gaze/GazePicker.h"
#include "link/LocalClipboard.h"
#include "overlays/draw/JumpPreview.h"
#include "platform/Platform.h"
#include "windows/SettingsModel.h"

#include <QPointer>

#include <utility>

namespace helm {

SettingsHost::SettingsHost(Services& services, Prefs& prefs, Platform& platform, DeskKeeper& desk,
                           PcLink& link, bool noCamera, Hooks hooks)
    : prefs_(prefs), platform_(platform), desk_(desk), link_(link), noCamera_(noCamera),
      services_(services), hooks_(std::move(hooks)) {}

SettingsHost::~SettingsHost() = default;

SettingsModel& SettingsHost::model() {
    if (!model_) {
        model_ = std::make_unique<SettingsModel>(prefs_, platform_.autostart.get());
    }
    return *model_;
}

void SettingsHost::setUp() {
    SettingsModel& s = model();
    s.setFeed(&hooks_.feed());
    auto closeWindow = [this] {
        if (window_) {
            window_->close();
        }
    };
    s.onRename = [this](const std::string& id, const std::string& name) {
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
        std::erase_if(copy.screens, [&](const Screen& screen) { return screen.computer == id; });
        desk_.setLayout(copy);
        refresh();
    };
    s.onNewSecret = [this] {
        bool yes = confirmNewSecret ? confirmNewSecret() : Questions::askNewSecret();
        if (yes) {
            link_.newSecret();
        }
    };
    s.onAddPC = [this] { hooks_.addPC(); };
    s.onIdentify = [this] { link_.identify(); };
    s.onReset = [this] { hooks_.resetDefaults(); };
    s.onRecord = [this, closeWindow] {
        // Nothing to film without a camera: the window stays and says so.
        if (!hooks_.cameraAvailable()) {
            model().setRecordMessage("A test session needs a camera. Plug one in, then try "
                                     "again.");
            return;
        }
        model().setRecordMessage(std::nullopt);
        closeWindow();
        hooks_.startRecording();
    };
    auto calibrateAll = [this, closeWindow](bool precise) {
        closeWindow();
        hooks_.calibrate(precise);
    };
    s.onCalibrate = [calibrateAll] { calibrateAll(false); };
    s.onPrecise = [calibrateAll] { calibrateAll(true); };
    s.onCheck = [this, closeWindow] {
        closeWindow();
        hooks_.startCheck();
    };
    s.jumps = hooks_.jumps();
    s.onTryJump = [this](const JumpRecipe& r) { hooks_.tryJump(r); };
    s.reduceMotion = [this] { return hooks_.reducedMotion(); };
    s.onUseSetup = [this](const std::string& name) { desk_.useSetup(name, false); };
    s.onNewSetup = [this] { desk_.newSetup(); };
    s.onRenameSetup = [this](const std::string& from, const std::string& to) {
        desk_.renameSetup(from, to);
    };
    s.onDeleteSetup = [this](const std::string& name) { desk_.deleteSetup(name); };
    s.onTab = [this](const std::string& tab) {
        if (tab == "camera" && !hooks_.cameraOn() && !noCamera_) {
            hooks_.setCamera(true, "camera settings");
        }
    };
    s.onShowReceived = [this] {
        // Made now, so the file manager has a folder to show before the first file arrives.
        const std::string folder = LocalClipboard::inbox();
        LocalClipboard::makeInbox(folder);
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
    s.setAngle(hooks_.angle());
    s.setBrightness(hooks_.brightness());
    s.setSecretsFile(platform_.secrets ? platform_.secrets->keptIn() : std::nullopt);
    if (std::optional<std::string> sentence = hooks_.health()) {
        s.setHealth(*sentence);
        s.setHealthOK(false);
    } else {
        const bool on = hooks_.cameraOn();
        s.setHealth(on ? "Camera on, sees you" : "Camera off");
        s.setHealthOK(on);
    }
}

void SettingsHost::refreshShown() {
    if (!window_ || !window_->isVisible()) {
        return;
    }
    refresh();
    const GazePicker& picker = hooks_.picker();
    std::string look = "—";
    if (picker.atKeyboard) {
        look = "Your keyboard";
    } else if (std::optional<Screen> s =
                   picker.current ? desk_.screen(*picker.current) : std::nullopt) {
        look = std::to_string(s->number) + " · " + s->name;
    } else if (!hooks_.angle()) {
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
            platform_.windows->watchCover(static_cast<unsigned long>(w->winId()), [w](bool c) {
                if (w) {
                    w->setProperty(JumpPreview::coveredProperty, c);
                }
            });
        }
    }
    refresh();
    WindowPlace::present(*window_, SettingsWindow::wanted);
}

} // namespace helm
