/*
 * Tests how the application reads, stores and refits the screen layout kept under the "layout2"
 * defaults key. Each test builds an App through the fixture's make, with or without the
 * "--test-port" arguments that select simulation mode, and compares what the desk keeper holds
 * with the stored JSON. CountingStorage stands in for the defaults file, so the drag and
 * PC-display tests can count writes and parse the text last written, which holds both "layout2"
 * and "setups". Writes during a drag or a stream of PC display lists are held back, so those tests
 * pump the Qt event loop or call terminate to make the pending write happen.
 */
#include "AppFixture.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <algorithm>
#include <limits>

using namespace helm;

namespace {

struct AppLayoutTest : ::testing::Test, test::AppFixture {};

// Builds a screen of this computer whose id is "mac/" plus the key; display is the display index,
// which the router uses to pick the home screen, the lowest index.
Screen localScreen(const std::string& key, int display, int number) {
    Screen s;
    s.id = "mac/" + key;
    s.number = number;
    s.name = "Panel";
    s.computerName = "This Mac";
    s.display = display;
    return s;
}

// A file that counts its writes.
struct CountingStorage : DefaultsStorage {
    // Both are references to the test's own locals, so the counts and the last text stay readable
    // after the storage is moved into Defaults; those locals must outlive the Defaults object.
    int& saves;
    std::string& text;
    CountingStorage(int& s, std::string& t) : saves(s), text(t) {}
    // Empty text reads as no file at all, a default Loaded, so a fresh test starts with nothing
    // stored; any other text is returned as read with Status::ok.
    Loaded load() override { return text.empty() ? Loaded{} : Loaded{Status::ok, text, {}}; }
    // Every call counts, identical text included, and none fails, so saves measures exactly how
    // often the application writes.
    std::optional<WriteFailure> save(const std::string& t) override {
        ++saves;
        text = t;
        return std::nullopt;
    }
    std::optional<std::string> setAside() override { return std::nullopt; }
};

// Screen 1 sits on display 2 and screen 2 on display 0, so the home screen is the second entry,
// "mac/4-5-6", not the first.
Layout twoScreens() {
    Layout l;
    l.screens = {localScreen("1-2-3", 2, 1), localScreen("4-5-6", 0, 2)};
    return l;
}

} // namespace

// The same stored layout is loaded by a normal app but ignored in simulation mode, where the desk
// starts empty and the router's home key is "mac/0" instead.
TEST_F(AppLayoutTest, StoredLayoutIsReadOutsideSimulationOnly) {
    defaults.set("layout2", twoScreens().toJson());
    EXPECT_EQ(twoScreens(), make({})->deskKeeper().layout());
    EXPECT_EQ(Layout(), make({"--test-port", "0"})->deskKeeper().layout());
    // The router starts on the home screen: the lowest display index.
    EXPECT_EQ("mac/4-5-6", make({})->focus().router().keys);
    EXPECT_EQ("mac/0", make({"--test-port", "0"})->focus().router().keys);
}

// Each stored value fails to decode: a string, a number, and an otherwise valid layout without its
// "rightSign" field; every one must give the default Layout, not a partial one.
TEST_F(AppLayoutTest, UnreadableStoredLayoutsGiveTheEmptyDesk) {
    json::Json noRightSign = twoScreens().toJson();
    noRightSign.erase("rightSign");
    for (const json::Json& bad : {json::Json("text"), json::Json(3), noRightSign}) {
        defaults.set("layout2", bad);
        EXPECT_EQ(Layout(), make({})->deskKeeper().layout()) << bad.dump();
    }
}

