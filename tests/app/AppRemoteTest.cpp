/*
 * Drives App's remote-input handling with lines as a PC would send them, and checks which lines
 * are played on this computer, which are relayed to another PC and which are dropped. The
 * fixture's desk builds an App over the simulated platform with recording input, pointer and
 * poster objects, a three-screen layout, two connected PCs and a postLine hook that captures
 * relayed lines. focus then aims keys and mouse at one screen and makes pc1 the captured source
 * with empty logs, so each case starts from the same state. Later cases cover modifier flags,
 * releasing held input when capture ends, the fast pointer path and asking before an unknown PC
 * may drive.
 */
#include "AppFixture.h"
#include "platform/sim/FakeDisplaySource.h"
#include "platform/sim/RecordingPointer.h"
#include "platform/sim/SimInput.h"

#include <gtest/gtest.h>

using namespace helm;

namespace {

// Spreads screens apart by 30 yaw units per number, so screen 3 gets yaw 90 and screen 4 gets 120.
Screen screen(const std::string& id, int number, std::optional<std::string> pc = std::nullopt) {
    Screen s = test::pcScreen(id, number, std::move(pc));
    s.yaw = number * 30.0;
    return s;
}

// Reports a fixed pointer location and records every moveTo, so fastMove results can be checked
// point by point; at starts at (100, 100) and a test may move it.
struct RecordingPoster : PointerPoster {
    Pointer::Point at{100, 100};
    std::vector<Pointer::Point> moves;
    std::optional<Pointer::Point> location() override { return at; }
    void moveTo(Pointer::Point to) override { moves.push_back(to); }
};

// Joins with commas and no spaces, so {"a", "b"} gives "a,b" and an empty vector gives "", which
// is what the expectations compare against.
std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) {
        out += (out.empty() ? "" : ",") + s;
    }
    return out;
}

// This computer's screen 1, "pc1" (the input source) on screen 3 and "pc2" on screen 4, both
// connected. Simulation mode logs what it would post; the desktop's mode posts to SimInput.
struct AppRemoteTest : ::testing::Test, test::AppFixture {
    // Each relayed line as "pc: line", filled by the postLine hook that desk installs.
    std::vector<std::string> posted;
    // Raw views into objects owned first by the Platform and then by the App; they are replaced on
    // every desk call and are valid only while that App lives.
    SimInput* input = nullptr;
    RecordingPointer* pointer = nullptr;
    RecordingPoster* poster = nullptr;

    // Gives the App one 1920x1080 display, which is the bound fastMove clamps to. Only pc1 is in
    // allowedPCs, so pc2 counts as unknown to the allow check even though it is connected.
    std::unique_ptr<App> desk(bool simulation) {
        Platform p = simPlatform();
        // The raw pointer is kept before the Platform's owning pointer takes the object, so the
        // App owns it and the fixture only observes.
        input = new SimInput;
        p.input.reset(input);
        pointer = new RecordingPointer;
        p.pointer.reset(pointer);
        poster = new RecordingPoster;
        p.poster.reset(poster);
        DisplayInfo d;
        d.w = 1920;
        d.h = 1080;
        p.displays = std::make_unique<FakeDisplaySource>(std::vector<DisplayInfo>{d});
        std::vector<std::string> args = {"--no-camera"};
        if (simulation) {
            args.insert(args.end(), {"--test-port", "0"});
        }
        auto app = make(args, std::move(p));
        Layout l;
        l.screens = {screen("mac/a", 1), screen("pc1/x", 3, "pc1"), screen("pc2/y", 4, "pc2")};
        // The layout is set before any screen can be focused; marking both PCs connected lets
        // relays and cap lines to them be posted.
        app->deskKeeper().setLayout(l);
        app->link().connectedForTest() = {"pc1", "pc2"};
        // Relayed lines land here instead of going out; focus clears them, so a case compares only
        // its own lines.
        app->link().postLine = [this](const std::string& line, const std::string& pc) {
            posted.push_back(pc + ": " + line);
        };
        app->prefs.set(PrefKey::allowedPCs, std::vector<std::string>{"pc1"});
        return app;
    }
    // Focus on the screen, pc1 the captured input source, nothing recorded yet.
    void focus(App& app, const std::string& id) {
        // The asserts stop a case early if the look did not move both routes to the screen.
        app.focus().lookAt(id, 0, true);
        ASSERT_EQ(app.focus().router().keys, id);
        ASSERT_EQ(app.focus().router().mouse, id);
        // Source and capture are set through test accessors rather than remoteActivity, so no cap
        // line is posted; both logs are then cleared.
        app.remote().sourceForTest() = "pc1";
        app.remote().cappedForTest() = {"pc1"};
        posted.clear();
        app.remote().clearInjectLog();
    }
};

