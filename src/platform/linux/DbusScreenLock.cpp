/*
 * Turns the desktop's lock announcements into one locked() report per lock. The sources are the
 * screen saver's ActiveChanged on the session bus and logind's Lock and Unlock for this process's
 * session on the system bus. start() subscribes to the screen saver at once; the logind part waits
 * for an asynchronous lookup of the session's path and then follows the login manager's bus owner.
 * Both sources share isLocked_, so a second lock before an unlock reports nothing.
 */
#include "platform/linux/DbusScreenLock.h"

#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include <unistd.h>

namespace helm {

namespace {

// The well-known name; signals are matched against its current unique owner, not this name.
const QString login1 = QStringLiteral("org.freedesktop.login1");

} // namespace

// An empty log becomes one that drops lines, so later calls never need to check it.
DbusScreenLock::DbusScreenLock(Log log) : log_(std::move(log)) {
    if (!log_) {
        log_ = [](const std::string&) {};
    }
}

DbusScreenLock::DbusScreenLock(Log log, QDBusConnection session, QDBusConnection system)
    : DbusScreenLock(std::move(log)) {
    session_ = std::move(session);
    system_ = std::move(system);
}

// Signals are connected from any sender: naming a service makes Qt ask the bus for its owner and
// wait for the answer on this thread. The login manager's signals are told by their sender.
void DbusScreenLock::start() {
    QDBusConnection session = session_ ? *session_ : QDBusConnection::sessionBus();
    session.connect(QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
                    QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"),
                    this, SLOT(activeChanged(bool)));
    // This process's login session, so another user's lock is not taken for ours; asked
    // without waiting, as a login manager slow to answer would hold up the main thread.
    QDBusConnection bus = system_ ? *system_ : QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(
        login1, QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("GetSessionByPID"));
    // logind answers with the object path of the login session holding this process id.
    ask << static_cast<quint32>(getpid());
    // The watcher is a child of this object; the call gives up after answerLimit.
    auto* pending = new QDBusPendingCallWatcher(
        bus.asyncCall(ask, static_cast<int>(answerLimit.count())), this);
    connect(
        pending, &QDBusPendingCallWatcher::finished, this, [this, bus](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *w;
            if (reply.isError()) {
                const QDBusError error = reply.error();
                const std::string who = "screen lock: the login manager " + login1.toStdString();
                // These two mean the limit ran out; any other error is an answer that named no
                // session.
                if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout) {
                    log_(who + " did not answer within " +
                         QString::number(static_cast<double>(answerLimit.count()) / 1000.0)
                             .toStdString() +
                         " s: the locks it announces are not followed");
                } else {
                    log_(who +
                         " did not tell this login session: " + error.message().toStdString());
                }
                return;
            }
            // The reply's sender is the manager's unique name, which its later signals carry as
            // their service.
            loginOwner_ = w->reply().service();
            // A restarted logind gets a new unique name; this watcher keeps loginOwner_ current so
            // its signals still pass the check.
            auto* watch = new QDBusServiceWatcher(login1, bus,
                                                  QDBusServiceWatcher::WatchForOwnerChange, this);
            connect(watch, &QDBusServiceWatcher::serviceOwnerChanged, this,
                    &DbusScreenLock::loginOwnerChanged);
            const QString path = reply.value().path();
            const QString iface = QStringLiteral("org.freedesktop.login1.Session");
            // A copy, since connect is not const and the lambda's captured bus is.
            QDBusConnection system = bus;
            system.connect(QString(), path, iface, QStringLiteral("Lock"), this,
                           SLOT(sessionLocked(QDBusMessage)));
            system.connect(QString(), path, iface, QStringLiteral("Unlock"), this,
                           SLOT(sessionUnlocked(QDBusMessage)));
        });
}

void DbusScreenLock::activeChanged(bool active) {
    if (active) {
        lockRequested();
    } else {
        unlockRequested();
    }
}

void DbusScreenLock::sessionLocked(const QDBusMessage& signal) {
    // Signals are subscribed from any sender, so only those from the login manager's owner count.
    if (signal.service() == loginOwner_) {
        lockRequested();
    }
}

void DbusScreenLock::sessionUnlocked(const QDBusMessage& signal) {
    if (signal.service() == loginOwner_) {
        unlockRequested();
    }
}

void DbusScreenLock::loginOwnerChanged(const QString&, const QString&, const QString& now) {
    loginOwner_ = now;
}

// Only a change from unlocked reports, so ActiveChanged and logind's Lock for the same lock make
// one report.
void DbusScreenLock::lockRequested() {
    if (!isLocked_) {
        isLocked_ = true;
        locked();
    }
}

// An unlock reports nothing; it only lets the next lock be reported.
void DbusScreenLock::unlockRequested() {
    isLocked_ = false;
}

} // namespace helm
