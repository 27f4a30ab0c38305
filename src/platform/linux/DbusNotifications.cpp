/*
 * Sends each text to the desktop's notification service without waiting for it, and keeps the id
 * the service answers so the next notification replaces the last one instead of adding another.
 */
#include "platform/linux/DbusNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace helm {

void DbusNotifications::show(const std::string& text) {
    QDBusConnection bus = bus_ ? *bus_ : QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Normal urgency: the sentence goes to the list, and critical ones would stay on screen
    // until clicked away.
    QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
                      {QStringLiteral("desktop-entry"), QStringLiteral("helmvantor")}};
    // Notify's arguments in order: application name, the id to replace (0 before any answer),
    // icon, summary, body, no actions, the hints, and -1 for the service's own display time.
    call << QStringLiteral("Helmvantor") << shown_ << QStringLiteral("dialog-warning")
         << QStringLiteral("Helmvantor") << QString::fromStdString(text) << QStringList() << hints
         << qint32(-1);
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // An error reply leaves the previous id in place, so the next call still replaces what was
    // shown last.
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<quint32> reply = *w;
        if (!reply.isError()) {
            shown_ = reply.value();
        }
    });
}

} // namespace helm