// Each case gets a fresh App, so no held key or capture carries over. With focus on this
// computer's screen, valid lines are injected here; with focus on pc2's screen, they are relayed
// to pc2 unchanged; with focus on pc1's own screen, nothing happens. Out-of-range numbers drop the
// whole line: 65536 and -1 as key codes, 32 as a button (31 passes), and 32768 or -32768 as
// amounts (32767 and -32767 pass).
TEST_F(AppRemoteTest, EachLineIsPlayedHereRelayedOrDropped) {
    struct Case {
        const char* focus;
        const char* line;
        const char* injected;
        const char* relayed;
    } cases[] = {
        // clang-format off
        {"mac/a", "k 30 1", "key 0 1", ""},
        {"mac/a", "b 0 1", "button 0 1", ""},
        {"mac/a", "m 5 -3", "move 5 -3", ""},
        {"mac/a", "w 2 0", "wheel 2 0", ""},
        {"mac/a", "w 2", "", ""},                 // a wheel step needs both amounts
        {"mac/a", "k 30", "", ""},
        {"mac/a", "x 1 2", "", ""},
        // Numbers no hand makes are ignored whole.
        {"mac/a", "k 65536 1", "", ""},
        {"mac/a", "k -1 1", "", ""},
        {"mac/a", "b 32 1", "", ""},
        {"mac/a", "b 31 1", "button 31 1", ""},
        {"mac/a", "m 32768 0", "", ""},
        {"mac/a", "m 32767 -32767", "move 32767 -32767", ""},
        {"mac/a", "w 0 -32768", "", ""},
        {"mac/a", "m 99999999999999999999 0", "", ""},
        {"pc2/y", "k 30 1", "", "pc2: k 30 1"},
        {"pc2/y", "b 1 0", "", "pc2: b 1 0"},
        {"pc2/y", "m 5 -3", "", "pc2: m 5 -3"},
        {"pc2/y", "w 2 0", "", "pc2: w 2 0"},
        {"pc2/y", "k 65536 1", "", ""},
        {"pc2/y", "m 0 -32768", "", ""},
        {"pc1/x", "m 5 -3", "", ""},               // its own screen: already there
        {"pc1/x", "k 30 1", "", ""},
        // clang-format on
    };
    for (const Case& c : cases) {
        auto app = desk(true);
        focus(*app, c.focus);
        // The sender is always pc1, so the focused screen alone decides the outcome.
        app->remote().remoteInput("pc1", c.line);
        EXPECT_EQ(joined(app->remote().injectLog()), c.injected) << c.focus << " " << c.line;
        EXPECT_EQ(joined(posted), c.relayed) << c.focus << " " << c.line;
    }
    // Keys enter the focus state machine as PC codes plus 10000; uncaptured PCs are not heard.
    auto app = desk(true);
    focus(*app, "mac/a");
    app->remote().remoteInput("pc1", "k 30 1");
    // Key 30 is held in the router as 30 plus 10000, which is 10030.
    EXPECT_TRUE(app->focus().router().heldKeys.contains(10030));
    app->remote().remoteInput("pc2", "k 31 1");
    app->prefs.set(PrefKey::allInputs, false); // ends pc1's capture: its key is let go
    app->remote().remoteInput("pc1", "k 32 1");
    // Only pc1's press and its release at the end of capture appear; pc2's key and pc1's later key
    // add nothing.
    EXPECT_EQ(joined(app->remote().injectLog()), "key 0 1,key 0 0");
}

