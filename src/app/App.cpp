/*
 * Builds every part in the constructor, each after the parts it takes references to, and buffers
 * any note or problem raised before the status view exists in early_, showing it once the view is
 * made. launch then wires the parts, starts the hub, the camera, input watching and an optional
 * test port, and runs a 33 ms precise timer whose tick flushes the link's log and advances focus,
 * camera and run frames. terminate stops reading the clipboard, stops the timer and lets go of the
 * pointer and of every key held down here or on the PCs, before flushing the defaults. The
 * callbacks given to the defaults post to the main thread and hold alive_ weakly, and the
 * destructor clears them.
 */
#include "app/App.h"

#include "app/Log.h"
#include "platform/MediaClock.h"
#include "platform/OnMain.h"

#include <QAction>
#include <QTimer>

#include <chrono>
#include <utility>

namespace helm {

// Members start in declaration order, not list order: iso reads the parameter platform, which is
// moved into platform_ only later, and simOnly_ reads commandLine_, which starts just before it.
App::App(CommandLine commandLine, Defaults& defaults, Platform platform)
    : d(defaults), prefs(defaults), iso(platform.input && platform.input->iso()),
      commandLine_(std::move(commandLine)), simOnly_(commandLine_.simOnly()),
      platform_(std::move(platform)) {
    // The desk comes first because each later part gets a reference to it; the rest follow the
    // same rule, each after every part passed to it.
    desk_ = std::make_unique<DeskKeeper>(*this, d, simOnly_, platform_.displays.get());
    link_ = std::make_unique<PcLink>(*this, *desk_, d, prefs, platform_, overlays, commandLine_);
    camera_ = std::make_unique<CameraSwitch>(*this, platform_, commandLine_);
    jumps_ = std::make_unique<JumpEffects>(platform_, prefs, overlays, *link_);
    handOver_ = std::make_unique<ClipboardHandOver>(*this, *desk_, platform_, prefs, *link_);
    focus_ = std::make_unique<FocusMoves>(*this, platform_, prefs, simOnly_, *desk_, *link_,
                                          *jumps_, *handOver_, overlays);
    gazeFollow_ = std::make_unique<GazeFollow>(*this, prefs, *desk_, *camera_, *focus_,
                                               commandLine_.noCamera());
    runs_ = std::make_unique<CalibrationRuns>(*this, *desk_, *link_, *camera_, *gazeFollow_, prefs,
                                              voice, overlays);
    remote_ = std::make_unique<RemoteInput>(*desk_, platform_, prefs, *link_, *focus_, *gazeFollow_,
                                            simOnly_, iso);
    record_ = std::make_unique<SessionRecorder>(*this, *desk_, *camera_, *runs_, voice, overlays,
                                                *link_, simOnly_);
    input_ = std::make_unique<InputCapture>(
        *this, platform_, prefs, *link_, *desk_, *focus_,
        InputCapture::Parts{*jumps_, *camera_, *gazeFollow_, *runs_, *remote_},
        commandLine_.noCamera(), iso);
    status_ = std::make_unique<StatusView>(*this, *desk_, platform_, prefs, *link_, *focus_,
                                           *camera_, *gazeFollow_, *input_, simOnly_);
    // What the parts below had to say while they were made.
    for (const auto& [isProblem, text] : std::exchange(early_, {})) {
        // std::exchange leaves early_ empty, and status_ is now set, so later notes go straight to
        // the view.
        isProblem ? status_->problem(text) : status_->note(text);
    }
    guide_ = std::make_unique<GuideHost>(d, platform_, voice, overlays, *desk_, *link_, *camera_,
                                         *gazeFollow_, *input_, *runs_, simOnly_);
    settings_ = std::make_unique<SettingsHost>(*this, prefs, platform_, *desk_, *link_, *focus_,
                                               *jumps_, *camera_, *gazeFollow_, *runs_, *record_,
                                               *status_, commandLine_.noCamera());
    // wire runs only once every part exists, since it connects them to one another.
    wire();
    overlays.simulation = simOnly_;
    overlays.displays = platform_.displays.get();
    overlays.windows = platform_.windows.get();
    // jumps_ is read when the callback runs, not when it is set.
    overlays.reduceMotion = [this] { return jumps_->reducedMotion(); };
    overlays.log = [](const std::string& line) { log(line); };
    // Simulation mode makes no sound; the engines come when first needed.
    voice.log = [](const std::string& line) { log(line); };
    // In simulation makeSpeech and makeChimes stay unset, so no speech or chime engine is ever
    // made.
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
        // alive_ dies with this object, so a report posted after destruction finds lock() empty
        // and never touches status_.
        onMain([this, alive, reason] {
            if (alive.lock()) {
                status_->problem("Couldn't save the settings: " + reason + ".");
            }
        });
    };
    d.onUnread = [this, alive = std::weak_ptr<int>(alive_)](const Defaults::Unread& unread) {
        onMain([this, alive, unread] {
            if (alive.lock()) {
                // unread.aside, when present, names the file the unreadable settings were moved
                // to.
                status_->problem(unread.aside
                                     ? "Couldn't read the settings, so they start afresh. The old "
                                       "file is kept as " +
                                           *unread.aside + "."
                                     : "Couldn't read the settings, so changes last only until "
                                       "Helmvantor quits. The log says why.");
            }
        });
    };
    // Called only after onUnread is set, so a failure found while opening the file still reaches
    // the status view.
    d.tellUnread(); // a file found unreadable on opening
}

