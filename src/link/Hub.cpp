/*
 * Runs the hub's life on its serial queue. Construction makes the anchor object there, start opens
 * the listener, discovery and the heartbeat, and the destructor tears everything down in a fixed
 * order. Calls from other threads either post work with onQueue, which skips it once the hub is
 * stopped, or wait with queue_.sync for a result. Outgoing lines pass through postData's budget
 * accounting before sendOn, and the heartbeat pings control links and drops silent or stuck ones.
 * News for the main thread goes through toMain, which life_ guards so that nothing runs after the
 * hub is gone.
 */
#include "link/Hub.h"

#include "link/Acceptor.h"
#include "link/Decimal.h"
#include "link/Discovery.h"
#include "link/HubConn.h"
#include "link/LongBuffers.h"
#include "link/Wire.h"
#include "platform/OnMain.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <openssl/crypto.h>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace helm {

Hub::Link::Link(std::uint64_t conn, Sealer out, Sealer inn)
    : conn(conn), lastSeen(Clock::now()), out(std::move(out)), inn(std::move(inn)) {}

Hub::Hub(PCKeys keys, std::string localName, std::string hubId)
    : Hub(std::move(keys), std::move(localName), std::move(hubId), Options{}) {}

Hub::Hub(PCKeys keys, std::string localName, std::string hubId, Options options)
    : localName(std::move(localName)), hubId(std::move(hubId)), opt_(options),
      budget_(options.budget ? options.budget : std::make_shared<LinkBudget>(options.maxQueued)),
      keys_(std::move(keys)), life_(std::make_shared<char>(0)) {
    // Clips pass through strings and vectors as well as long buffers: their memory goes back
    // when they are freed.
    LongBuffers::mapLongAllocations();
    // The anchor is made inside queue_.sync so that it belongs to the queue's thread. The
    // listener, timers and discovery socket made later as its children share that thread, and
    // deleting the anchor closes them together.
    queue_.sync([this] { anchor_ = new QObject(); });
}

Hub::~Hub() {
    queue_.sync([this] {
        // stopped_ is set first, so any work already posted through onQueue finds the hub stopping
        // and does nothing.
        stopped_ = true;
        for (auto& [id, c] : conns_) {
            if (c->sock) {
                // Signals are cut before abort, so the socket's disconnection does not call back
                // into a hub that is being torn down.
                QObject::disconnect(c->sock, nullptr, nullptr, nullptr);
                c->sock->abort();
            }
        }
        conns_.clear();
        ctl_.clear();
        data_.clear();
        delete discovery_; // before its socket goes with the anchor
        discovery_ = nullptr;
        delete anchor_; // closes every socket and stops every timer
        anchor_ = nullptr;
        // OpenSSL keeps random-generator state per thread; this thread ends with the hub.
        OPENSSL_thread_stop();
    });
    // The worker thread gets the same OpenSSL cleanup, after the queue's teardown has finished.
    work_.sync([] { OPENSSL_thread_stop(); });
    // With life_ gone, every main-thread call posted by toMain that has not run yet returns
    // without touching the hub.
    life_.reset();
}

void Hub::onQueue(std::function<void()> fn) {
    queue_.post([this, fn = std::move(fn)] {
        if (!stopped_)
            fn();
    });
}

void Hub::logAs(LogSource from, const std::string& pc, const std::string& line) {
    if (logFrom)
        logFrom(from, pc, line);
    else
        log(line);
}

void Hub::toMain(const std::string& pc, std::function<void()> fn) {
    onMain([this, life = std::weak_ptr<char>(life_), pc, fn = std::move(fn)] {
        if (life.expired())
            return;
        // When no PC is named, or asPC is unset, fn runs directly on the main thread.
        if (!pc.empty() && asPC)
            asPC(pc, fn);
        else
            fn();
    });
}

