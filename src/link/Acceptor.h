#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <string>

class QSocketNotifier;
class QTcpServer;
class QTimer;

namespace helm {

// Takes the connections of a listening server itself. Qt reports a failed accept only once per
// listener (and not at all once an accept found nothing waiting), and then tries again at every
// wakeup, busy at full speed for as long as the process is out of descriptors. Here a failed
// accept stops accepting for a moment, the connection waiting in the system's queue, and is
// logged once for every run of failures. Lives on the server's thread, as its child.
class Acceptor : public QObject {
public:
    using Take = std::function<void(int fd)>; // a connected socket, owned by the callee
    using Log = std::function<void(const std::string&)>;

    // server: listening already. prefix: what the log lines start with ("" or "test port: ").
    Acceptor(QTcpServer& server, std::chrono::milliseconds pause, Take take, Log log,
             std::string prefix = {});

    // Accepting stopped for running out of descriptors (or memory), until the pause is over.
    bool paused() const;

private:
    void acceptAll();
    void resume();

    const int fd_;
    Take take_;
    Log log_;
    const std::string prefix_;
    QSocketNotifier* notifier_;
    QTimer* pause_;
    long long failures_ = 0; // in the current run of failures
};

} // namespace helm