// The defaults are borrowed and can outlive this object, so every hook that captures this is
// cleared here.
App::~App() {
    d.setLive(false);
    d.onPending = nullptr;
    d.beforeStore = nullptr;
    d.onUnsaved = nullptr;
    d.onUnread = nullptr;
}

void App::wireDesk() {
    DeskModel& model = desk_->model();
    model.onIdentify = [this] { link_->identify(); };
    // Starts the desk from the link's current connections.
    desk_->setConnected(link_->connected());
}

double App::gazeNow() const {
    return gazeClock ? gazeClock() : mediaNow();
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
        // The item's data holds a shared_ptr<Run> through the metatype declared in the header; a
        // missing box or an empty f is skipped.
        auto box = item->data().value<std::shared_ptr<Run>>();
        if (box && box->f) {
            box->f();
        }
    }
    status_->refresh();
}

void App::note(const std::string& text) {
    // While the constructor runs, status_ is still null, so the note waits in early_.
    if (!status_) {
        early_.emplace_back(false, text);
        return;
    }
    status_->note(text);
}

void App::problem(const std::string& text) {
    if (!status_) {
        early_.emplace_back(true, text);
        return;
    }
    status_->problem(text);
}

void App::refresh() {
    if (status_) {
        status_->refresh();
    }
}

// Without the later seam, secs is rounded to the nearest millisecond: 0.0666 s gives 66.6 + 0.5,
// which truncates to 67 ms.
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
        // onLock is set before start, so a lock reported as soon as watching begins is still
        // heard.
        platform_.screenLock->onLock = [this] { focus_->screenLocked(); };
        platform_.screenLock->start();
    }

    // Stored preferences reach the parts before the settings window is set up.
    applyPrefs();

    settings_->setUp();

    // The link is wired before its hub starts.
    link_->wire();
    // Received files older than a day go, away from the launch's own work.
    handOver_->tidyInbox();
    link_->startHub();
    status_->buildMenu();

    // Runs after startHub, so the desk starts from the hub's connections at that point.
    wireDesk();

    // The camera engine's own reports first, then its frames to the movie and its faces,
    // angles and frames to following the look; the desk views' re-learn of one screen.
    camera_->wire();
    record_->wire();
    gazeFollow_->wire();
    runs_->wire();
    // With --no-camera the camera is never switched on, only logged.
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

    // The test port is made only when the command line names a port.
    if (std::optional<std::uint16_t> port = commandLine_.testPort()) {
        testPort_ = std::make_unique<TestPort>(portParts());
        testPort_->start(*port);
    }

    guide_->setUp();
    // Outside simulation the guide opens until "onboarded" is stored as true; a missing value
    // counts as false.
    if (!simOnly_ && !d.boolean("onboarded").value_or(false)) {
        guide_->open();
    }

    mainTimer_ = std::make_unique<QTimer>();
    mainTimer_->setTimerType(Qt::PreciseTimer);
    mainTimer_->setInterval(std::chrono::milliseconds(33)); // 1/30 s
    // mainTimer_ is also the connection's context, so the connection ends with the timer.
    QObject::connect(mainTimer_.get(), &QTimer::timeout, mainTimer_.get(), [this] { tick(); });
    mainTimer_->start();

    status_->refresh();
}

void App::terminate() {
    // Stopped first: a hand-over still running is not waited for.
    handOver_->stopReading(); // a hand-over under way is not waited for
    if (mainTimer_) {
        mainTimer_->stop();
    }
    // The pointer is attached again so it is not left detached after quitting.
    if (Pointer* p = focus_->pointer()) {
        p->setAttached(true);
    }
    link_->finish();
    input_->forgetSent();
    remote_->releaseAllInjected();
    if (platform_.input) {
        platform_.input->releasePosted(); // no key posted here stays down after us
    }
    // The defaults are written before the final log lines.
    d.flush();
    link_->finishLog();
    log("quit");
}

// Each main timer tick does these four steps in this order.
void App::tick() {
    link_->flushLog();
    focus_->tick(mediaNow());
    camera_->checkFrames();
    runs_->checkRunFrames();
}

} // namespace helm