// Both apps share the fixture's defaults, so the simulated app's empty setLayout must leave the
// layout written by the first app in place.
TEST_F(AppLayoutTest, EveryAssignmentIsStoredExceptInSimulation) {
    auto app = make({});
    app->deskKeeper().setLayout(twoScreens());
    EXPECT_EQ(twoScreens(), Layout::fromJson(*defaults.value("layout2")));
    EXPECT_EQ("Panel", app->deskKeeper().screen("mac/4-5-6")->name);
    EXPECT_FALSE(app->deskKeeper().screen("mac/none"));

    auto sim = make({"--test-port", "0"});
    sim->deskKeeper().setLayout(Layout());
    EXPECT_EQ(twoScreens(), Layout::fromJson(*defaults.value("layout2")));
}

// A NaN yaw cannot be written as JSON, so the second assignment must be refused and logged with a
// line starting "layout not stored", keeping the earlier copy.
TEST_F(AppLayoutTest, ALayoutThatCannotBeEncodedLeavesTheStoredCopyIntact) {
    auto app = make({});
    app->deskKeeper().setLayout(twoScreens());
    Layout broken = twoScreens();
    broken.screens[0].yaw = std::numeric_limits<double>::quiet_NaN();
    app->deskKeeper().setLayout(broken);
    EXPECT_EQ(twoScreens(), Layout::fromJson(*defaults.value("layout2")));
    // The setups holding the same layout say so on a line of their own.
    std::vector<std::string> lines = logged();
    // The refusal may be followed by the setups' own line, so the search covers the last two log
    // lines; rfind at position 0 tests for the prefix.
    EXPECT_NE(lines.end(), std::find_if(lines.end() - 2, lines.end(), [](const std::string& l) {
                  return l.rfind("layout not stored", 0) == 0;
              }));
    app->deskKeeper().setLayout(twoScreens()); // the next good assignment is written in full
    EXPECT_EQ(twoScreens(), Layout::fromJson(*defaults.value("layout2")));
}

// Without a calibration record nothing is refitted; with one, a stored mix equal to the
// preference, 0.5, is kept, while a different or absent mix is refitted to 0.5, stored again and
// logged as exactly one "head/eyes mix 0.5" line.
TEST_F(AppLayoutTest, ApplyPrefsRefitsOnlyWhenTheEyeMixChanged) {
    struct Case {
        const char* name;
        bool cal;
        std::optional<double> mix;
        bool refit;
    };
    const Case cases[] = {
        {"no calibration record", false, std::nullopt, false},
        {"same mix", true, 0.5, false},
        {"other mix", true, 0.2, true},
        {"no mix yet", true, std::nullopt, true},
    };
    for (const auto& c : cases) {
        Layout l = twoScreens();
        if (c.cal) {
            l.cal = CalRecord{};
        }
        l.mix = c.mix;
        defaults.set("layout2", l.toJson());
        auto app = make({});
        // Counting after make leaves out the lines the app logs while starting, so only
        // applyPrefs' own lines are compared.
        std::size_t linesBefore = logged().size();
        app->applyPrefs(); // eye mix 0.5 by default
        EXPECT_EQ(c.refit ? std::optional<double>(0.5) : c.mix, app->deskKeeper().layout().mix)
            << c.name;
        EXPECT_EQ(app->deskKeeper().layout(), Layout::fromJson(*defaults.value("layout2")))
            << c.name;
        std::vector<std::string> lines = logged();
        EXPECT_EQ(c.refit ? linesBefore + 1 : linesBefore, lines.size()) << c.name;
        if (c.refit) {
            EXPECT_EQ("head/eyes mix 0.5", lines.back());
        }
    }
}

TEST_F(AppLayoutTest, ApplyPrefsSetsThePickersSettleTime) {
    auto app = make({});
    app->prefs.set(PrefKey::speed, 2);
    EXPECT_EQ(0.2, app->gazeFollow().picker().settle);
}