void Hub::start() {
    std::exception_ptr failure;
    std::optional<std::string> deaf;
    // A throw on the queue is caught there and carried back, so the caller of start sees it on its
    // own thread. A listen failure comes back as text and becomes a runtime_error here, after
    // discovery and the heartbeat were already set up.
    queue_.sync([&] {
        try {
            deaf = startOnQueue();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    if (deaf)
        throw std::runtime_error(*deaf);
}

void Hub::setKeys(PCKeys keys) {
    onQueue([this, keys = std::move(keys)]() mutable { keys_ = std::move(keys); });
}

std::optional<std::string> Hub::startOnQueue() {
    if (stopped_ || listener_)
        return std::nullopt; // already listening: a second start changes nothing
    QHostAddress address = QHostAddress::Any;
    // Tailscale-only mode needs an address from opt_.addresses. With no provider, or no address,
    // it fails before any listener is made.
    if (tailscaleOnly) {
        auto ts = opt_.addresses ? opt_.addresses->tailscaleAddress() : std::nullopt;
        if (!ts)
            throw std::system_error(EADDRNOTAVAIL, std::generic_category());
        address = QHostAddress(QString::fromStdString(*ts));
    }
    listener_ = new QTcpServer(anchor_);
    char text[160];
    std::optional<std::string> deaf;
    if (listener_->listen(address, opt_.port)) {
        // The Acceptor takes over accepting from Qt: each accepted descriptor goes to accept, and
        // its log lines go to log.
        acceptor_ = new Acceptor(
            *listener_, opt_.acceptPause, [this](int fd) { accept(fd); },
            [this](const std::string& line) { log(line); });
        ready = true;
        // With opt_.port 0 the system picks the port, so the text reports serverPort rather than
        // the option.
        std::snprintf(text, sizeof text, "listener ready on port %u",
                      static_cast<unsigned>(listener_->serverPort()));
        log(text);
        toMain("", [this] {
            if (onListening)
                onListening();
        });
    } else {
        ready = false;
        deaf = listener_->errorString().toStdString();
        std::snprintf(text, sizeof text, "listener failed on port %u: %s",
                      static_cast<unsigned>(opt_.port), deaf->c_str());
        log(text);
        toMain("", [this, why = *deaf] {
            if (onProblem)
                onProblem("Helmvantor can't listen on the network (" + why +
                          "). Quit other copies of Helmvantor and try again.");
        });
        // No listener is kept, so a later start tries the port again.
        delete listener_;
        listener_ = nullptr;
    }
    // Discovery also starts when listening failed; it then answers probes with opt_.port.
    if (!tailscaleOnly)
        startDiscovery();
    // The heartbeat is made only once, so a later start from restart keeps the timer that is
    // already running.
    if (!heartbeat_) {
        heartbeat_ = new QTimer(anchor_);
        heartbeat_->setInterval(static_cast<int>(opt_.heartbeat.count()));
        QObject::connect(heartbeat_, &QTimer::timeout, anchor_, [this] { heartbeat(); });
        heartbeat_->start();
    }
    return deaf;
}

void Hub::startDiscovery() {
    delete discovery_;
    discovery_ = new Discovery(anchor_, [this](std::string_view probe) {
        // This is read as each probe arrives, so the listener in place at that moment is reported.
        // Pairing counts as open exactly while a code is set.
        std::uint16_t tcp = listener_ ? listener_->serverPort() : opt_.port;
        return Discovery::answer(probe, tcp, pairCode_.has_value(), localName, hubId);
    });
    if (!discovery_->listen(opt_.discoveryPort))
        log("discovery: can't listen");
}

void Hub::closeListener() {
    delete acceptor_; // its notifier would wake for the closed descriptor
    acceptor_ = nullptr;
    if (listener_) {
        listener_->close();
        listener_->deleteLater();
        listener_ = nullptr;
    }
}

void Hub::stopListening() {
    queue_.sync([this] {
        closeListener();
        delete discovery_;
        discovery_ = nullptr;
        ready = false;
    });
}

void Hub::restart() {
    onQueue([this] {
        closeListener();
        delete discovery_;
        discovery_ = nullptr;
        ready = false;
        // Names are copied first, because drop erases from ctl_ while the loop would still be
        // walking it.
        std::vector<std::string> pcs;
        for (const auto& [name, link] : ctl_)
            pcs.push_back(name);
        for (const auto& name : pcs)
            drop(name, "listening again");
        // A data link without its control link has no PC left to belong to.
        while (!data_.empty())
            removeData(data_.begin()->first);
        // The return value is ignored because a failed listen has already been logged and reported
        // to onProblem inside startOnQueue. Only the Tailscale throw reaches the catch.
        try {
            startOnQueue();
        } catch (const std::exception& e) {
            log(std::string("restart: ") + e.what());
            toMain("", [this] {
                if (onProblem)
                    onProblem("Tailscale isn't running, so Helmvantor can't listen only on it. "
                              "Start Tailscale or turn the setting off.");
            });
        }
    });
}

void Hub::heartbeat() {
    auto now = Clock::now();
    // The buffers of the last clip go once no clip has needed them for a while.
    LongBuffers::shared().trim(now);
    // A link that takes nothing of what it is sent is stuck: what waits on it is reported not
    // sent, and the lines decided after it go on without it.
    char stall[48];
    // Example: a stall of 5000 ms prints as "nothing read for 5 s". The 48-byte buffer holds the
    // text for any stall length.
    std::snprintf(stall, sizeof stall, "nothing read for %g s",
                  std::chrono::duration<double>(opt_.stall).count());
    // Both maps are copied before their loops, because removeData and drop erase entries while the
    // loops run.
    auto data = data_;
    for (const auto& [name, link] : data) {
        if (stuck(link->conn, now)) {
            logAs(LogSource::event, name, "agent " + name + " data link dropped: " + stall);
            removeData(name);
        }
    }
    auto snapshot = ctl_;
    for (const auto& [name, link] : snapshot) {
        // Sends in flight keep a link only while they make progress.
        bool stalled = !conns_.contains(link->conn) || stuck(link->conn, now);
        bool busy = link->sending > 0 && !stalled;
        if (!busy && now - link->lastSeen > opt_.silence)
            drop(name, "no reply for 5 s");
        else if (stalled)
            drop(name, stall); // it answers, but reads nothing
        else
            sendOn(link, name, false, Wire::ping, nullptr);
    }
}

bool Hub::stuck(std::uint64_t conn, Clock::time_point now) const {
    // A connection is stuck only when writes are waiting for completion and none has progressed
    // within opt_.stall. An unknown connection, or one with nothing pending, is never stuck.
    auto it = conns_.find(conn);
    return it != conns_.end() && !it->second->completions.empty() &&
           now - it->second->lastProgress > opt_.stall;
}

void Hub::drop(std::string name, std::string reason) {
    // The data link is removed first, even when there is no control link. The control connection
    // is then cancelled, its queued lines are reported unsent, and the loss is announced.
    removeData(name);
    auto it = ctl_.find(name);
    if (it == ctl_.end())
        return;
    auto link = it->second;
    ctl_.erase(it);
    cancel(link->conn);
    abandon(*link);
    logAs(LogSource::event, name, "agent " + name + " lost: " + reason);
    announce(name, true);
}

void Hub::announce(const std::string& pc, bool lost) {
    // The set is built here on the queue, where ctl_ lives, and copied into the lambda. linked_
    // itself is written only on the main thread.
    std::set<std::string> now;
    for (const auto& [name, link] : ctl_)
        now.insert(name);
    toMain(pc, [this, now = std::move(now), pc, lost] {
        linked_ = now;
        if (lost && onLost)
            onLost(pc);
        if (onChange)
            onChange();
    });
}

void Hub::removeData(std::string name) {
    auto it = data_.find(name);
    if (it == data_.end())
        return;
    auto link = it->second;
    data_.erase(it);
    cancel(link->conn);
    abandon(*link);
}

void Hub::post(const std::string& line, const std::string& to) {
    onQueue([this, line, to] { sendOnQueue(line, to); });
}

void Hub::postData(std::string line, const std::string& to, std::function<void(bool)> done,
                   LinkBudget::Hold share) {
    // Counted from here: a clip on its way to the queue waits for the PC as much as one in it.
    if (share)
        share->resize(line.size());
    else if (line.size() < longLine)
        share = budget_->count(to, line.size()); // refused, if at all, beside the socket's bytes
    else
        share = budget_->take(to, line.size());
    if (!share)
        line = std::string(); // not sent: nothing to keep
    onQueue([this, line = std::move(line), to, done = std::move(done),
             share = std::move(share)]() mutable {
        std::shared_ptr<Link> link;
        // When the PC has a data link, the line goes on it rather than on the control link.
        const bool isData = data_.contains(to);
        if (isData)
            link = data_.at(to);
        else if (auto c = ctl_.find(to); c != ctl_.end())
            link = c->second;
        // When the PC has no link, nothing is sent and done never runs.
        if (!link)
            return;
        if (!share) {
            // A refusal means too much already waits for the PC: its link is dropped, and done
            // reports false on the main thread.
            overflow(to, isData);
            if (done)
                toMain("", [done] { done(false); });
            return;
        }
        sendOn(link, to, isData, std::move(line), std::move(done), std::move(share));
    });
}

void Hub::dropReplaced(const std::string& pc) {
    onQueue([this, pc] {
        // Both maps are searched, because a PC's clips may wait behind a long line on either link.
        // erase returns the next element, which keeps the walk valid.
        for (auto* links : {&ctl_, &data_}) {
            auto it = links->find(pc);
            if (it == links->end())
                continue;
            std::deque<Link::Queued>& backlog = it->second->backlog;
            for (auto q = backlog.begin(); q != backlog.end();) {
                if (q->share && q->share->replaced()) {
                    discard(std::move(q->line));
                    q = backlog.erase(q);
                } else {
                    ++q;
                }
            }
        }
    });
}

void Hub::discard(std::string line) {
    // Freed on the worker, where long lines are freed: tearing down their memory takes a while,
    // and the queue carries the pointer lines of every PC.
    if (line.size() >= longLine)
        work_.post(
            [line = std::make_shared<std::string>(std::move(line))] { *line = std::string(); });
}

void Hub::overflow(const std::string& name, bool isData) {
    // The peer does not take what it is sent; holding more would only eat memory.
    const std::string why = "more than " + megabytes(budget_->limit) + " waiting to be sent";
    if (isData) {
        // The data link may already be gone by the time this runs, and then nothing is done. For a
        // control link, drop handles both links and a name that is no longer present.
        if (!data_.contains(name))
            return;
        logAs(LogSource::event, name, "agent " + name + " data link dropped: " + why);
        removeData(name);
    } else {
        drop(name, why);
    }
}

bool Hub::send(const std::string& line, const std::string& to) {
    post(line, to);
    // The answer comes from the main thread's linked_ view. A PC lost since the last announcement
    // still reads as linked, and the posted line then finds no link and goes nowhere.
    return linked_.count(to) > 0;
}

void Hub::sendOnQueue(const std::string& line, const std::string& to) {
    // Only control links carry these lines. A PC without one gets nothing, and there is no report.
    if (auto it = ctl_.find(to); it != ctl_.end())
        sendOn(it->second, to, false, line, nullptr);
}

std::vector<std::string> Hub::names() {
    std::vector<std::string> out;
    queue_.sync([&] {
        for (const auto& [name, link] : ctl_)
            out.push_back(name);
    });
    return out; // the map keeps them in ascending order
}

void Hub::finish(std::chrono::milliseconds limit) {
    // One deadline covers both waits. Example: with a limit of 2000 ms and a first wait that takes
    // 1500 ms, the PCs get 500 ms to close.
    const auto deadline = Clock::now() + limit;
    // Lines posted before this call run on the queue before the first check.
    auto until = [&](const std::function<bool()>& done) {
        for (;;) {
            bool ok = false;
            queue_.sync([&] { ok = done(); });
            if (ok || Clock::now() >= deadline)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    // First wait: no connection still has write completions pending or is marked drained.
    until([this] {
        return std::all_of(conns_.begin(), conns_.end(), [](const auto& c) {
            return c.second->completions.empty() && !c.second->drained;
        });
    });
    queue_.sync([this] {
        // Ids are gathered first, in case closeGently changes conns_. Connections that are already
        // closing are left alone.
        std::vector<std::uint64_t> ids;
        for (const auto& [id, c] : conns_)
            if (!c->closing)
                ids.push_back(id);
        for (std::uint64_t id : ids)
            closeGently(id);
    });
    // Second wait: every connection has been closed and removed from conns_.
    until([this] { return conns_.empty(); });
}

void Hub::forget(const std::string& name) {
    onQueue([this, name] {
        // The key is forgotten and the PC is no longer tracked as storing a rekey, both before the
        // drop. onKeys then gets a copy of the keys as they now stand.
        keys_.forget(name);
        rekeyStoring_.erase(name);
        drop(name, "forgotten");
        toMain("", [this, keys = keys_] {
            if (onKeys)
                onKeys(keys);
        });
    });
}

void Hub::forgetAll() {
    onQueue([this] {
        // Every key and every pending rekey goes, each control link is dropped, and any data links
        // left over are removed, before the empty keys go to onKeys.
        keys_ = PCKeys();
        rekeyStoring_.clear();
        std::vector<std::string> pcs;
        for (const auto& [name, link] : ctl_)
            pcs.push_back(name);
        for (const auto& name : pcs)
            drop(name, "new secret");
        while (!data_.empty())
            removeData(data_.begin()->first);
        toMain("", [this, keys = keys_] {
            if (onKeys)
                onKeys(keys);
        });
    });
}

void Hub::dropAll(const std::string& reason) {
    onQueue([this, reason] {
        // Only control links are named here; drop takes each one's data link with it.
        std::vector<std::string> pcs;
        for (const auto& [name, link] : ctl_)
            pcs.push_back(name);
        for (const auto& name : pcs)
            drop(name, reason);
    });
}

std::uint16_t Hub::listeningPort() {
    std::uint16_t p = 0;
    // Each of these getters reads on the queue and waits for it. 0 means no listener, or no
    // discovery socket, exists at that moment.
    queue_.sync([&] { p = listener_ ? listener_->serverPort() : 0; });
    return p;
}

std::uint16_t Hub::discoveryListeningPort() {
    std::uint16_t p = 0;
    queue_.sync([&] { p = discovery_ ? discovery_->port() : 0; });
    return p;
}

PCKeys Hub::keysNow() {
    PCKeys k;
    queue_.sync([&] { k = keys_; });
    return k;
}

int Hub::pendingNow() {
    int n = 0;
    queue_.sync([&] { n = pending_; });
    return n;
}

} // namespace helm
