#include "app/PcLink.h"

#include "app/CommandLine.h"
#include "app/DefaultsKeyValues.h"
#include "app/DeskKeeper.h"
#include "app/HostName.h"
#include "app/HubLog.h"
#include "app/Log.h"
#include "desk/Defaults.h"
#include "desk/Prefs.h"
#include "link/Decimal.h"
#include "link/Hub.h"
#include "link/SecretKeeper.h"
#include "link/Wire.h"
#include "overlays/panels/LocalOverlays.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <cstdlib>
#include <system_error>
#include <tuple>
#include <utility>

namespace helm {

namespace {

// A port from the environment, for end-to-end tests that run side by side; read in simulation
// mode only, so users never meet it.
std::uint16_t portFromEnvironment(const char* name, std::uint16_t fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr) {
        return fallback;
    }
    if (std::optional<std::uint16_t> port = parsePort(text)) {
        return *port;
    }
    log(std::string(name) + " ignored: not a port");
    return fallback;
}

// A stall time from the environment, for end-to-end tests of a PC that stops reading; read in
// simulation mode only.
std::chrono::milliseconds millisecondsFromEnvironment(const char* name,
                                                      std::chrono::milliseconds fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr) {
        return fallback;
    }
    if (std::optional<std::int64_t> ms = parseDecimal(text); ms && *ms > 0) {
        return std::chrono::milliseconds(*ms);
    }
    log(std::string(name) + " ignored: not a number of milliseconds");
    return fallback;
}

const std::string deafProblem =
    "Helmvantor can't use the network. Quit other copies of Helmvantor.";
const std::string tailscaleProblem =
    "Tailscale isn't running, so Helmvantor can't listen only on it. Start Tailscale or turn the "
    "setting off.";

} // namespace

PcLink::PcLink(Services& services, DeskKeeper& desk, Defaults& d, Prefs& prefs, Platform& platform,
               LocalOverlays& overlays, const CommandLine& commandLine)
    : d_(d), prefs_(prefs), platform_(platform), overlays_(overlays), commandLine_(commandLine),
      simOnly_(commandLine.simOnly()), services_(services), desk_(desk),
      budget_(std::make_shared<LinkBudget>(Hub::maxWaiting)) {}

PcLink::~PcLink() = default;

Hub& PcLink::hub() {
    if (hub_) {
        return *hub_;
    }
    // Every PC of every desk, so a PC whose setup is not in use still gets its key.
    std::set<std::string> pcs;
    auto collect = [&pcs](const Layout& layout) {
        for (const Screen& s : layout.screens) {
            if (s.computer) {
                pcs.insert(*s.computer);
            }
        }
    };
    for (const Setups::Setup& setup : desk_.setups().list) {
        collect(setup.layout);
    }
    collect(desk_.layout());
    secretDefaults_ = std::make_unique<DefaultsKeyValues>(d_);
    secrets_ = std::make_unique<SecretKeeper>(*platform_.secrets, *secretDefaults_,
                                              Secret::Options{simOnly_, commandLine_.token()},
                                              [](const std::string& line) { log(line); });
    secrets_->onProblem = [this](const std::string& sentence) { services_.problem(sentence); };
    Hub::Options options;
    options.addresses = platform_.addresses.get();
    options.budget = budget_;
    if (simOnly_) {
        options.port = portFromEnvironment("HELMVANTOR_HUB_PORT", Hub::port);
        options.discoveryPort =
            portFromEnvironment("HELMVANTOR_DISCOVERY_PORT", Hub::discoveryPort);
        options.stall = millisecondsFromEnvironment("HELMVANTOR_HUB_STALL_MS", options.stall);
    }
    hub_ =
        std::make_unique<Hub>(PCKeys(), hostName(listedNameFallback), secrets_->hubId(), options);
    secrets_->loadKeys(std::vector<std::string>(pcs.begin(), pcs.end()),
                       [this](PCKeys keys) { keysArrived(std::move(keys)); });
    return *hub_;
}

void PcLink::keysArrived(PCKeys keys) {
    hub_->setKeys(std::move(keys));
    keysIn_ = true;
    for (auto& fn : std::exchange(afterKeys_, {})) {
        fn();
    }
    if (startAsked_) {
        startHub();
    }
    emit keysIn(); // the Computers page says where the keys are kept
}

bool PcLink::keysKept() const {
    return !secrets_ || secrets_->keysKept();
}

void PcLink::whenKeys(std::function<void()> fn) {
    hub();
    if (keysIn_) {
        fn();
    } else {
        afterKeys_.push_back(std::move(fn));
    }
}

