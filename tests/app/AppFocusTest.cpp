/*
 * Drives the focus part of an App built on a simulated platform and checks what Router effects do
 * to a recording pointer and to the lines posted to PCs. The fixture's desk() builds each App with
 * two fake displays, a four-screen layout and one connected PC. It also hooks the link's postLine
 * so every outgoing line is kept as "pc: line". Tests apply effects or call jumpTo, then compare
 * pointer calls, posted lines, remembered cursor points and the log.
 */
#include "AppFixture.h"
#include "link/Wire.h"
#include "platform/sim/FakeDisplaySource.h"
#include "platform/sim/RecordingPointer.h"
#include "platform/sim/SimReduceMotion.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace helm;

namespace {

using test::display;

// Builds the screen with test::pcScreen, then sets its display index and a yaw of number × 30, so
// screen 3 gets 90.
Screen screen(const std::string& id, int number, int display,
              std::optional<std::string> pc = std::nullopt) {
    Screen s = test::pcScreen(id, number, std::move(pc));
    s.display = display;
    s.yaw = number * 30.0;
    return s;
}

// Two displays side by side; screens 1 and 2 on them, 3 on the connected "pc1", 4 on "pc2",
// which is not connected and whose display index 1 is also one of ours.
struct AppFocusTest : ::testing::Test, test::AppFixture {
    // Set to the pointer handed to the platform on each desk() call, so it always refers to the
    // pointer of the App made last.
    RecordingPointer* pointer = nullptr;
    std::vector<std::string> posted;

