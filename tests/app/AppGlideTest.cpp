/*
 * Exercises the pointer glide of the app's jump component using a recording pointer, a
 * reduced-motion switch and a clock the test sets by hand. make builds an App on a simulated
 * platform with two displays side by side. It keeps raw pointers to the pointer and motion objects
 * that the Platform then owns, and points the glide clock at the fixture's now field, so each tick
 * sees exactly the time the test wrote. moves keeps only the recorded move calls, which is how
 * each test counts glide steps. The tests cover the first step, per-tick stepping, replacement,
 * stopping on user input, zero-length glides, warps between displays and the status panel
 * preference.
 */
#include "AppFixture.h"
#include "overlays/panels/StatusPanel.h"
#include "platform/sim/FakeDisplaySource.h"
#include "platform/sim/RecordingPointer.h"
#include "platform/sim/SimReduceMotion.h"

#include <gtest/gtest.h>

using namespace helm;

namespace {

using test::display;

JumpRecipe::Motion path() {
    // Shared motion recipe for every glide here; the tests never examine its numbers, only the
    // moves it produces and the end point it reaches at its duration.
    return JumpRecipe::Motion{"glide", 220.0, 40.0};
}

// One display of this computer; the pointer is the in-memory one and the glide's clock is
// `now`.
struct AppGlideTest : ::testing::Test, test::AppFixture {
    // Reassigned on every make, so it always refers to the newest App's pointer; the Platform, and
    // then the App, owns the object.
    RecordingPointer* pointer = nullptr;
    // Same ownership as pointer: set per make, owned by the App through the Platform.
    SimReduceMotion* motion = nullptr;
    // Starts at 10, so a glide begun without changing it ends at 10 plus its duration, for example
    // 10.5 for 0.5 s.
    double now = 10;

    // The default args only turn the camera off; adding --test-port puts the App in simulation
    // mode.
    std::unique_ptr<App> make(std::vector<std::string> args = {"--no-camera"}) {
        Platform p = simPlatform();
        // The raw pointer is taken before reset hands the object to the Platform, which is then
        // moved into the App.
        pointer = new RecordingPointer;
        p.pointer.reset(pointer);
        motion = new SimReduceMotion;
        p.reduceMotion.reset(motion);
        // Display 0 at the origin, 1920 by 1080, and display 1 to its right at x 1920, 1280 by
        // 1024; the glide rectangles in the tests are these two.
        p.displays = std::make_unique<FakeDisplaySource>(
            std::vector<DisplayInfo>{display(0, 0, 1920, 1080), display(1, 1920, 1280, 1024)});
        auto app = AppFixture::make(std::move(args), std::move(p));
        // Set after construction so every glide reads now instead of a real clock; the lambda
        // captures this, so the fixture must outlive the App.
        app->jumps().glideClock = [this] { return now; };
        return app;
    }