void PcLink::forget(const std::string& pc) {
    whenKeys([this, pc] { hub().forget(pc); });
}

std::optional<std::string> PcLink::agentName(const std::string& id) const {
    std::optional<Screen> s = desk_.screen(id);
    if (!s || !s->computer || !connected_.contains(*s->computer)) {
        return std::nullopt;
    }
    return s->computer;
}

void PcLink::post(const std::string& line, const std::string& pc) {
    if (postLine) {
        postLine(line, pc);
    } else {
        hub().post(line, pc);
    }
}

void PcLink::postData(std::string line, const std::string& pc, std::function<void(bool)> done,
                      LinkBudget::Hold share) {
    hub().postData(std::move(line), pc, std::move(done), std::move(share));
}

void PcLink::dropReplaced(const std::string& pc) {
    hub().dropReplaced(pc);
}

void PcLink::sendOnQueue(const std::string& line, const std::string& pc) {
    hub().sendOnQueue(line, pc);
}

void PcLink::setPairCode(const std::optional<std::string>& code) {
    hub().setPairCode(code);
}

void PcLink::confirmPairing(bool ok) {
    hub().confirmPairing(ok);
}

void PcLink::identify() {
    for (const Screen& s : desk_.layout().screens) {
        if (s.local()) {
            overlays_.show(s.display, s.number, s.name, LocalOverlays::Mode::number());
        } else if (s.computer && connected_.contains(*s.computer)) {
            post(Wire::overlay(s.display, "id", s.number), *s.computer);
        }
    }
    services_.after(3.0, [this, alive = std::weak_ptr<int>(alive_), round = ++identifyRound_] {
        if (alive.expired() || round != identifyRound_) {
            return;
        }
        overlays_.hideAll();
        for (const Screen& s : desk_.layout().screens) {
            if (s.computer && connected_.contains(*s.computer)) {
                post(Wire::overlay(s.display, "off", s.number), *s.computer);
            }
        }
    });
}

void PcLink::wire() {
    Hub& h = hub();
    hubLog_ = std::make_shared<HubLog>([](const std::string& line) { log(line); });
    h.log = [hubLog = hubLog_](const std::string& line) { (*hubLog)(LogSource::hub, "", line); };
    h.logFrom = [hubLog = hubLog_](LogSource from, const std::string& pc, const std::string& line) {
        (*hubLog)(from, pc, line);
    };
    h.onKeys = [this](const PCKeys& keys) { secrets_->saveKeys(keys); };
    h.keepKeys = [this](const PCKeys& keys, std::function<void(bool)> stored) {
        secrets_->saveKeys(keys, std::move(stored));
    };
    h.tailscaleOnly = prefs_.tailscaleOnly();
    h.onProblem = [this](const std::string& sentence) { services_.problem(sentence); };
    h.onListening = [this] {
        if (problem_ == deafProblem || problem_ == tailscaleProblem) {
            problem_.reset(); // a later start or restart is listening
            services_.refresh();
        }
    };
    h.onCodeSpent = [this](const std::string& code, bool paired) { emit codeSpent(code, paired); };
    h.fastMove = [this](const std::string& pc, std::int64_t dx, std::int64_t dy) {
        return fastMove && fastMove(pc, dx, dy);
    };
    // Whatever a PC's line, login, pairing or loss makes this program log goes through that
    // PC's repeat filter, so a paired PC cannot empty the log with a flood of valid lines
    // either, nor hide another's. The hub runs every such callback through here.
    h.asPC = [hubLog = hubLog_](const std::string& pc, const std::function<void()>& fn) {
        LogRoute through(
            [&hubLog, &pc](const std::string& line) { (*hubLog)(LogSource::pc, pc, line); });
        fn();
    };
    h.onConfirm = [this](const std::string& pc, const std::optional<std::string>& code) {
        emit pairConfirm(pc, code);
    };
    h.onPaired = [this](const std::string& pc) { emit paired(pc); };
    h.onPairLeft = [this](const std::string& pc) { emit pairLeft(pc); };
    h.onPairUnsaved = [this](const std::string& pc) { emit pairUnsaved(pc); };
    h.onEdge = [this](const std::string& pc, bool right) { emit edgeHit(pc, right); };
    h.onActivity = [this](const std::string& pc) { emit activity(pc); };
    h.onRemoteInput = [this](const std::string& pc, const std::string& line) {
        emit remoteInput(pc, line);
    };
    h.onCapOff = [this](const std::string& pc) { emit capOff(pc); };
    // The hub tells the main thread who is linked, so nothing here ever waits for its queue;
    // the rest of the program hears of it with the set already taken.
    h.onChange = [this] {
        connected_ = hub().linked();
        emit pcsChanged();
    };
    h.onDisplays = [this](const std::string& pc, const std::vector<DisplayInfo>& displays) {
        emit displaysReported(pc, displays);
    };
    h.onLost = [this](const std::string& pc) {
        connected_ = hub().linked();
        emit pcLost(pc);
    };
    h.onClip = [this](const std::string& pc, std::int64_t number, std::optional<Clip> clip) {
        emit clipArrived(pc, number, clip);
    };
}

