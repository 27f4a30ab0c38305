#include "app/App.h"

#include "app/Log.h"
#include "platform/MediaClock.h"
#include "platform/OnMain.h"

#include <QAction>
#include <QTimer>

#include <chrono>
#include <utility>

namespace helm {

App::App(CommandLine commandLine, Defaults& defaults, Platform platform)
    : d(defaults), prefs(defaults), iso(platform.input && platform.input->iso()),
      commandLine_(std::move(commandLine)), simOnly_(commandLine_.simOnly()),
      platform_(std::move(platform)) {
    desk_ = std::make_unique<DeskKeeper>(*this, d, simOnly_, platform_.displays.get(), deskHooks());
    link_ = std::make_unique<PcLink>(*this, *desk_, d, prefs, platform_, overlays, commandLine_);
    JumpEffects::Hooks jumpHooks;
    jumpHooks.mouseScreen = [this] { return desk_->screen(focus_->router().mouse); };
    jumps_ =
        std::make_unique<JumpEffects>(platform_, prefs, overlays, *link_, std::move(jumpHooks));
    focus_ = makeFocus();
    handOver_ = std::make_unique<ClipboardHandOver>(*this, *desk_, platform_, prefs, *link_);
    remote_ = makeRemote();
    input_ = makeInput();
    runs_ = makeRuns();
    record_ = makeRecording();
    camera_ = makeCamera();
    gazeFollow_ = makeGazeFollow();
    status_ = std::make_unique<StatusView>(*this, *desk_, platform_, prefs, *link_, *focus_,
                                           *camera_, *gazeFollow_, *input_, simOnly_);
    guide_ = std::make_unique<GuideHost>(d, platform_, voice, overlays, *desk_, *link_, *camera_,
                                         *gazeFollow_, *input_, *runs_, simOnly_);
    settings_ = std::make_unique<SettingsHost>(*this, prefs, platform_, *desk_, *link_, *focus_,
                                               *jumps_, *camera_, *gazeFollow_, *runs_, *record_,
                                               *status_, commandLine_.noCamera());
    wire();
    overlays.simulation = simOnly_;
    overlays.displays = platform_.displays.get();
    overlays.windows = platform_.windows.get();
    overlays.reduceMotion = [this] { return jumps_->reducedMotion(); };
    overlays.log = [](const std::string& line) { log(line); };
    // Simulation mode makes no sound; the engines come when first needed.
    voice.log = [](const std::string& line) { log(line); };
    if (!simOnly_) {
        if (platform_.speech) {
            voice.makeSpeech = [make = platform_.speech] {
                return make([](const std::string& line) { log(line); });
            };
        }
        voice.makeChimes = platform_.chimes;
    }
    // A store may fail on any thread that changed a value; the note belongs to the main one.
    d.onUnsaved = [this, alive = std::weak_ptr<int>(alive_)](const std::string& reason) {
        onMain([this, alive, reason] {
            if (alive.lock()) {
                status_->note("Couldn't save the settings: " + reason + ".");
            }
        });
    };
    d.onUnread = [this, alive = std::weak_ptr<int>(alive_)](const Defaults::Unread& unread) {
        onMain([this, alive, unread] {
            if (alive.lock()) {
                status_->note(unread.aside
                                  ? "Couldn't read the settings, so they start afresh. The old "
                                    "file is kept as " +
                                        *unread.aside + "."
                                  : "Couldn't read the settings, so changes last only until "
                                    "Helmvantor quits. The log says why.");
            }
        });
    };
    d.tellUnread(); // a file found unreadable on opening
}

App::~App() {
    d.setLive(false);
    d.onPending = nullptr;
    d.beforeStore = nullptr;
    d.onUnsaved = nullptr;
    d.onUnread = nullptr;
}

DeskKeeper::Hooks App::deskHooks() {
    DeskKeeper::Hooks h;
    h.connected = [this] { return link_->connected(); };
    h.screensChanged = [this] {
        guide_->model().screensChanged();
        status_->screensChanged();
    };
    h.pickedScreen = [this] { return gazeFollow_->picker().current; };
    h.restartPicker = [this](std::optional<std::string> keep) {
        gazeFollow_->restartPicker(std::move(keep));
    };
    h.stopCalibration = [this] { runs_->stopCalibrationForSetupChange(); };
    h.calibrateNewSetup = [this] { guide_->calibrate(false); };
    h.displaysMerged = [this] { remote_->updateMoveRoute(); };
    return h;
}

void App::wireDesk() {
    DeskModel& model = desk_->model();
    model.onIdentify = [this] { link_->identify(); };
    const std::set<std::string>& connected = link_->connected();
    model.agents.assign(connected.begin(), connected.end());
    model.changed();
}

TestPort::Parts App::portParts() {
    return {prefs,  *desk_,   *link_,  *focus_,    *gazeFollow_,
            *runs_, *remote_, *input_, *handOver_, *status_};
}

void App::applyPrefs() {
    prefs.announce();
}

void App::run(QAction* item) {
    if (item != nullptr) {
        auto box = item->data().value<std::shared_ptr<Run>>();
        if (box && box->f) {
            box->f();
        }
    }
    status_->refresh();
}

void App::note(const std::string& text) {
    status_->note(text);
}

void App::refresh() {
    status_->refresh();
}

void App::after(double secs, std::function<void()> fn) {
    if (later) {
        later(secs, std::move(fn));
        return;
    }
    // A coarse timer may fire 5% late, which would stretch the prompts against the movie.
    QTimer::singleShot(static_cast<int>(secs * 1000 + 0.5), Qt::PreciseTimer, std::move(fn));
}

void App::launch() {
    log(commandLine_.startLine(iso));

    desk_->watchDisplays();

    if (platform_.screenLock) {
        platform_.screenLock->onLock = [this] { focus_->screenLocked(); };
        platform_.screenLock->start();
    }

    applyPrefs();

    settings_->setUp();

    link_->wire();
    // Received files older than a day go, away from the launch's own work.
    handOver_->tidyInbox();
    link_->startHub();
    status_->buildMenu();

    wireDesk();

    wireGaze();
    runs_->wire();
    if (commandLine_.noCamera()) {
        log("camera off (simulation)");
    } else {
        // Nothing asks for permission on Linux: a camera that is missing or cannot be opened
        // is explained in the log and the health line, and tried again.
        camera_->set(true, "launch");
    }

    if (simOnly_) {
        log("test mode: no input capture, private clipboard");
    } else {
        input_->watchInput(true);
    }

    if (std::optional<std::uint16_t> port = commandLine_.testPort()) {
        testPort_ = std::make_unique<TestPort>(portParts());
        testPort_->start(*port);
    }

    guide_->setUp();
    if (!simOnly_ && !d.boolean("onboarded").value_or(false)) {
        guide_->open();
    }

    mainTimer_ = std::make_unique<QTimer>();
    mainTimer_->setTimerType(Qt::PreciseTimer);
    mainTimer_->setInterval(std::chrono::milliseconds(33)); // 1/30 s
    QObject::connect(mainTimer_.get(), &QTimer::timeout, mainTimer_.get(), [this] { tick(); });
    mainTimer_->start();

    status_->refresh();
}

void App::terminate() {
    handOver_->stopReading(); // a hand-over under way is not waited for
    if (mainTimer_) {
        mainTimer_->stop();
    }
    if (Pointer* p = focus_->pointer()) {
        p->setAttached(true);
    }
    link_->finish();
    input_->forgetSent();
    remote_->releaseAllInjected();
    if (platform_.input) {
        platform_.input->releasePosted(); // no key posted here stays down after us
    }
    d.flush();
    link_->finishLog();
    log("quit");
}

void App::tick() {
    link_->flushLog();
    focus_->apply(focus_->router().tick(mediaNow()));
    camera_->checkFrames();
    runs_->checkRunFrames();
}

} // namespace helm
