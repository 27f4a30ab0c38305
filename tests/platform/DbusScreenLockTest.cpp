// The session's lock over a bus of the test's own standing for the system bus: a login manager
// that never answers is named in the log within the time limit; one that answers has its locks
// followed, and no other sender's.
#include "platform/linux/DbusScreenLock.h"
#include "support/PrivateBus.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace helm;

namespace {

const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_3");

// A login manager that says which session any process belongs to.
struct Login : QDBusVirtualObject {
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        if (m.member() != "GetSessionByPID")
            return false;
        bus.send(m.createReply(QVariant::fromValue(QDBusObjectPath(sessionPath))));
        return true;
    }
};

bool until(const std::function<bool()>& done, int ms = 5000) {
    return test::until(done, ms);
}

void signal(QDBusConnection from, const char* member) {
    from.send(QDBusMessage::createSignal(sessionPath, "org.freedesktop.login1.Session", member));
}

struct DbusScreenLockTest : ::testing::Test {
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    test::PrivateBus bus;
    std::vector<std::string> lines;
    int locks = 0;

    // A screen lock on the test's bus; its connections are named after the test.
    std::unique_ptr<DbusScreenLock> lock(QDBusConnection& c) {
        auto l = std::make_unique<DbusScreenLock>(
            [this](const std::string& line) { lines.push_back(line); }, c, c);
        l->answerLimit = std::chrono::milliseconds(300);
        l->onLock = [this] { ++locks; };
        l->start();
        return l;
    }
    QDBusConnection connect(const QString& name) {
        return QDBusConnection::connectToBus(bus.address, name);
    }
    ~DbusScreenLockTest() override {
        for (const char* n : {"lock", "login", "other"})
            QDBusConnection::disconnectFromBus(n);
    }
};

TEST_F(DbusScreenLockTest, ALoginManagerThatNeverAnswersIsNamedInTheLog) {
    ASSERT_TRUE(bus.start());
    QProcess silent;
    silent.setProcessEnvironment(bus.environment());
    silent.start(HELM_SILENT_KEYRING, {"org.freedesktop.login1"});
    ASSERT_TRUE(silent.waitForReadyRead(5000) && silent.readAll() == "ready\n");
    QDBusConnection c = connect("lock");
    ASSERT_TRUE(c.isConnected());
    auto l = lock(c);
    EXPECT_TRUE(until([&] { return !lines.empty(); }));
    EXPECT_EQ(lines, std::vector<std::string>{"screen lock: the login manager "
                                              "org.freedesktop.login1 did not answer within "
                                              "0.3 s: the locks it announces are not followed"});
    silent.kill();
    silent.waitForFinished();
}

// Signals are taken from any sender, so that the bus is never asked for the login manager's
// owner on this thread: the lock tells the login manager's own from another's.
TEST_F(DbusScreenLockTest, OnlyTheLoginManagersLocksAreFollowed) {
    ASSERT_TRUE(bus.start());
    Login manager;
    QDBusConnection login = connect("login");
    ASSERT_TRUE(login.registerVirtualObject("/org/freedesktop/login1", &manager) &&
                login.registerService("org.freedesktop.login1"));
    QDBusConnection c = connect("lock");
    QDBusConnection other = connect("other");
    auto l = lock(c);
    // Until the lock has asked and listens.
    QElapsedTimer sent;
    EXPECT_TRUE(until([&] {
        if (!sent.isValid() || sent.elapsed() > 100) {
            signal(login, "Lock");
            sent.start();
        }
        return locks == 1;
    }));
    signal(login, "Unlock");
    until([] { return false; }, 200);
    signal(other, "Lock");
    until([] { return false; }, 300);
    EXPECT_EQ(locks, 1);
    signal(login, "Lock");
    EXPECT_TRUE(until([&] { return locks == 2; }));
    EXPECT_TRUE(lines.empty());
}

} // namespace
