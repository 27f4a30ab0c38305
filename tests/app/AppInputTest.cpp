/*
 * Feeds synthetic events to the application's input handler while focus sits on a PC screen, and
 * checks what is forwarded, what is swallowed and what passes to this computer. The fixture builds
 * an App on two fake displays side by side, 1000 by 800 each, with a layout of two local screens
 * and pc1's screen. It replaces the link's sender so each outgoing line is recorded in sent as
 * "pc: line". onPC marks pc1 connected, moves focus there and clears sent, so checks see only
 * lines the events cause. Table-driven tests call SetUp again per case to start from a fresh App.
 */
#include "AppFixture.h"
#include "platform/sim/FakeDisplaySource.h"
#include "platform/sim/SimInput.h"

#include <gtest/gtest.h>

#include <thread>

using namespace helm;
using Type = InputEvent::Type;

namespace {

// The modifier pair shared by the hotkeys in these tests.
constexpr std::uint64_t ctlOpt = InputEvent::control | InputEvent::option;

InputEvent ev(Type type, int code = 0, std::uint64_t flags = 0) {
    InputEvent e;
    e.type = type;
    e.code = code;
    e.flags = flags;
    return e;
}
// x defaults to 500, inside display 0 and away from any edge, so plain moves never trigger an edge
// switch.
InputEvent moved(int dx, Type type = Type::moved, double x = 500) {
    InputEvent e = ev(type);
    e.dx = dx;
    e.x = x;
    return e;
}
InputEvent scroll(double dy, double dx) {
    InputEvent e = ev(Type::scrollWheel);
    e.scrollY = dy;
    e.scrollX = dx;
    return e;
}

Screen screen(const std::string& id, int number, double yaw,
              std::optional<std::string> computer = std::nullopt) {
    Screen s;
    s.id = id;
    s.number = number;
    s.computer = std::move(computer);
    s.yaw = yaw;
    return s;
}

// Two screens of this computer and a PC's screen to their right; the displays 0…2000 wide.
struct AppInputTest : ::testing::Test, test::AppFixture {
    SimInput* input = nullptr;
    std::vector<std::string> sent; // "pc1: k 42 1"
    std::unique_ptr<App> app;