    std::unique_ptr<App> desk(std::vector<std::string> args = {"--no-camera"}) {
        Platform p = simPlatform();
        pointer = new RecordingPointer;
        p.pointer.reset(pointer);
        // The desktop asks for less motion: pointer moves here are plain warps, not glides.
        auto* still = new SimReduceMotion;
        still->on = true;
        p.reduceMotion.reset(still);
        // Display 0 spans x 0 to 1920 and display 1 spans x 1920 to 3200 (1920 + 1280), 1024 high.
        // Its centre, 2560, 512, is where a first visit to a display-1 screen warps the pointer.
        p.displays = std::make_unique<FakeDisplaySource>(
            std::vector<DisplayInfo>{display(0, 0, 1920, 1080), display(1, 1920, 1280, 1024)});
        auto app = make(std::move(args), std::move(p));
        Layout l;
        l.screens = {screen("mac/a", 1, 0), screen("mac/b", 2, 1), screen("pc1/x", 3, 0, "pc1"),
                     screen("pc2/y", 4, 1, "pc2")};
        app->deskKeeper().setLayout(l);
        // Only pc1 is connected, so pc2/y is a PC screen that effects must not reach.
        app->link().connectedForTest() = {"pc1"};
        app->focus().capturingForTest() = true;
        app->link().postLine = [this](const std::string& line, const std::string& pc) {
            posted.push_back(pc + ": " + line);
        };
        return app;
    }
};

using E = Router::Effect;

// The pointer starts at (5, 5), on the first display; remembered is a point left on the second.
TEST_F(AppFocusTest, MouseEffectsOnThePointer) {
    // The one line expected when the mouse goes to pc1's screen with mouse-jump on, whether
    // capture is on or off.
    const std::string warp = "pc1: " + Wire::warp(0, "L", 3, "PC pc1");
    const std::vector<std::string> none;
    struct Case {
        const char* what;
        E effect;
        // When set, this is stored as the point last left on mac/b. The stale case's x of 3300
        // lies past display 1's right edge at 3200, and its expected warp falls back to the
        // centre.
        std::optional<Pointer::Point> remembered;
        // Value for PrefKey::mouseJump; with it off, each case expects only the attach call, with
        // no location read, no warp and nothing posted.
        bool jump;
        bool capturing;
        std::vector<std::string> calls;
        std::vector<std::string> posted;
    } cases[] = {
        // clang-format off
        {"to a PC, jump off", E::mouse("mac/a", "pc1/x"), {}, false, true, {"attach 0"}, none},
        {"to a PC", E::mouse("mac/a", "pc1/x"), {}, true, true, {"attach 0"}, {warp}},
        {"to a PC without capture", E::mouse("mac/a", "pc1/x"), {}, true, false, {}, {warp}},
        {"already on the display", E::mouse("pc1/x", "mac/a"), {}, true, true,
         {"attach 1", "location"}, none},
        {"first visit", E::mouse("mac/a", "mac/b"), {}, true, true,
         {"attach 1", "location", "warp 2560 512"}, none},
        {"remembered point", E::mouse("mac/a", "mac/b"), Pointer::Point{2000, 40}, true, true,
         {"attach 1", "location", "warp 2000 40"}, none},
        {"stale remembered point", E::mouse("mac/a", "mac/b"), Pointer::Point{3300, 40}, true,
         true, {"attach 1", "location", "warp 2560 512"}, none},
        {"jump off, back home", E::mouse("pc1/x", "mac/b"), {}, false, true, {"attach 1"}, none},
        {"an unconnected PC's screen", E::mouse("mac/a", "pc2/y"), {}, true, true, {"attach 1"},
         none},
        {"a screen not in the layout", E::mouse("pc1/x", "gone/z"), {}, true, true, {"attach 1"},
         none},
        // clang-format on
    };
    // Each case gets a fresh App, so remembered points and router state don't carry over. The
    // pointer sits at (5, 5) on display 0, and its calls and posted lines are cleared just before
    // the effect.
    for (const Case& c : cases) {
        auto app = desk();
        app->prefs.set(PrefKey::mouseJump, c.jump);
        app->focus().capturingForTest() = c.capturing;
        if (c.remembered) {
            app->focus().lastCursorForTest()["mac/b"] = *c.remembered;
        }
        pointer->at = Pointer::Point{5, 5};
        pointer->calls.clear();
        posted.clear();
        app->focus().apply({c.effect});
        EXPECT_EQ(c.calls, pointer->calls) << c.what;
        EXPECT_EQ(c.posted, posted) << c.what;
    }
}

TEST_F(AppFocusTest, LeavingAScreenOfThisComputerRemembersWhereThePointerWas) {
    auto app = desk();
    pointer->at = Pointer::Point{300, 200};
    // (300, 200) is on display 0. Going to mac/b stores it for mac/a and warps to display 1's
    // centre; going back stores that centre for mac/b and restores (300, 200).
    app->focus().apply({E::mouse("mac/a", "mac/b"), E::mouse("mac/b", "mac/a")});
    // Back on the first display at the point it was left, not at its centre.
    EXPECT_EQ((Pointer::Point{300, 200}), pointer->at);
    EXPECT_EQ((Pointer::Point{2560, 512}), app->focus().lastCursorForTest().at("mac/b"));
    app->focus().apply({E::mouse("pc1/x", "mac/b")});
    EXPECT_EQ(0u, app->focus().lastCursorForTest().count("pc1/x"))
        << "only this computer's screens";
}

TEST_F(AppFocusTest, SimulationModeSendsTheWarpLineButNeverTouchesThePointer) {
    // With a bare --test-port, the App still posts the warp line, but the pointer records no call
    // across apply and unstick.
    auto app = desk({"--no-camera", "--test-port"});
    app->jumps().sendJump(); // the PC already holds the jump effect, as it would since it logged in
    posted.clear();
    app->focus().apply({E::mouse("mac/a", "pc1/x"), E::keys("mac/a", "pc1/x")});
    app->focus().apply({E::mouse("pc1/x", "mac/b")});
    app->focus().unstick();
    EXPECT_TRUE(pointer->calls.empty());
    EXPECT_EQ(std::vector<std::string>{"pc1: " + Wire::warp(0, "L", 3, "PC pc1")}, posted);
    EXPECT_TRUE(wasLogged("mouse → pc1/x"));
    EXPECT_TRUE(wasLogged("keys → pc1/x"));
}

TEST_F(AppFocusTest, FirstSwitchNamesTheFirstPCKeyboardFocusReached) {
    auto app = desk();
    // A keyboard move between this computer's screens leaves firstSwitch unset. The move to pc1/x
    // names it, and the later move to a screen outside the layout doesn't replace it.
    app->focus().apply({E::keys("mac/a", "mac/b")});
    EXPECT_FALSE(app->guide().model().firstSwitch());
    app->focus().apply({E::keys("mac/b", "pc1/x")});
    app->focus().apply({E::keys("pc1/x", "gone/z")});
    EXPECT_EQ("PC pc1", app->guide().model().firstSwitch());
}

TEST_F(AppFocusTest, JumpToUnlocksWithItsEffectsAndRefusesAnUnconnectedPC) {
    auto app = desk();
    app->focus().apply(app->focus().routerForTest().look("pc1/x", 0));
    app->focus().routerForTest().toggleLock(0);    // locked on the PC's screen...
    app->focus().routerForTest().look("mac/b", 1); // ...while the user looks at screen 2
    pointer->calls.clear();
    // Screen number 2 is mac/b: jumpTo releases the lock, moves keys and mouse there and attaches
    // the pointer first.
    app->focus().jumpTo(2);
    EXPECT_FALSE(app->focus().router().locked);
    EXPECT_EQ("mac/b", app->focus().router().keys);
    EXPECT_EQ("mac/b", app->focus().router().mouse);
    EXPECT_EQ("attach 1", pointer->calls.at(0)) << "the pointer follows the mouse again";
    EXPECT_TRUE(wasLogged("jump to 2"));

    // Locked on pc1 while looking at pc2: jumping to this computer's screen passes nothing to
    // pc2, neither a warp nor the clipboard.
    app->link().connectedForTest() = {"pc1", "pc2"};
    app->focus().apply(app->focus().routerForTest().look("pc1/x", 2));
    app->focus().routerForTest().toggleLock(2);
    app->focus().routerForTest().look("pc2/y", 3);
    posted.clear();
    app->focus().jumpTo(1);
    EXPECT_EQ("mac/a", app->focus().router().keys);
    EXPECT_TRUE(std::none_of(posted.begin(), posted.end(),
                             [](const std::string& l) { return l.rfind("pc2:", 0) == 0; }));
    app->link().connectedForTest() = {"pc1"};

    // An unknown number changes nothing. Screen 4 is pc2's, so keys stay on mac/a and the HUD note
    // names the screen and its computer.
    app->focus().jumpTo(9); // no such screen
    app->focus().jumpTo(4);
    EXPECT_EQ("mac/a", app->focus().router().keys);
    EXPECT_EQ("Screen 4 (PC pc2) isn't connected.", app->status().hud().note());
}

} // namespace
