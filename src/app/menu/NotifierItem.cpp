#include "app/menu/NotifierItem.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace helm {

namespace {

constexpr const char* watcherPath = "/StatusNotifierWatcher";
constexpr const char* itemPath = "/StatusNotifierItem";
constexpr const char* daemon = "org.freedesktop.DBus";
// How long the bus and the watcher have to answer a question.
constexpr int answerMs = 5000;

QDBusMessage toDaemon(const char* member) {
    return QDBusMessage::createMethodCall(daemon, "/org/freedesktop/DBus", daemon, member);
}

// The log's words for a question the bus answered with an error, or did not answer.
std::string why(const QDBusError& error, const char* asked) {
    if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout) {
        return std::string(asked) + " did not answer within " + std::to_string(answerMs / 1000) +
               " s";
    }
    return error.message().toStdString();
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& out, const NotifierPixmap& p) {
    out.beginStructure();
    out << p.width << p.height << p.argb;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, NotifierPixmap& p) {
    in.beginStructure();
    in >> p.width >> p.height >> p.argb;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const NotifierToolTip& t) {
    out.beginStructure();
    out << t.iconName << t.pixmaps << t.title << t.text;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, NotifierToolTip& t) {
    in.beginStructure();
    in >> t.iconName >> t.pixmaps >> t.title >> t.text;
    in.endStructure();
    return in;
}

NotifierItem::NotifierItem(QDBusConnection bus, std::function<void(const std::string&)> log)
    : bus_(std::move(bus)), log_(std::move(log)) {
    if (!log_) {
        log_ = [](const std::string&) {};
    }
    qDBusRegisterMetaType<NotifierPixmap>();
    qDBusRegisterMetaType<NotifierPixmaps>();
    qDBusRegisterMetaType<NotifierToolTip>();
    if (!bus_.isConnected()) {
        return; // no session bus, so no tray of this kind either
    }
    // The name trays know an item by; the process makes one item.
    service_ =
        QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid());
    if (!bus_.registerObject(itemPath, this,
                             QDBusConnection::ExportScriptableSlots |
                                 QDBusConnection::ExportScriptableSignals |
                                 QDBusConnection::ExportAllProperties)) {
        log_("tray: no StatusNotifierItem on the session bus: " +
             bus_.lastError().message().toStdString());
        service_.clear();
        return;
    }
    // Watched before asking, so a watcher that comes in between is not missed.
    // A watcher handing its name to another (a tray replaced) is neither a coming nor a going.
    auto* watch =
        new QDBusServiceWatcher(watcher, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watch, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                watcherOwner_ = owner;
                if (owner.isEmpty()) {
                    set(false, false);
                } else if (named_) {
                    enroll();
                }
            });
    // From any sender, told apart by the watcher's owner: naming the watcher would have Qt ask
    // the bus for its owner, and wait.
    bus_.connect(QString(), watcherPath, watcher, "StatusNotifierHostRegistered", this,
                 SLOT(hostRegistered(QDBusMessage)));
    bus_.connect(QString(), watcherPath, watcher, "StatusNotifierHostUnregistered", this,
                 SLOT(hostUnregistered(QDBusMessage)));
    // The item's name, then the watcher's owner if one runs, asked without waiting: a bus that
    // stops answering must not hold up the main thread.
    QDBusMessage name = toDaemon("RequestName");
    name << service_ << 4u; // do not queue for it
    auto* named = new QDBusPendingCallWatcher(bus_.asyncCall(name, answerMs), this);
    connect(named, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError() || reply.value() != 1) { // 1: the name is ours
            log_("tray: no StatusNotifierItem on the session bus: " +
                 (reply.isError() ? why(reply.error(), daemon) : "its name is taken"));
            bus_.unregisterObject(itemPath);
            service_.clear();
            return;
        }
        named_ = true;
        QDBusMessage owner = toDaemon("GetNameOwner");
        owner << QString(watcher);
        auto* asked = new QDBusPendingCallWatcher(bus_.asyncCall(owner, answerMs), this);
        connect(
            asked, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* a) {
                a->deleteLater();
                const QDBusPendingReply<QString> watching = *a;
                if (!watching.isError()) {
                    watcherOwner_ = watching.value();
                    enroll();
                } else if (watching.error().name() != "org.freedesktop.DBus.Error.NameHasNoOwner") {
                    log_("tray: the StatusNotifierItem watcher was not looked for: " +
                         why(watching.error(), daemon));
                }
            });
    });
}

NotifierItem::~NotifierItem() {
    if (!service_.isEmpty()) {
        QDBusMessage release = toDaemon("ReleaseName");
        release << service_;
        bus_.send(release); // not waited for
        bus_.unregisterObject(itemPath);
    }
}

void NotifierItem::enroll() {
    QDBusMessage call =
        QDBusMessage::createMethodCall(watcher, watcherPath, watcher, "RegisterStatusNotifierItem");
    call << service_;
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, answerMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError()) {
            log_("tray: the StatusNotifierItem watcher did not take the item: " +
                 why(w->error(), watcher));
            set(false, false);
            return;
        }
        registered_ = true;
        askHost();
    });
}

void NotifierItem::askHost() {
    QDBusMessage get = QDBusMessage::createMethodCall(watcher, watcherPath,
                                                      "org.freedesktop.DBus.Properties", "Get");
    get << QString(watcher) << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get, answerMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // A watcher that cannot say shows nothing, as Qt takes it too.
        set(registered_, !reply.isError() && reply.value().variant().toBool());
    });
}

void NotifierItem::hostRegistered(const QDBusMessage& signal) {
    if (signal.service() == watcherOwner_) {
        set(registered_, true);
    }
}

void NotifierItem::hostUnregistered(const QDBusMessage& signal) {
    if (signal.service() == watcherOwner_) {
        askHost(); // another tray may still show the items
    }
}

void NotifierItem::set(bool registered, bool host) {
    const bool was = inTray();
    registered_ = registered;
    host_ = host;
    if (inTray() != was) {
        onChange();
    }
}

void NotifierItem::setIcon(const QList<QImage>& sizes) {
    icon_.clear();
    for (const QImage& size : sizes) {
        const QImage image = size.convertToFormat(QImage::Format_ARGB32);
        NotifierPixmap p{
            image.width(), image.height(),
            QByteArray(static_cast<qsizetype>(image.width()) * image.height() * 4, '\0')};
        char* out = p.argb.data();
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                for (int part : {qAlpha(line[x]), qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) {
                    *out++ = static_cast<char>(part);
                }
            }
        }
        icon_.append(p);
    }
    emit NewIcon();
}

void NotifierItem::setToolTip(const QString& title, const QString& text) {
    if (toolTip_.title != title || toolTip_.text != text) {
        toolTip_.title = title;
        toolTip_.text = text;
        emit NewToolTip();
    }
}

void NotifierItem::ContextMenu(int x, int y) {
    // Some trays give no place; the pointer is where the user clicked.
    onMenu(x == 0 && y == 0 ? QCursor::pos() : QPoint(x, y));
}

void NotifierItem::Activate(int x, int y) {
    ContextMenu(x, y); // a left click opens the menu too, as on the other tray
}

} // namespace helm
