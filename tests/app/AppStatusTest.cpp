/*
 * Tests for the status item, the status menu and the status box (the HUD): their title, detail,
 * symbol and tint for each mix of focus, lock, pause, link problem and offline PCs. They also
 * check that equal refreshes draw only once, how notes time out, that menu actions reach the
 * application, and how a missing tray is handled. The fixture's desk() builds an App whose status
 * item is a RecordingStatusItem, so each test can read what was shown, prepared and drawn. Notes
 * and deferred clears are driven by replacing the App's `later` and the status `noteClock` hooks.
 */
#include "AppFixture.h"
#include "app/menu/StatusMenu.h"
#include "overlays/panels/StatusPanel.h"
#include "platform/sim/MemorySecretStore.h"
#include "platform/sim/RecordingStatusItem.h"
#include "support/Until.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QTest>

using namespace helm;

namespace {

// Local screens are named "Left" and PC screens "Wide". computerName is "PC <id>" or "This
// computer", which feeds the titles and jump-menu texts the tests expect.
Screen screen(const std::string& id, int number, std::optional<std::string> pc = std::nullopt) {
    Screen s;
    s.id = id;
    s.number = number;
    s.name = pc ? "Wide" : "Left";
    s.computer = std::move(pc);
    s.computerName = s.computer ? "PC " + *s.computer : "This computer";
    return s;
}

struct AppStatusTest : ::testing::Test, test::AppFixture {
    RecordingStatusItem* item = nullptr;

