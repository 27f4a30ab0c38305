#pragma once
// A message bus of a test's own, on a configuration without any service to start. Its daemon can
// be stopped and let go on, to stand for a bus that accepts and never answers; programs started
// with its environment take it for their session bus.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <signal.h>

#include <fstream>

namespace helm::test {

struct PrivateBus {
    QTemporaryDir folder;
    QProcess daemon;
    QString address;
    // Found when the bus is made, so a test may empty PATH before it starts the daemon.
    const QString program = QStandardPaths::findExecutable("dbus-daemon");

    // False when no daemon could be started.
    bool start() {
        const QString conf = folder.path() + "/bus.conf";
        std::ofstream(conf.toStdString())
            << "<busconfig><type>session</type><listen>unix:dir=" << folder.path().toStdString()
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow "
               "send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow "
               "own=\"*\"/></policy></busconfig>";
        daemon.start(program, {"--config-file=" + conf, "--nofork", "--print-address=1"});
        if (!daemon.waitForReadyRead(5000))
            return false;
        address = QString::fromUtf8(daemon.readLine().trimmed());
        return !address.isEmpty();
    }
    void stop() { ::kill(static_cast<pid_t>(daemon.processId()), SIGSTOP); }
    void goOn() { ::kill(static_cast<pid_t>(daemon.processId()), SIGCONT); }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        return env;
    }
    ~PrivateBus() {
        if (daemon.state() == QProcess::NotRunning)
            return;
        goOn();
        daemon.kill();
        daemon.waitForFinished();
    }
};

} // namespace helm::test