// Every step of a drag changes the desk; the file is written a few times a second, on release
// and at quit, never at every step.
TEST_F(AppLayoutTest, ADragStoresTheDeskAFewTimesASecondAndWhenItEnds) {
    // The App is built directly, not through make, so that it writes through the counting storage.
    int saves = 0;
    std::string file;
    Defaults stored(std::make_unique<CountingStorage>(saves, file), nullptr);
    App app(CommandLine({"helmvantor"}), stored, simPlatform());
    app.deskKeeper().setLayout(twoScreens());
    DeskModel& desk = app.deskKeeper().model();
    // One edit per whole degree, both ends included: drag(1, 30) makes 30 edits.
    auto drag = [&](int from, int to) {
        for (int yaw = from; yaw <= to; ++yaw) {
            desk.editScreen("mac/1-2-3", [&](Screen& s) { s.yaw = yaw; });
        }
    };
    // Besides returning screen 0's yaw, checks that "layout2" and the first setup's layout were
    // written identically in the same document.
    auto storedYaw = [&](const json::Json& doc) {
        EXPECT_EQ(doc["layout2"], Setups::fromJson(doc["setups"]).list[0].layout.toJson());
        return Layout::fromJson(doc["layout2"]).screens[0].yaw;
    };
    int before = saves;
    // During the drag the 30 edits change the layout in memory at once but write nothing; the loop
    // then runs events for at most a second until the held-back write lands, which must be one
    // write holding yaw 30.
    desk.onDragging(true);
    drag(1, 30);
    EXPECT_EQ(before, saves);
    EXPECT_EQ(30, app.deskKeeper().layout().screens[0].yaw);
    QDeadlineTimer second(1000);
    while (saves == before && !second.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(before + 1, saves) << "both keys in one write, within a second";
    EXPECT_EQ(30, storedYaw(json::parse(file)));

    drag(31, 40);
    // terminate writes the edits still pending (yaw 40), ending the drag writes again (yaw 45),
    // and an edit outside a drag writes immediately, four writes in all.
    app.terminate();
    EXPECT_EQ(before + 2, saves);
    EXPECT_EQ(40, storedYaw(json::parse(file)));
    drag(41, 45);
    desk.onDragging(false);
    EXPECT_EQ(before + 3, saves);
    EXPECT_EQ(45, storedYaw(json::parse(file)));
    drag(46, 46); // a single edit outside a drag is stored at once
    EXPECT_EQ(before + 4, saves);
}

// A PC may send its display list again and again: the file is written when the merged layout
// changed, a few times a second at most, and the last change at quit at the latest.
TEST_F(AppLayoutTest, APCsDisplayListsAreStoredOnlyWhenTheyChangeTheDesk) {
    // Places display index i at x = i * 1920, 1920 by 1080, under the given key.
    auto pcDisplay = [](const std::string& key, int index) {
        DisplayInfo d = test::display(index, index * 1920.0, 1920, 1080);
        d.key = key;
        return d;
    };
    const std::vector<DisplayInfo> lists[] = {{pcDisplay("1-1-1", 0)},
                                              {pcDisplay("1-1-1", 0), pcDisplay("2-2-2", 1)}};
    // With one list, 1000 identical merges change the desk only once, so at most one write;
    // alternating two lists changes it every merge, and the hold-back must keep the tight loop to
    // five writes at most. The last merge, i = 999, uses lists[999 % kinds], so with two kinds the
    // desk holds 2 + 2 screens.
    for (int kinds : {1, 2}) { // the same list, or two in turn
        SCOPED_TRACE(kinds);
        int saves = 0;
        std::string file;
        Defaults stored(std::make_unique<CountingStorage>(saves, file), nullptr);
        App app(CommandLine({"helmvantor"}), stored, simPlatform());
        app.deskKeeper().setLayout(twoScreens());
        const int before = saves;
        for (int i = 0; i < 1000; ++i) {
            app.deskKeeper().mergePCDisplays("pc1", "PC", lists[i % kinds]);
        }
        EXPECT_LE(saves - before, kinds == 1 ? 1 : 5);
        app.terminate();
        EXPECT_EQ(Layout::fromJson(json::parse(file)["layout2"]), app.deskKeeper().layout());
        EXPECT_EQ(app.deskKeeper().layout().screens.size(), 2u + lists[999 % kinds].size());
    }
}
