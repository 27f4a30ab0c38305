#include "link/Acceptor.h"

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace helm {

namespace {

// Connections taken per wakeup: a flood must not keep the thread from its other work.
constexpr int perWakeup = 64;

} // namespace

Acceptor::Acceptor(QTcpServer& server, std::chrono::milliseconds pause, Take take, Log log,
                   std::string prefix)
    : QObject(&server), fd_(static_cast<int>(server.socketDescriptor())), take_(std::move(take)),
      log_(std::move(log)), prefix_(std::move(prefix)),
      notifier_(new QSocketNotifier(fd_, QSocketNotifier::Read, this)), pause_(new QTimer(this)) {
    server.pauseAccepting(); // for good: the server only listens
    pause_->setSingleShot(true);
    pause_->setInterval(pause);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { acceptAll(); });
    connect(pause_, &QTimer::timeout, this, [this] { resume(); });
}

bool Acceptor::paused() const {
    return pause_->isActive();
}

void Acceptor::acceptAll() {
    for (int n = 0; n < perWakeup; ++n) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            if (failures_ > 0) {
                log_(prefix_ + "accepting again, " + std::to_string(failures_) +
                     (failures_ == 1 ? " try" : " tries") + " failed");
                failures_ = 0;
            }
            take_(fd);
            continue;
        }
        const int error = errno;
        if (error == EINTR || error == ECONNABORTED || error == EPROTO)
            continue; // that one connection is gone; others may wait
        if (error == EAGAIN || error == EWOULDBLOCK)
            return;
        // Out of descriptors or memory: trying again at once would only fail again.
        if (failures_++ == 0)
            log_(prefix_ + "can't accept a connection (" +
                 std::error_code(error, std::generic_category()).message() + "), pausing briefly");
        notifier_->setEnabled(false);
        pause_->start();
        return;
    }
}

void Acceptor::resume() {
    notifier_->setEnabled(true); // what waits in the queue wakes it at once
}

} // namespace helm
