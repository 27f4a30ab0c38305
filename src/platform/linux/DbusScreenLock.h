#pragma once

#include "platform/ScreenLock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace helm {

// The session's lock as the desktop announces it: the screen saver's ActiveChanged(true) on the
// session bus, and logind's Lock for this login session on the system bus. Desktops send one,
// the other or both; a lock reported twice in a row is reported once. Nothing here waits for a
// bus on the main thread: a login manager that does not say which session this is in its time
// is named in the log, and its locks are not followed.
class DbusScreenLock : public QObject, public ScreenLock {
    Q_OBJECT
public:
    using Log = std::function<void(const std::string&)>;
    explicit DbusScreenLock(Log log = {});
    // On these buses rather than the process's (tests).
    DbusScreenLock(Log log, QDBusConnection session, QDBusConnection system);

    void start() override;

    // How long the login manager has to answer; set before start.
    std::chrono::milliseconds answerLimit{5000};

private slots:
    void activeChanged(bool active);
    void sessionLocked(const QDBusMessage& signal);
    void sessionUnlocked(const QDBusMessage& signal);
    void loginOwnerChanged(const QString& name, const QString& before, const QString& now);

private:
    void lockRequested();
    void unlockRequested();

    Log log_;
    std::optional<QDBusConnection> session_, system_;
    // The login manager's own name on the system bus: only its signals count.
    QString loginOwner_;
    bool isLocked_ = false;
};

} // namespace helm