// Checks localFlags after each typeHere call. A flag stays set while any key that gives it is
// down, from either PC. Both PCs' Shift keys share 0x20000, so that bit clears only when the last
// of the three Shift keys goes up.
TEST_F(AppRemoteTest, AModifierFlagStaysWhileAnyKeyGivingItIsHeld) {
    auto app = desk(true);
    focus(*app, "mac/a");
    struct Step {
        const char* pc;
        int scan;
        bool down;
        std::uint64_t flags;
    } steps[] = {
        {"pc1", 0x2A, true, 0x20000},  // left Shift
        {"pc1", 0x36, true, 0x20000},  // right Shift
        {"pc1", 0x2A, false, 0x20000}, // the right one still holds it
        {"pc1", 0x1D, true, 0x120000}, // left Ctrl plays Command
        {"pc2", 0x2A, true, 0x120000}, // another PC's Shift
        {"pc1", 0x36, false, 0x120000}, {"pc1", 0x1D, false, 0x20000}, {"pc2", 0x2A, false, 0},
    };
    for (const Step& s : steps) {
        app->remote().typeHere(s.pc, s.scan, s.down);
        EXPECT_EQ(app->remote().localFlags(), s.flags) << s.pc << " " << s.scan << " " << s.down;
    }
}

// Covers seven ways to end pc1's capture. After pc1 presses a key and a button, each way must log
// exactly those two releases, leave nothing injected and zero the local flags. In every case
// except quitting, the router's held keys must also be empty, and a new look at pc2's screen must
// still move keys and mouse there.
TEST_F(AppRemoteTest, EndOfCaptureLetsGoOfWhatThePCHolds) {
    struct Case {
        const char* how;
        std::function<void(App&)> end;
        bool followsAfter = true; // the look moves both foci again
    } cases[] = {
        {"hand-back", [](App& a) { a.remote().localInputUsed(); }},
        {"cap off", [](App& a) { a.remote().capTakenBack("pc1"); }},
        {"another source", [](App& a) { a.remote().remoteActivity("pc2"); }},
        {"all inputs off",
         [](App& a) {
             a.prefs.set(PrefKey::allInputs, false);
             a.applyPrefs();
         }},
        {"unstick", [](App& a) { a.focus().unstick(); }},
        {"quit", [](App& a) { a.terminate(); }, false},
        {"lost",
         [](App& a) {
             // pc1 leaves the connected set before sourceLost, as it would when its link is gone.
             a.link().connectedForTest().erase("pc1");
             a.remote().sourceLost("pc1");
         }},
    };
    for (const Case& c : cases) {
        auto app = desk(true);
        app->prefs.set(PrefKey::allInputs, true); // the defaults outlive each case's application
        focus(*app, "mac/a");
        app->remote().remoteInput("pc1", "k 42 1");
        app->remote().remoteInput("pc1", "b 0 1");
        // Clears the presses so the log afterwards holds only the releases.
        app->remote().clearInjectLog();
        c.end(*app);
        EXPECT_EQ(joined(app->remote().injectLog()), "key 56 0,button 0 0") << c.how;
        EXPECT_TRUE(app->remote().injected().empty()) << c.how;
        EXPECT_EQ(app->remote().localFlags(), 0u) << c.how;
        if (c.followsAfter) {
            EXPECT_TRUE(app->focus().router().heldKeys.empty()) << c.how;
            app->focus().lookAt("pc2/y", 1, true);
            app->focus().tick(1);
            EXPECT_EQ(app->focus().router().keys, "pc2/y") << c.how;
            EXPECT_EQ(app->focus().router().mouse, "pc2/y") << c.how;
        }
    }
}

