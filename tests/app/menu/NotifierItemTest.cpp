#include "app/menu/NotifierItem.h"
#include "support/PrivateBus.h"
#include "support/Until.h"

#include "QtApp.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace helm {
namespace {

bool until(const std::function<bool()>& done, int ms = 5000) {
    return test::until(done, ms);
}

// A tray's watcher that takes items and has no tray to show them until it says otherwise.
struct Watcher : QDBusVirtualObject {
    std::atomic<int> items{0}; // answered on the bus's own thread
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        if (m.member() == "RegisterStatusNotifierItem")
            return ++items, bus.send(m.createReply());
        if (m.member() == "Get")
            return bus.send(m.createReply(QVariant::fromValue(QDBusVariant(false))));
        return false;
    }
};

// The item asks the bus for its name and for the tray's watcher without waiting for it: a bus
// that stops answering holds up nothing, and once it answers again the item has its name.
TEST(NotifierItem, ABusThatStopsAnsweringHoldsNothingUp) {
    qtApp();
    test::PrivateBus bus;
    ASSERT_TRUE(bus.start());
    QDBusConnection c = QDBusConnection::connectToBus(bus.address, "item");
    QDBusConnection other = QDBusConnection::connectToBus(bus.address, "other");
    ASSERT_TRUE(c.isConnected() && other.isConnected());
    bus.stop();
    QElapsedTimer made;
    made.start();
    std::vector<std::string> lines;
    {
        NotifierItem item(c, [&](const std::string& line) { lines.push_back(line); });
        EXPECT_LT(made.elapsed(), 2000); // the bus would be waited for 25 s
        bus.goOn();
        const QString name = QStringLiteral("org.kde.StatusNotifierItem-%1-1")
                                 .arg(QCoreApplication::applicationPid());
        EXPECT_TRUE(until([&] { return other.interface()->isServiceRegistered(name).value(); }));
        EXPECT_FALSE(item.inTray()); // no tray's watcher on this bus
    }
    EXPECT_TRUE(lines.empty());
    QDBusConnection::disconnectFromBus("item");
    QDBusConnection::disconnectFromBus("other");
}

// The watcher's signals are taken from any sender, so that the bus is never asked for its owner
// on this thread: the item tells the watcher's own from another's.
TEST(NotifierItem, OnlyTheWatchersHostSignalsCount) {
    qtApp();
    test::PrivateBus bus;
    ASSERT_TRUE(bus.start());
    QDBusConnection tray = QDBusConnection::connectToBus(bus.address, "tray");
    QDBusConnection other = QDBusConnection::connectToBus(bus.address, "other");
    Watcher watcher;
    ASSERT_TRUE(tray.registerVirtualObject("/StatusNotifierWatcher", &watcher) &&
                tray.registerService(NotifierItem::watcher));
    {
        NotifierItem item(QDBusConnection::connectToBus(bus.address, "item"), nullptr);
        auto hostCame = [](QDBusConnection from) {
            from.send(QDBusMessage::createSignal("/StatusNotifierWatcher", NotifierItem::watcher,
                                                 "StatusNotifierHostRegistered"));
        };
        // Once the item has found the watcher, it listens to it.
        EXPECT_TRUE(until([&] { return watcher.items > 0; }));
        hostCame(other);
        until([] { return false; }, 300);
        EXPECT_FALSE(item.inTray());
        hostCame(tray);
        EXPECT_TRUE(until([&] { return item.inTray(); }));
    }
    for (const char* name : {"tray", "other", "item"})
        QDBusConnection::disconnectFromBus(name);
}

} // namespace
} // namespace helm