void PcLink::startHub() {
    if (!keysIn_) {
        // No PC can be let in, or paired, before the hub knows the keys it has.
        startAsked_ = true;
        hub();
        return;
    }
    if (hubRetriesLeft_ < 0) {
        // A run started by the one before it may find the ports still held for a moment.
        hubRetriesLeft_ = qEnvironmentVariableIsSet("HELMVANTOR_RELAUNCHED") ? 20 : 0;
        qunsetenv("HELMVANTOR_RELAUNCHED");
    }
    try {
        hub().start();
    } catch (const std::system_error& e) {
        log(std::string("hub: ") + e.what());
        problem_ = prefs_.tailscaleOnly() ? tailscaleProblem : deafProblem;
    } catch (const std::exception& e) {
        if (hubRetriesLeft_ > 0) {
            --hubRetriesLeft_;
            QTimer::singleShot(250, [this, alive = std::weak_ptr<int>(alive_)] {
                if (!alive.expired()) {
                    startHub();
                }
            });
            return;
        }
        log(std::string("hub: ") + e.what());
        // Listening only on Tailscale fails when it has no address here; quitting other
        // copies would not help then.
        problem_ = prefs_.tailscaleOnly() ? tailscaleProblem : deafProblem;
    }
}

void PcLink::applyTailscaleOnly() {
    // Before launch has created the hub there is nothing to restart: it takes the flag when
    // it is wired up. A hub still waiting for its keys listens with the flag once they are in.
    if (hub_ && hub_->tailscaleOnly != prefs_.tailscaleOnly()) {
        hub_->tailscaleOnly = prefs_.tailscaleOnly();
        if (keysIn_) {
            hub_->restart();
        }
        log(std::string("tailscale only = ") + (prefs_.tailscaleOnly() ? "true" : "false"));
    }
}

void PcLink::newSecret() {
    hub(); // the secret and the keys live with the hub
    if (!keysIn_) {
        log("new secret: waiting for the stored keys");
    }
    whenKeys([this] {
        hub_->forgetAll();
        // Stored here and now: a callback from the hub could come after this run has ended.
        secrets_->startOver([this](bool saved) {
            if (!saved) {
                log("new secret: the emptied keys couldn't be stored");
                services_.problem("The new secret couldn't be saved. Try again.");
                return;
            }
            restartWithNewSecret();
        });
    });
}

void PcLink::restartWithNewSecret() {
    hub_->stopListening();
    // The old secret would live on in the successor.
    const std::vector<std::string> args = commandLine_.withoutToken();
    d_.flush(); // the successor reads the file as it starts
    std::optional<std::string> failure =
        platform_.workspace ? platform_.workspace->startSuccessor(args)
                            : std::optional<std::string>("nothing can start programs here");
    if (failure) {
        log("relaunch failed: " + *failure);
        startHub();
        services_.problem("Helmvantor couldn't restart. Quit it and open it again.");
        return;
    }
    log("new secret: restarting");
    QMetaObject::invokeMethod(
        this, [this] { emit runEnds(); }, Qt::QueuedConnection);
}

void PcLink::flushLog() {
    if (hubLog_) {
        hubLog_->flush();
    }
}

void PcLink::finishLog() {
    if (hubLog_) {
        hubLog_->finish(); // what it still counts would be lost with us
    }
}

void PcLink::finish() {
    // Every PC lets go of whatever it still holds for us before we are gone; the lines must
    // leave before the process does, but a PC that does not read may not hold up the quit.
    if (hub_) {
        for (const std::string& name : hub_->names()) {
            hub_->send(Wire::release, name);
        }
        hub_->finish(std::chrono::seconds(1));
    }
    // Keys a PC's pairing or a forget just changed get a moment to reach the keyring; one that
    // never answers is not waited for. Before the keys are in nothing can have changed them.
    if (secrets_) {
        secrets_->finish(keysIn_ ? std::chrono::seconds(1) : std::chrono::seconds(0));
    }
}

} // namespace helm