    // Screen 1 of this computer and screen 2 of "pc1"; more PCs' screens when asked.
    std::unique_ptr<App> desk(std::vector<Screen> more = {}) {
        Platform p = simPlatform();
        // Ownership passes to p.statusItem and then to the App. `item` stays a raw view, replaced
        // on each desk() call.
        item = new RecordingStatusItem;
        p.statusItem.reset(item);
        auto app = make({"--no-camera", "--test-port"}, std::move(p));
        Layout l;
        l.screens = {screen("mac/a", 1), screen("pc1/x", 2, "pc1")};
        l.screens.insert(l.screens.end(), more.begin(), more.end());
        app->deskKeeper().setLayout(l);
        // Only pc1 counts as connected, so any pc2 or pc3 screen added through `more` is offline.
        app->link().connectedForTest() = {"pc1"};
        return app;
    }
};

using Symbol = StatusItem::Symbol;
using Tint = StatusItem::Tint;

// Each case's setup is a list of words: "mouse-pc" (mouse focus on the PC), "unknown" (both
// foci on an id not in the layout), "problem", "lock", "pause", "+pc2"/"+pc3" (a screen of a PC
// that is not connected, in that order).
TEST_F(AppStatusTest, TitleDetailSymbolAndTint) {
    // The cases set a priority for the detail: a link problem beats lock, pause and offline PCs,
    // and it alone shows the warning symbol. Lock's line beats pause and offline, yet lock with
    // pause still shows the pause symbol. An offline PC's line shows only when nothing above
    // applies. An unknown focus id is shown as it stands, with " ?" as the number.
    const std::string both = "Keys and mouse on 1 · Left";
    const std::string lockLine = "Locked to this screen (Super+Alt+L)";
    struct Case {
        std::string set;
        std::string title;
        std::optional<std::string> detail;
        Symbol symbol;
        Tint tint;
        std::string number;
    } cases[] = {
        {"", both, std::nullopt, Symbol::eye, Tint::none, " 1"},
        {"mouse-pc", "Keys on 1 · Left · mouse on 2 · Wide", std::nullopt, Symbol::eye, Tint::live,
         " 1"},
        {"unknown", "Keys and mouse on gone/z", std::nullopt, Symbol::eye, Tint::none, " ?"},
        {"problem lock pause +pc2", both, "No network.", Symbol::warning, Tint::warn, " 1"},
        {"lock pause", both, lockLine, Symbol::pause, Tint::warn, " 1"},
        {"lock", both, lockLine, Symbol::lock, Tint::warn, " 1"},
        {"pause", both, "Paused: looking doesn't switch", Symbol::pause, Tint::warn, " 1"},
        {"lock +pc3 +pc2", both, "PC pc3 is offline", Symbol::lock, Tint::warn, " 1"},
    };
    for (const Case& c : cases) {
        // A plain substring match, so every word must not occur inside another.
        auto has = [&c](const char* word) { return c.set.find(word) != std::string::npos; };
        std::vector<Screen> more;
        for (const char* pc : {"pc3", "pc2"}) {
            if (has((std::string("+") + pc).c_str())) {
                // pc[2] is the digit, so "pc3" gets screen 4 and "pc2" gets screen 3. pc3 is
                // pushed first, and it is the PC the "lock +pc3 +pc2" case names.
                more.push_back(screen(std::string(pc) + "/y", pc[2] - '0' + 1, pc));
            }
        }
        auto app = desk(more);
        if (has("mouse-pc")) {
            app->focus().routerForTest().mouse = "pc1/x";
        }
        if (has("unknown")) {
            app->focus().routerForTest().keys = app->focus().routerForTest().mouse = "gone/z";
        }
        if (has("problem")) {
            app->link().problemForTest() = "No network.";
        }
        if (has("lock")) {
            app->focus().routerForTest().toggleLock(0);
        }
        // "pause" means following the eyes is off.
        app->gazeFollow().setFollowEyes(!has("pause"));
        app->status().refresh();
        const MenuModel::Header& h = app->status().menuModel().header();
        EXPECT_EQ(c.title, h.title) << c.set;
        EXPECT_EQ(c.detail, h.detail) << c.set;
        EXPECT_EQ(has("problem"), h.warning) << c.set;
        ASSERT_TRUE(item->shown()) << c.set;
        EXPECT_EQ(c.symbol, item->shown()->symbol) << c.set;
        EXPECT_EQ(c.tint, item->shown()->tint) << c.set;
        EXPECT_EQ(c.number, item->shown()->title) << c.set;
        // Foreseen when the layout was set, so the tray could draw it ahead.
        EXPECT_TRUE(std::ranges::count(item->prepared, c.number)) << c.set;
        // Every symbol and tint pair shown must be one of the item's declared faces.
        EXPECT_TRUE(std::ranges::count(StatusItem::faces, std::pair{c.symbol, c.tint})) << c.set;
        // The tooltip is the link problem when there is one, otherwise the keyboard focus's name.
        EXPECT_EQ(app->link().problem().value_or("Keys and mouse on " +
                                                 app->status().name(app->focus().router().keys)),
                  item->shown()->tooltip)
            << c.set;
    }
}

TEST_F(AppStatusTest, EqualRefreshesDrawTheItemOnceAndTheBoxFollows) {
    auto app = desk();
    app->gazeFollow().pickerForTest().current = "pc1/x";
    app->focus().routerForTest().gaze = "pc1/x";
    app->status().refresh();
    // The second refresh has the same content, so it must not draw again.
    app->status().refresh();
    EXPECT_EQ(1u, item->drawn.size());
    const HUDState& box = app->status().hud().state();
    EXPECT_EQ("2 · Wide", box.looking);
    EXPECT_EQ("1 · Left", box.keys);
    // The gaze and the picker are on pc1/x while the keys stay on mac/a.
    EXPECT_TRUE(box.held) << "keyboard focus is not where the user looks";
    // The one agent matches the single entry in connectedForTest.
    EXPECT_EQ(1, box.agents);
}

TEST_F(AppStatusTest, ANoteStaysUntilItsOwnClear) {
    auto app = desk();
    double now = 0;
    std::vector<std::pair<double, std::function<void()>>> clears;
    app->status().noteClock = [&] { return now; };
    // Clears are collected with their due time instead of being scheduled, so the test runs them
    // by hand. The first note is due at 0 plus the delay, the second at 3 plus the delay.
    app->later = [&](double secs, std::function<void()> f) {
        clears.emplace_back(now + secs, std::move(f));
    };
    app->status().note("first");
    now = 3;
    app->status().note("second");
    ASSERT_EQ(2u, clears.size());
    now = clears[0].first;
    clears[0].second();
    // The first note's clear runs at its own due time, but the newer note is due later, so it
    // stays.
    EXPECT_EQ("second", app->status().hud().note()) << "the newer note is still due";
    now = clears[1].first;
    clears[1].second();
    EXPECT_FALSE(app->status().hud().note());
}

TEST_F(AppStatusTest, TheMenuRunsTheApplicationsOperations) {
    auto app = desk();
    app->status().buildMenu();
    StatusMenu& m = *app->status().menu();
    // The header and the setup item are filled when the menu is about to show.
    emit m.menu.aboutToShow();
    EXPECT_EQ("Keys and mouse on 1 · Left", app->status().menuModel().header().title);
    EXPECT_EQ("Setup: Home", m.setupItem->text().toStdString());

    // Finds an action by its full text, including the tab and shortcut. It returns null when no
    // action matches, which would crash the trigger that follows.
    auto item = [&m](QMenu& menu, const std::string& text) -> QAction* {
        for (QAction* a : menu.actions()) {
            if (a->text().toStdString() == text) {
                return a;
            }
        }
        return nullptr;
    };
    item(m.menu, "Lock to this screen\tSuper+Alt+L")->trigger();
    EXPECT_EQ("mac/a", app->focus().router().locked);
    EXPECT_TRUE(m.toggles[0].first->isChecked());
    // Unstick clears the lock and also unchecks the lock toggle.
    item(m.menu, "Unstick keys and mouse")->trigger();
    EXPECT_FALSE(app->focus().router().locked);
    EXPECT_FALSE(m.toggles[0].first->isChecked());
    EXPECT_EQ("Keys and mouse released everywhere.", app->status().hud().note());

    // The jump menu gets its entries only on aboutToShow.
    emit m.jumpMenu.aboutToShow();
    item(m.jumpMenu, "2 · PC pc1 · Wide\tSuper+Alt+2")->trigger();
    EXPECT_EQ("pc1/x", app->focus().router().keys);

    // A header button does its work after the menu has closed, on a later turn.
    app->status().menuModel().onPause();
    // Still following straight after the call, since the work waits for the event loop.
    EXPECT_TRUE(app->gazeFollow().followEyes());
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->gazeFollow().followEyes());
    EXPECT_EQ("Paused: looking doesn't switch", app->status().menuModel().header().detail);
}

} // namespace