    void SetUp() override {
        sent.clear();
        Platform p = simPlatform();
        auto sim = std::make_unique<SimInput>();
        input = sim.get();
        p.input = std::move(sim);
        p.displays = std::make_unique<FakeDisplaySource>(std::vector<DisplayInfo>{
            {"1-1-1", "A", 0, 0, 0, 1000, 800}, {"2-2-2", "B", 1, 1000, 0, 1000, 800}});
        app = std::make_unique<App>(CommandLine({"helmvantor", "--no-camera"}), defaults,
                                    std::move(p));
        Layout l;
        l.screens = {screen("mac/1-1-1", 1, -20), screen("mac/2-2-2", 2, 20),
                     screen("pc1/3-3-3", 3, 60, "pc1")};
        app->deskKeeper().setLayout(l);
        // Captures each line instead of sending it to a hub, tagged with its PC.
        app->link().postLine = [this](const std::string& line, const std::string& pc) {
            sent.push_back(pc + ": " + line);
        };
        // Starts watching input so the grabs exist when focus moves to the PC.
        app->input().watchInput(false);
    }
    void onPC() {
        app->link().connectedForTest().insert("pc1");
        app->focus().lookAt("pc1/3-3-3", 0, true);
        ASSERT_EQ("pc1/3-3-3", app->focus().router().keys);
        sent.clear(); // the move's own lines (the pointer's landing spot) are not input
    }
};

TEST_F(AppInputTest, KeysAndHotkeysWithFocusOnAConnectedPC) {
    struct Step {
        InputEvent e;
        bool pass;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> sent;
        std::set<int> held;    // in the router afterwards
        std::set<int> taken{}; // hotkeys another program holds
    };
    const Case cases[] = {
        {"a marked event passes untouched, hotkey or not",
         {{[] {
               InputEvent e = ev(Type::keyDown, 37, ctlOpt);
               e.marked = true;
               return e;
           }(),
           true}},
         {},
         {}},
        {"control-option-K: the PC gets left Control, left Option, then K",
         {{ev(Type::flagsChanged, 59, InputEvent::control | 0x01), false},
          {ev(Type::flagsChanged, 58, ctlOpt | 0x21), false},
          {ev(Type::keyDown, 40, ctlOpt | 0x21), false}},
         {"pc1: k 57435 1", "pc1: k 56 1", "pc1: k 37 1"},
         {40, 58, 59}},
        {"a key without a PC code is swallowed and lost",
         {{ev(Type::keyDown, 106), false}},
         {},
         {106}},
        {"Fn is no modifier of ours and passes",
         {{ev(Type::flagsChanged, 63, 0x800000), true}},
         {},
         {}},
        {"releasing left Shift while right Shift is held is a left Shift up",
         {{ev(Type::flagsChanged, 56, InputEvent::shift | 0x02), false},
          {ev(Type::flagsChanged, 60, InputEvent::shift | 0x06), false},
          {ev(Type::flagsChanged, 56, InputEvent::shift | 0x04), false}},
         {"pc1: k 42 1", "pc1: k 54 1", "pc1: k 42 0"},
         {60}},
        {"caps lock toggles the PC's with a press and release",
         {{ev(Type::flagsChanged, 57, InputEvent::alphaShift), false}},
         {"pc1: k 58 1", "pc1: k 58 0"},
         {}},
        {"control-option-L down and up are eaten; the router never sees L",
         {{ev(Type::keyDown, 37, ctlOpt), false}, {ev(Type::keyUp, 37, ctlOpt), false}},
         {},
         {}},
        {"a lost hotkey key-up does not eat the next plain L",
         {{ev(Type::keyDown, 37, ctlOpt), false},
          {ev(Type::keyDown, 37), false},
          {ev(Type::keyUp, 37), false}},
         {"pc1: k 38 1", "pc1: k 38 0"},
         {}},
        {"a hotkey another program holds is ours while the keyboard grab takes every key",
         {{ev(Type::keyDown, 37, ctlOpt), false}, {ev(Type::keyUp, 37, ctlOpt), false}},
         {},
         {},
         {37}},
    };
    for (const Case& c : cases) {
        // SetUp runs again so each case has a fresh App and empty sent; taken is set before onPC
        // moves focus and the grab is asked for.
        SetUp();
        input->taken = c.taken;
        onPC();
        // The router's last key time, kept so a case that sends and holds nothing can prove the
        // router never saw a key.
        double before = app->focus().router().lastKey;
        for (const Step& s : c.steps) {
            EXPECT_EQ(s.pass, app->input().localInput(s.e)) << c.name;
        }
        EXPECT_EQ(c.sent, sent) << c.name;
        EXPECT_EQ(c.held, app->focus().router().heldKeys) << c.name;
        if (c.sent.empty() && c.held.empty()) {
            EXPECT_EQ(before, app->focus().router().lastKey) << c.name << ": the router saw a key";
        }
    }
}

TEST_F(AppInputTest, HotkeysActAndAreSwallowedWhereverFocusIs) {
    onPC();
    // The control-option hotkey on key 37 locks focus on the PC screen, and the key itself is
    // swallowed.
    EXPECT_FALSE(app->input().localInput(ev(Type::keyDown, 37, ctlOpt)));
    EXPECT_EQ("pc1/3-3-3", app->focus().router().locked);
    // Shift on top does not hide the digit: screen 2, and the jump ends the lock.
    EXPECT_FALSE(app->input().localInput(ev(Type::keyDown, 19, ctlOpt | InputEvent::shift)));
    EXPECT_EQ("mac/2-2-2", app->focus().router().keys);
    EXPECT_FALSE(app->focus().router().locked);
    // Keys leaving the PC hand the clipboard over: it lets go of what it holds first.
    EXPECT_EQ(std::vector<std::string>{"pc1: r"}, sent);
    EXPECT_FALSE(input->keyboardGrabbed());
}

TEST_F(AppInputTest, PointerAndWheelAmountsCarryTheirFractions) {
    struct Case {
        const char* name;
        double factor;
        std::vector<InputEvent> events;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"factor 0.5: one step per two moves",
         0.5,
         {moved(1), moved(1), moved(1), moved(1)},
         {"pc1: m 1 0", "pc1: m 1 0"}},
        {"negative fractions truncate towards zero",
         0.5,
         {moved(-1), moved(-1), moved(-3)},
         {"pc1: m -1 0", "pc1: m -1 0"}},
        {"a factor beyond the settings' range is held to 2", 50, {moved(3)}, {"pc1: m 6 0"}},
        {"absurd deltas are dropped", 1, {moved(20'000), moved(2)}, {"pc1: m 2 0"}},
        {"the wheel's half unit carries over; horizontal is inverted",
         1,
         {scroll(1, 0), scroll(1, 0), scroll(0, 1)},
         {"pc1: w 2 0", "pc1: w 3 0", "pc1: w 0 -2"}},
        {"buttons go as they are",
         1,
         {ev(Type::rightDown), ev(Type::rightUp)},
         {"pc1: b 1 1", "pc1: b 1 0"}},
    };
    for (const Case& c : cases) {
        SetUp();
        // The factor is set before onPC, so the new focus already uses it.
        app->prefs.set(PrefKey::pcPointer, c.factor);
        onPC();
        for (const InputEvent& e : c.events) {
            EXPECT_FALSE(app->input().localInput(e)) << c.name;
        }
        EXPECT_EQ(c.sent, sent) << c.name;
    }
}

TEST_F(AppInputTest, NothingIsForwardedWhileTheGrabIsRefused) {
    // With the keyboard grab refused, keys pass to this computer and send nothing, while the
    // granted pointer grab still forwards moves.
    input->grantKeyboard = false;
    onPC();
    EXPECT_TRUE(app->input().localInput(ev(Type::keyDown, 0)));
    EXPECT_FALSE(app->input().localInput(moved(5))); // the pointer grab was granted
    EXPECT_EQ(std::vector<std::string>{"pc1: m 5 0"}, sent);
}

TEST_F(AppInputTest, WhatThePCHoldsIsReleasedWhenCaptureEnds) {
    onPC();
    app->input().localInput(ev(Type::flagsChanged, 56, InputEvent::shift | 0x02));
    app->input().localInput(ev(Type::leftDown));
    sent.clear();
    // Another program took the grabs (a screen locker): the PC lets go of Shift and the button.
    input->grantKeyboard = input->grantPointer = false;
    // Losing both grabs ends capture, and the PC is told to release Shift and the left button it
    // holds.
    input->wantGrabs(true, true);
    EXPECT_EQ((std::vector<std::string>{"pc1: k 42 0", "pc1: b 0 0"}), sent);
    // Afterwards Shift's release passes to this computer and nothing more is sent.
    EXPECT_TRUE(app->input().localInput(ev(Type::flagsChanged, 56, 0)));
    EXPECT_EQ(2u, sent.size());
}

TEST_F(AppInputTest, EdgeSwitchesOncePerPushAndNeverOnADrag) {
    app->link().connectedForTest().insert("pc1");
    app->focus().lookAt("mac/2-2-2", 0, true);
    // -1 marks that no edge switch has happened yet.
    app->input().lastEdgeForTest() = -1;
    // x 1999 is the right edge of display 1 (1000 plus 1000 wide) with pc1's screen beyond; a left
    // drag there never switches.
    EXPECT_TRUE(app->input().localInput(moved(3, Type::leftDragged, 1999)));
    EXPECT_EQ("mac/2-2-2", app->focus().router().mouse);
    EXPECT_TRUE(app->input().localInput(moved(3, Type::moved, 1999)));
    EXPECT_EQ("pc1/3-3-3", app->focus().router().mouse);
    const double first = app->input().lastEdgeForTest();
    app->focus().lookAt("mac/2-2-2", 0, true);
    app->input().localInput(moved(3, Type::moved, 1999)); // the same push, within 0.4 s
    EXPECT_EQ("mac/2-2-2", app->focus().router().mouse);
    EXPECT_EQ(first, app->input().lastEdgeForTest());
    // 450 ms is past the 0.4 s window, so the same push counts again.
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    app->input().localInput(moved(3, Type::moved, 1999));
    EXPECT_EQ("pc1/3-3-3", app->focus().router().mouse);
    // Nothing to the left of the left screen but this computer: nothing happens.
    app->focus().lookAt("mac/1-1-1", 0, true);
    app->input().lastEdgeForTest() = -1;
    // x 0 on the left screen has only this computer beyond it, so no switch happens and lastEdge
    // stays -1.
    app->input().localInput(moved(-3, Type::moved, 0));
    EXPECT_EQ(-1, app->input().lastEdgeForTest());
}

TEST_F(AppInputTest, TheSourceIsHandedBackBeforeTheEventIsHandled) {
    app->remote().sourceForTest() = "pc1";
    onPC();
    // The key still goes to the PC, yet handling it first clears the source that pc1 held.
    EXPECT_FALSE(app->input().localInput(ev(Type::keyDown, 0)));
    EXPECT_FALSE(app->remote().source());
}

TEST_F(AppInputTest, AskingForInputControlOpensTheKeyboardPageOnlyWhileTheServerLacksIt) {
    for (bool trusted : {true, false}) {
        // Untrusted means access is missing: askAccess opens the guide on step 2, the keyboard
        // page, while trusted leaves step 0 and no visible window.
        input->isTrusted = trusted;
        app->guide().model().setStep(0);
        app->input().askAccess();
        EXPECT_EQ(app->guide().window() && app->guide().window()->isVisible(), !trusted) << trusted;
        EXPECT_EQ(app->guide().model().step(), trusted ? 0 : 2);
        EXPECT_EQ(app->input().accessMissing(), !trusted);
    }
}

} // namespace
