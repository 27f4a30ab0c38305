/*
 * Checks that locking the session sends input focus back to this computer's first screen exactly
 * once, and only when focus was elsewhere. Each case builds and launches a fresh App over the
 * simulated platform, optionally moves the gaze or locks the router, triggers the FakeScreenLock,
 * then inspects only the log lines written after that point.
 */
#include "AppFixture.h"
#include "platform/sim/FakeScreenLock.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace helm;

namespace {

struct AppScreenLockTest : ::testing::Test, test::AppFixture {};

// The display index is the number minus one, so screen 1 maps to display 0; yaw grows by 30 per
// number.
Screen screen(const std::string& id, int number, std::optional<std::string> computer = {}) {
    Screen s;
    s.id = id;
    s.number = number;
    s.computer = std::move(computer);
    s.display = number - 1;
    s.yaw = number * 30.0;
    return s;
}

TEST_F(AppScreenLockTest, ALockedSessionSendsFocusHomeOnce) {
    Layout two;
    two.screens = {screen("mac/1-1-1", 1), screen("mac/2-2-2", 2)};
    Layout pcOnly;
    pcOnly.screens = {screen("pc1/3-3-3", 1, "pc1")};
    struct Case {
        const char* what;
        Layout layout;
        std::optional<std::string> look; // focus moved there before the lock
        bool lockFocus;
        bool goesHome;
    };
    const Case cases[] = {
        {"focus on another screen", two, "mac/2-2-2", false, true},
        {"focus locked on another screen", two, "mac/2-2-2", true, true},
        {"focus already home", two, std::nullopt, false, false},
        {"no screen of this computer", pcOnly, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Platform platform = simPlatform();
        // The raw pointer is taken before the Platform moves into the App, which then owns the
        // lock; it is used only while app lives.
        auto* lock = static_cast<FakeScreenLock*>(platform.screenLock.get());
        auto app = make({"--test-port", "0", "--no-camera"}, std::move(platform));
        app->deskKeeper().setLayout(c.layout);
        app->launch();
        if (c.look)
            app->gazeFollow().pretend(*c.look);
        if (c.lockFocus)
            app->focus().routerForTest().toggleLock(0);
        // Counting the lines logged so far lets the checks below see only what the lock caused.
        const auto before = logged().size();

        lock->lock();
        auto lines = logged();
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
        // Going home must log its message and an unstick exactly once. When focus is already home,
        // or no screen belongs to this computer, neither line appears.
        const bool told = std::count(lines.begin(), lines.end(), "screen locked: input home") == 1;
        EXPECT_EQ(told, c.goesHome);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "unstick"), c.goesHome ? 1 : 0);
        if (c.goesHome) {
            EXPECT_EQ(app->focus().router().keys, "mac/1-1-1");
            EXPECT_EQ(app->focus().router().mouse, "mac/1-1-1");
            // A router lock taken before the session lock does not survive going home.
            EXPECT_FALSE(app->focus().router().locked);
        }
        app->terminate();
    }
}

} // namespace