TEST_F(AppStatusTest, WithoutATrayTheStatusBoxStaysAndItsClickOpensTheMenu) {
    // Each pass builds its own App, since the tray flag is read when the status item is set up.
    for (bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "a tray" : "no tray");
        Platform p = simPlatform();
        auto* recording = new RecordingStatusItem;
        recording->tray = tray;
        p.statusItem.reset(recording);
        auto app = make({"--no-camera"}, std::move(p)); // the preference leaves the box off
        app->status().buildMenu();
        app->status().showPanel();
        // The explanatory log line appears only in the no-tray pass.
        EXPECT_EQ(!tray, wasLogged("no tray: the menu opens from a click on the status box"));
        ASSERT_EQ(!tray, app->status().madePanel() && app->status().madePanel()->isVisible());
        if (!tray) {
            // A left click inside the box's content opens the menu. The menu is hidden again
            // afterwards.
            QTest::mouseClick(app->status().madePanel()->content(), Qt::LeftButton, {},
                              QPoint(20, 20));
            EXPECT_TRUE(app->status().menu()->menu.isVisible());
            app->status().menu()->menu.hide();
        }
    }
}

namespace {

// Collects each desktop notification into the caller's vector, which must outlive the App.
struct Shown : Notifications {
    std::vector<std::string>& texts;
    explicit Shown(std::vector<std::string>& t) : texts(t) {}
    void show(const std::string& text) override { texts.push_back(text); }
};

} // namespace

// With a tray and the box switched off (the defaults) a note still reaches the desk: the box
// comes up for it and goes with it. A fault's note is a problem, drawn as one, and reaches the
// desktop's notifications too.
TEST_F(AppStatusTest, ANoteShowsOnTheDeskWhateverTheBoxsSetting) {
    // Only problem notes also go to the desktop notifications. Once cleared, the box stays visible
    // only if it is switched on or there is no tray.
    struct Case {
        bool tray, boxOn;
        std::function<void(App&)> act;
        const char* note;
        NoteKind kind;
    } cases[] = {
        {true, false, [](App& a) { a.focus().jumpTo(3); }, "Screen 3 (PC pc2) isn't connected.",
         NoteKind::problem},
        {true, true, [](App& a) { a.link().hubForTest(); },
         "The PC keys can't be read, so no PC can log in this run. The log says why.",
         NoteKind::problem},
        {true, false, [](App& a) { a.settings().resetDefaults(); },
         "Settings are back to their defaults.", NoteKind::news},
        {false, false, [](App& a) { a.settings().resetDefaults(); },
         "Settings are back to their defaults.", NoteKind::news},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        Platform p = simPlatform();
        // Failing secret reads make hubForTest's key read fail, which brings the PC-keys note.
        static_cast<MemorySecretStore*>(p.secrets.get())->failReads = true;
        auto* recording = new RecordingStatusItem;
        recording->tray = c.tray;
        p.statusItem.reset(recording);
        std::vector<std::string> notified;
        p.notifications = std::make_unique<Shown>(notified);
        auto app = make({"--no-camera"}, std::move(p)); // outside simulation: the box shows
        app->prefs.set(PrefKey::panel, c.boxOn);
        std::vector<std::function<void()>> clears;
        // The delays are ignored, so each clear runs only when the loop below calls it.
        app->later = [&](double, std::function<void()> f) { clears.push_back(std::move(f)); };
        Layout l;
        l.screens = {screen("mac/a", 1), screen("pc1/x", 2, "pc1"), screen("pc2/y", 3, "pc2")};
        app->deskKeeper().setLayout(l);
        app->status().buildMenu();
        app->status().showPanel();
        c.act(*app);
        // Some notes arrive asynchronously, so the test waits for one.
        ASSERT_TRUE(test::until([&] { return app->status().hud().note().has_value(); }, 3000));
        EXPECT_EQ(app->status().hud().note(), c.note);
        EXPECT_EQ(app->status().hud().noteKind(), c.kind);
        EXPECT_EQ(notified.size(), c.kind == NoteKind::problem ? 1u : 0u);
        ASSERT_TRUE(app->status().madePanel());
        EXPECT_TRUE(app->status().madePanel()->isVisible());
        // With the clock far ahead, every collected clear finds its note expired.
        app->status().noteClock = [] { return 1e9; }; // the note's time is up
        for (auto& clear : clears) {
            clear();
        }
        EXPECT_FALSE(app->status().hud().note());
        EXPECT_EQ(app->status().madePanel()->isVisible(), c.boxOn || !c.tray);
    }
}
