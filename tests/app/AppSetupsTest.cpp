/*
 * Tests for how the desk keeper manages named setups: switching to the setup that holds a newly
 * connected PC, starting a new setup for unknown monitors, writing desk edits through to storage,
 * recovering from stored values it cannot read, and refusing renames and deletes that do not
 * apply. Each test writes setups and a working layout into the shared defaults with store() before
 * start(), so the new App reads them as it is built. start() swaps in a FakeDisplaySource so the
 * test chooses the local displays. Each test then checks the keeper's state, the stored JSON and
 * the log.
 */
#include "AppFixture.h"

#include "platform/sim/FakeDisplaySource.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace helm;

namespace {

DisplayInfo display(const std::string& key, int index) {
    // Displays sit side by side, each 1920 further along than the last (index 1 gives 1920.0), and
    // only index 0 gets true in the last field.
    return {key, "Panel", index, index * 1920.0, 0, 1920, 1080, 600, 340, index == 0};
}

Screen screen(const std::string& id, int number, bool learned = false) {
    Screen s;
    s.id = id;
    s.number = number;
    s.learned = learned;
    // rfind with position 0 is a starts-with test. Any id not under "mac/" gets the text before
    // its first '/' as its computer, so "pc/1" gives "pc".
    if (id.rfind("mac/", 0) != 0) {
        s.computer = id.substr(0, id.find('/'));
    }
    return s;
}

Layout desk(std::vector<Screen> screens) {
    Layout l;
    l.screens = std::move(screens);
    return l;
}

struct AppSetupsTest : ::testing::Test, test::AppFixture {
    // Points into the Platform that the App owns, so it is valid only while the App from the
    // latest start() is alive.
    FakeDisplaySource* source = nullptr;

    // An application outside simulation mode whose displays the test sets by hand.
    std::unique_ptr<App> start(std::vector<DisplayInfo> displays) {
        Platform p = simPlatform();
        auto fake = std::make_unique<FakeDisplaySource>(std::move(displays));
        source = fake.get();
        p.displays = std::move(fake);
        // The command line holds only the program name, and the App reads the same `defaults` that
        // store() wrote.
        return std::make_unique<App>(CommandLine({"helmvantor"}), defaults, std::move(p));
    }

    // Both keys are overwritten on each call, so the looping tests can call it again for every
    // case.
    void store(const Setups& s, const Layout& working) {
        defaults.set("setups", s.toJson());
        defaults.set("layout2", working.toJson());
    }

