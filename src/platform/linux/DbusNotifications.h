#pragma once

#include "platform/Notifications.h"

#include <QDBusConnection>
#include <QObject>

#include <optional>

namespace helm {

// Notifications through org.freedesktop.Notifications on the session bus. Asked without
// waiting: a desktop with no such service, or one that does not answer, costs nothing but the
// call; the program's own note shows either way.
class DbusNotifications : public QObject, public Notifications {
public:
    DbusNotifications() = default;
    // On this bus rather than the process's session bus (tests).
    explicit DbusNotifications(QDBusConnection bus) : bus_(std::move(bus)) {}

    void show(const std::string& text) override;
    // The service's id of the last notification it showed; 0 before its first answer.
    quint32 shown() const { return shown_; }

private:
    std::optional<QDBusConnection> bus_;
    // The service's id of the last notification shown, which the next one replaces.
    quint32 shown_ = 0;
};

} // namespace helm