    std::vector<std::string> moves() const {
        std::vector<std::string> out;
        for (const std::string& c : pointer->calls) {
            // rfind from position 0 matches only at the start, so warps and other calls are left
            // out.
            if (c.rfind("move ", 0) == 0) {
                out.push_back(c);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(AppGlideTest, PostsAtOnceThenEachTickUntilTheEndPoint) {
    auto app = make();
    // Started at now 10 with 0.5 s, so this glide ends at 10.5.
    app->jumps().glide(path(), 0.5, {960, 540}, "L", {0, 0, 1920, 1080});
    ASSERT_EQ(1u, moves().size());
    EXPECT_NE("move 960 540", moves()[0]) << "the start lies beside the target";
    EXPECT_TRUE(app->jumps().glideTimer().running());
    // Ticks at 10.1, 10.3 and 10.49 add one move each, four in all, while the end is not yet
    // reached.
    for (double t : {0.1, 0.3, 0.49}) {
        now = 10 + t;
        app->jumps().glideTimer().tick();
        EXPECT_TRUE(app->jumps().glideTimer().running()) << t;
    }
    // 10.52 is past 10.5, so this tick lands on the end point (the fifth move) and stops the
    // timer.
    now = 10.52;
    app->jumps().glideTimer().tick();
    EXPECT_EQ(5u, moves().size());
    EXPECT_EQ("move 960 540", moves().back());
    EXPECT_FALSE(app->jumps().glideTimer().running());
    app->jumps().glideTimer().tick();
    EXPECT_EQ(5u, moves().size()) << "no step once ended";
}

TEST_F(AppGlideTest, ASecondGlideReplacesTheFirst) {
    auto app = make();
    app->jumps().glide(path(), 0.5, {960, 540}, "L", {0, 0, 1920, 1080});
    // Same start time 10 with 1 s, so the replacing glide ends at 11, on display 1.
    app->jumps().glide(path(), 1.0, {2500, 500}, "R", {1920, 0, 1280, 1024});
    now = 10.6; // past the first glide's end, not the second's
    app->jumps().glideTimer().tick();
    EXPECT_TRUE(app->jumps().glideTimer().running());
    now = 11;
    app->jumps().glideTimer().tick();
    EXPECT_EQ("move 2500 500", moves().back());
    EXPECT_FALSE(app->jumps().glideTimer().running());
}

TEST_F(AppGlideTest, TheUsersHandStopsItAndOwnMovesDoNot) {
    auto app = make();
    struct Case {
        InputEvent::Type type;
        bool marked;
        bool stops;
    } cases[] = {
        {InputEvent::Type::moved, true, false},
        {InputEvent::Type::rightDragged, false, false},
        {InputEvent::Type::moved, false, true},
        {InputEvent::Type::leftDragged, false, true},
    };
    for (const Case& c : cases) {
        // Reset so each case's glide starts at 10 and a tick at 10.2 falls inside its 0.5 s.
        now = 10;
        app->jumps().glide(path(), 0.5, {960, 540}, "L", {0, 0, 1920, 1080});
        InputEvent e;
        e.type = c.type;
        e.marked = c.marked;
        app->input().localInput(e);
        EXPECT_EQ(!c.stops, app->jumps().glideTimer().running()) << int(c.type) << c.marked;
        const std::size_t before = moves().size();
        now = 10.2;
        app->jumps().glideTimer().tick();
        EXPECT_EQ(before + (c.stops ? 0 : 1), moves().size()) << "halted where it was";
        // Clears a glide left running so the next case starts from none.
        app->jumps().stopGlide();
    }
}

TEST_F(AppGlideTest, NoTimeGoesStraightToTheEnd) {
    // Zero, negative and NaN durations each post only the end point and leave no timer; a fresh
    // App per value gives an empty recording.
    for (double dur : {0.0, -1.0, std::nan("")}) {
        auto app = make();
        app->jumps().glide(path(), dur, {960, 540}, "L", {0, 0, 1920, 1080});
        EXPECT_EQ(std::vector<std::string>{"move 960 540"}, moves()) << dur;
        EXPECT_FALSE(app->jumps().glideTimer().running()) << dur;
    }
}

TEST_F(AppGlideTest, AJumpBetweenDisplaysGlidesUnlessMotionIsReduced) {
    for (bool reduced : {false, true}) {
        auto app = make();
        // Set on the new App's motion object before the warp reads it.
        motion->on = reduced;
        Screen a;
        a.id = "mac/a";
        a.number = 1;
        Screen b = a;
        b.id = "mac/b";
        b.number = 2;
        b.display = 1;
        b.yaw = -30;
        Layout l;
        l.screens = {a, b};
        app->deskKeeper().setLayout(l);
        pointer->at = Pointer::Point{5, 5};
        // Without reduced motion the jump glides; with it the pointer warps straight to 2560 512,
        // the centre of display 1 (1920 + 1280 / 2, 1024 / 2).
        app->focus().warpLocal(a, b);
        EXPECT_EQ(!reduced, app->jumps().glideTimer().running()) << reduced;
        EXPECT_EQ(reduced, pointer->calls.back() == "warp 2560 512") << reduced;
        ASSERT_NE(nullptr, app->overlays.landing()) << "the effect plays either way";
        EXPECT_EQ(QRect(1920, 0, 1280, 1024), app->overlays.landing()->geometry());
    }
}

TEST_F(AppGlideTest, TheStatusPanelFollowsThePreferenceOutsideSimulation) {
    // --test-port makes this App a simulation, where the panel is never made even with the
    // preference on.
    auto sim = make({"--no-camera", "--test-port"});
    sim->prefs.set(PrefKey::panel, true);
    sim->applyPrefs();
    EXPECT_EQ(nullptr, sim->status().madePanel()) << "never shown in simulation mode";

    auto app = make();
    app->prefs.set(PrefKey::panel, true);
    app->applyPrefs();
    ASSERT_NE(nullptr, app->status().madePanel());
    // Kept to check that hiding and showing again puts the panel back in the same place.
    const QRect at = app->status().madePanel()->geometry();
    EXPECT_TRUE(app->status().madePanel()->isVisible());
    EXPECT_EQ(QSize(280, 74), at.size());
    app->prefs.set(PrefKey::panel, false);
    app->applyPrefs();
    EXPECT_FALSE(app->status().madePanel()->isVisible());
    app->prefs.set(PrefKey::panel, true);
    app->applyPrefs();
    EXPECT_TRUE(app->status().madePanel()->isVisible());
    EXPECT_EQ(at, app->status().madePanel()->geometry());
}