    bool loggedLine(const std::string& line) const {
        std::vector<std::string> lines = logged();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

Setups homeAndWork(const Layout& home, const Layout& work) {
    Setups s;
    s.list = {{"Home", home}, {"Work", work}};
    return s;
}

} // namespace

TEST_F(AppSetupsTest, APcComingOnlineSwitchesToTheSetupHoldingIt) {
    const Layout home = desk({screen("mac/A", 1)});
    const Layout work = desk({screen("mac/A", 1), screen("pc/1", 2)});
    store(homeAndWork(home, work), home);
    auto app = start({display("A", 0)});
    // With no PC online, checkSetup must leave the active setup alone.
    app->deskKeeper().checkSetup();
    EXPECT_EQ("Home", app->deskKeeper().setups().active) << "nobody online: the active setup stays";
    app->link().connectedForTest() = {"pc"};
    // The keeper sees the new PC only when it is handed the link's connected set. Setting the test
    // hook alone would not change what checkSetup sees.
    app->deskKeeper().setConnected(app->link().connected());
    app->deskKeeper().checkSetup();
    EXPECT_EQ("Work", app->deskKeeper().setups().active);
    // Work holds screen "pc/1", whose computer is "pc", so it is the setup that holds the PC that
    // came online.
    EXPECT_EQ(work, app->deskKeeper().layout());
    // Switching must not overwrite the setup it leaves.
    EXPECT_EQ(home, app->deskKeeper().setups().find("Home")->layout);
    EXPECT_TRUE(loggedLine("setup → Work (auto)"));
    // The switch is also persisted, not only held in memory.
    EXPECT_EQ("Work", Setups::fromJson(*defaults.value("setups")).active);
}

TEST_F(AppSetupsTest, UnknownMonitorsStartASetupOnlyForACalibratedDesk) {
    struct Case {
        const char* name;
        bool learned;
        bool oneMonitorTaken;
        std::optional<std::string> started;
    };
    // Only a desk with a learned (calibrated) screen starts a new setup. When "One monitor" is
    // already taken, the case expects the new setup to be named "Work".
    const Case cases[] = {
        {"calibrated desk, one monitor", true, false, "One monitor"},
        {"calibrated desk, one monitor, name taken", true, true, "Work"},
        {"uncalibrated desk", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const Layout home = desk({screen("mac/A", 1, c.learned), screen("mac/B", 2)});
        Setups s;
        s.list = {{"Home", home}};
        if (c.oneMonitorTaken) {
            s.list.push_back({"One monitor", desk({screen("mac/Z", 1)})});
        }
        store(s, home);
        auto app = start({display("C", 0)});
        app->deskKeeper().syncLocalDisplays();
        const Setups& now = app->deskKeeper().setups();
        // Without a new setup, Home stays active.
        EXPECT_EQ(c.started.value_or("Home"), now.active) << c.name;
        // The list grows by exactly one only when a setup was started.
        EXPECT_EQ(s.list.size() + (c.started ? 1 : 0), now.list.size()) << c.name;
        // The merged monitors land in the active setup; a new desk leaves the old one intact.
        ASSERT_EQ(1u, app->deskKeeper().layout().screens.size()) << c.name;
        EXPECT_EQ("mac/C", app->deskKeeper().layout().screens[0].id) << c.name;
        EXPECT_EQ(app->deskKeeper().layout(), now.find(now.active)->layout) << c.name;
        // A started setup leaves Home's old layout untouched. Otherwise Home itself now holds the
        // merged single monitor.
        EXPECT_EQ(c.started ? home : app->deskKeeper().layout(), now.find("Home")->layout)
            << c.name;
        // When nothing starts, the searched line is "new desk → setup " with an empty name, and it
        // must not appear.
        EXPECT_EQ(c.started.has_value(), loggedLine("new desk → setup " + c.started.value_or("")))
            << c.name;
    }
}

TEST_F(AppSetupsTest, ADeskEditReachesTheStoreAndTheActiveSetupAndKeepsThePickersScreen) {
    const Layout home = desk({screen("mac/A", 1)});
    store(homeAndWork(home, desk({})), home);
    auto app = start({display("A", 0)});
    // The picker is pointed at the screen being edited, to show that the edit does not move it.
    app->gazeFollow().restartPicker(std::string("mac/A"));
    // The edit goes through the model, yet the test expects it in the working layout, in "layout2"
    // and in the Home entry of "setups".
    app->deskKeeper().model().editScreen("mac/A", [](Screen& s) { s.yaw = 12; });
    EXPECT_EQ(12, app->deskKeeper().layout().screens[0].yaw);
    EXPECT_EQ(app->deskKeeper().layout(), Layout::fromJson(*defaults.value("layout2")));
    EXPECT_EQ(app->deskKeeper().layout(),
              Setups::fromJson(*defaults.value("setups")).find("Home")->layout);
    EXPECT_EQ("mac/A", app->gazeFollow().picker().current.value_or("-"));
}

TEST_F(AppSetupsTest, AnEmptyDisplayListKeepsTheDeskAndStartsNothing) {
    const Layout home = desk({screen("mac/A", 1, true)});
    store(homeAndWork(home, desk({})), home);
    // No displays at all is not read as "every monitor is gone".
    auto app = start({});
    app->deskKeeper().syncLocalDisplays();
    EXPECT_EQ(home, app->deskKeeper().layout());
    // Home and Work only: no setup was started.
    EXPECT_EQ(2u, app->deskKeeper().setups().list.size());
    EXPECT_EQ("displays: none listed, desk kept", logged().back());
}

TEST_F(AppSetupsTest, AnUnreadableStoredValueIsKeptAsideBeforeTheFirstSave) {
    // Dropping "active" makes the stored setups unreadable as a whole.
    json::Json noActive = homeAndWork(desk({}), desk({})).toJson();
    noActive.erase("active");
    defaults.set("setups", noActive);
    const Layout working = desk({screen("mac/A", 1)});
    defaults.set("layout2", working.toJson());
    auto app = start({display("A", 0)});
    const Setups& s = app->deskKeeper().setups();
    ASSERT_EQ(1u, s.list.size());
    // The app falls back to a single "Home" setup holding the working layout from "layout2".
    EXPECT_EQ((Setups::Setup{"Home", working}), s.list[0]);
    // The raw value is set aside already at start, before any save could replace it.
    EXPECT_EQ(noActive, *defaults.value("setups.unreadable"));
    app->deskKeeper().saveSetups();
    EXPECT_EQ(s, Setups::fromJson(*defaults.value("setups")));
}

TEST_F(AppSetupsTest, SetupsThatCannotBeStoredSayWhy) {
    // With nothing stored, the keeper still has at least one setup to rename.
    auto app = start({});
    // The name's bytes are not valid UTF-8, as the expected log line states.
    app->deskKeeper().setups().list[0].name = "Caf\xC3";
    app->deskKeeper().saveSetups();
    EXPECT_TRUE(loggedLine("setups not stored: text that is not UTF-8"));
    // A save that fails writes nothing, rather than a partial value.
    EXPECT_FALSE(defaults.value("setups"));
}

TEST_F(AppSetupsTest, ADamagedCalibrationRecordLosesOnlyItself) {
    Layout home = desk({screen("mac/A", 1, true)});
    // A one-step calibration record. Emptying "eyes" below leaves its lists out of step with the
    // steps.
    home.cal = CalRecord{{{CalTarget::camera(), "Look at the camera."}}, {{0, 0}}, {{0, 0}}, {}};
    json::Json damaged = home.toJson();
    damaged["cal"]["eyes"] = json::Json::array();
    json::Json setups = homeAndWork(home, home).toJson();
    // Only Work's layout, and the working layout, carry the damage. Home keeps the intact record.
    setups["list"][1]["layout"] = damaged;
    defaults.set("layout2", damaged);
    defaults.set("setups", setups);

    auto app = start({display("A", 0)});
    Layout kept = home;
    kept.cal.reset();
    // Only the calibration record is dropped. The screens survive.
    EXPECT_EQ(kept, app->deskKeeper().layout());
    EXPECT_EQ(home, app->deskKeeper().setups().list[0].layout);
    EXPECT_EQ(kept, app->deskKeeper().setups().list[1].layout);
    const std::string why = "calibration record dropped (\"cal\": lists do not match the steps)";
    EXPECT_TRUE(loggedLine("layout2: " + why + ", kept as layout2.unreadable"));
    EXPECT_TRUE(loggedLine("setups: setup Work: " + why + ", kept as setups.unreadable"));
    EXPECT_EQ(damaged, *defaults.value("layout2.unreadable"));
    // The whole stored setups value is kept aside, not just the damaged entry.
    EXPECT_EQ(setups, *defaults.value("setups.unreadable"));
}

TEST_F(AppSetupsTest, RenameAndDeleteRefuseWhatDoesNotApply) {
    struct Case {
        const char* name;
        std::function<void(App&)> act;
        std::vector<std::string> names;
        std::string active;
    };
    // Every case starts from Home, Work, Work, with a duplicate name. Renames act on the first
    // match only, while a delete removes every match. Trimming cuts tabs, spaces and U+00A0 but
    // keeps a line break. A name made only of blanks (including U+2003) is refused. A rename of
    // the active setup carries the active name with it. The active setup is never deleted.
    const Case cases[] = {
        {"blanks around a new name are cut",
         [](App& a) { a.deskKeeper().renameSetup("Work", "\t Desk\u00A0 "); },
         {"Home", "Desk", "Work"},
         "Home"},
        {"a line break is kept",
         [](App& a) { a.deskKeeper().renameSetup("Work", "Desk\n"); },
         {"Home", "Desk\n", "Work"},
         "Home"},
        {"a name in use is refused",
         [](App& a) { a.deskKeeper().renameSetup("Work", "Home"); },
         {"Home", "Work", "Work"},
         "Home"},
        {"blanks only are refused",
         [](App& a) { a.deskKeeper().renameSetup("Work", " \u2003"); },
         {"Home", "Work", "Work"},
         "Home"},
        {"an unknown setup is refused",
         [](App& a) { a.deskKeeper().renameSetup("Gone", "Desk"); },
         {"Home", "Work", "Work"},
         "Home"},
        {"renaming the active setup moves it",
         [](App& a) { a.deskKeeper().renameSetup("Home", "Den"); },
         {"Den", "Work", "Work"},
         "Den"},
        {"the active setup is not deleted",
         [](App& a) { a.deskKeeper().deleteSetup("Home"); },
         {"Home", "Work", "Work"},
         "Home"},
        {"every setup of a name is deleted",
         [](App& a) { a.deskKeeper().deleteSetup("Work"); },
         {"Home"},
         "Home"},
    };
    for (const Case& c : cases) {
        Setups s = homeAndWork(desk({}), desk({}));
        s.list.push_back({"Work", desk({screen("mac/B", 1)})});
        store(s, desk({}));
        // A fresh App per case, so one case's changes never reach the next.
        auto app = start({});
        c.act(*app);
        std::vector<std::string> names;
        for (const auto& setup : app->deskKeeper().setups().list) {
            names.push_back(setup.name);
        }
        EXPECT_EQ(c.names, names) << c.name;
        EXPECT_EQ(c.active, app->deskKeeper().setups().active) << c.name;
    }
    Setups only;
    only.list = {{"Home", desk({})}, {"Spare", desk({})}};
    only.active = "Spare";
    store(only, desk({}));
    auto app = start({});
    app->deskKeeper().deleteSetup("Home");
    // Spare is active, so only the delete of Home can succeed, and the test checks that one setup
    // remains.
    app->deskKeeper().deleteSetup("Spare");
    EXPECT_EQ(1u, app->deskKeeper().setups().list.size()) << "the only setup stays";
}