// Without simulation, releases go to SimInput's posted list. Losing the source must release its
// key, post "r" to the remaining connected PC, reattach the detached local pointer, return keys to
// this computer's screen, and clear both the source and the move route.
TEST_F(AppRemoteTest, LostSourceLetsGoAndSendsTheDeskHome) {
    auto app = desk(false);
    focus(*app, "mac/a");
    app->remote().remoteInput("pc1", "k 42 1");
    // Detaches the pointer as while a PC drives, so the test can see sourceLost reattach it.
    pointer->attached = false;
    posted.clear();
    input->posted.clear();
    app->link().connectedForTest().erase("pc1");
    app->remote().sourceLost("pc1");
    EXPECT_EQ(joined(input->posted), "key 56 0");
    EXPECT_EQ(joined(posted), "pc2: r");
    EXPECT_TRUE(pointer->attached); // a pointer held still for the PC would stay dead
    EXPECT_EQ(app->focus().router().keys, "mac/a");
    EXPECT_FALSE(app->remote().source());
    EXPECT_FALSE(app->remote().moveRoute());
}

// fastMove returns false in simulation mode, when there is no source, for a PC that is not the
// source, and once focus is on the source's own screen. Moves are clamped one point inside the
// display: from (1900, 1070), a move of (50, -3) would reach (1950, 1067) and lands at (1919,
// 1067). A move with an out-of-range amount still returns true but posts nothing.
TEST_F(AppRemoteTest, FastRoadPostsOnlyForTheSourceOnItsRoute) {
    auto sim = desk(true);
    sim->remote().remoteActivity("pc1");
    EXPECT_FALSE(sim->remote().fastMove("pc1", 5, 5)); // simulation mode logs on the main road

    auto app = desk(false);
    app->focus().lookAt("mac/a", 0, true);
    EXPECT_FALSE(app->remote().fastMove("pc1", 5, 5)); // no source yet
    app->remote().remoteActivity("pc1");
    // Activity from an allowed, connected PC captures it and tells it so with a cap line.
    ASSERT_EQ(app->remote().capped(), std::set<std::string>{"pc1"});
    EXPECT_EQ(posted.back(), "pc1: cap 1 1 · Panel");
    EXPECT_FALSE(app->remote().fastMove("pc2", 5, 5));
    poster->at = {1900, 1070};
    EXPECT_TRUE(app->remote().fastMove("pc1", 50, -3));
    EXPECT_TRUE(app->remote().fastMove("pc1", 50, 40000)); // dropped
    ASSERT_EQ(poster->moves.size(), 1u);
    EXPECT_EQ(poster->moves[0], (Pointer::Point{1919, 1067})); // one point inside the edge
    app->focus().lookAt("pc1/x", 1, true); // its own screen: capture ends, no route
    EXPECT_FALSE(app->remote().fastMove("pc1", 5, 5));
}

// An unknown PC makes askInput fire once, however often that PC is active. An allowed PC that is
// not connected triggers nothing and does not become the source. Only after inputAllowed does the
// next activity make pc2 the source and log the permission.
TEST_F(AppRemoteTest, AnUnknownPCIsAskedOnceAndDrivesOnlyAfterAllow) {
    auto app = desk(false);
    std::vector<std::string> asked;
    app->remote().askInput = [&](const std::string& pc, const std::string& name) {
        asked.push_back(pc + "/" + name);
    };
    app->remote().remoteActivity("pc2");
    app->remote().remoteActivity("pc2");
    app->prefs.set(PrefKey::allowedPCs, std::vector<std::string>{"pc1", "pc3"});
    app->remote().remoteActivity("pc3"); // allowed, but not connected
    EXPECT_EQ(joined(asked), "pc2/PC pc2");
    EXPECT_FALSE(app->remote().source());
    app->remote().inputAllowed("pc2");
    app->remote().remoteActivity("pc2");
    EXPECT_EQ(app->remote().source(), "pc2");
    EXPECT_TRUE(wasLogged("pc2 may control this Mac"));
}

} // namespace
