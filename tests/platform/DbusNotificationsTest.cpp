// The desktop's notifications over a bus of the test's own: the call is one a notification
// service takes, and each sentence takes the place of the program's one before.
#include "platform/linux/DbusNotifications.h"
#include "support/PrivateBus.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <gtest/gtest.h>

using namespace helm;

namespace {

// A notification service that numbers what it shows, as the desktop's do.
struct Service : QDBusVirtualObject {
    std::vector<QDBusMessage> calls;
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        if (m.member() != "Notify")
            return false;
        calls.push_back(m);
        bus.send(m.createReply(QVariant::fromValue(quint32(40 + calls.size()))));
        return true;
    }
};

TEST(DbusNotifications, EachSentenceReplacesTheOneBefore) {
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    test::PrivateBus bus;
    ASSERT_TRUE(bus.start());
    Service service;
    QDBusConnection desktop = QDBusConnection::connectToBus(bus.address, "desktop");
    ASSERT_TRUE(desktop.registerVirtualObject("/org/freedesktop/Notifications", &service) &&
                desktop.registerService("org.freedesktop.Notifications"));
    DbusNotifications notes(QDBusConnection::connectToBus(bus.address, "notes"));
    notes.show("Couldn't save the PC keys.");
    ASSERT_TRUE(test::until([&] { return notes.shown() == 41; }, 5000));
    notes.show("Keys and mouse released everywhere.");
    ASSERT_TRUE(test::until([&] { return service.calls.size() == 2; }, 5000));
    EXPECT_EQ(service.calls[0].signature(), "susssasa{sv}i");
    EXPECT_EQ(service.calls[0].arguments().at(4).toString(), "Couldn't save the PC keys.");
    EXPECT_EQ(service.calls[1].arguments().at(1).toUInt(), 41u) << "the first one is replaced";
    for (const char* n : {"notes", "desktop"})
        QDBusConnection::disconnectFromBus(n);
}

} // namespace
