/*
 * Drives SettingsView through the shared Fixture. It covers the sidebar and its tabs, the rows
 * each page lists, how stored preferences show without being written back, and how store changes
 * and clicks reach each other. It also covers the camera, jump, setups and computers pages. Most
 * cases build a fresh Fixture, so the write count starts at zero and a page reflects only what
 * that case stored. Model callbacks such as onTab, onRename and onRenameSetup stand in for the
 * application and record what the view asks for.
 */
#include "windows/SettingsView.h"

#include "DeskSample.h"
#include "SettingsFixture.h"
#include "desk/Defaults.h"
#include "platform/Paths.h"
#include "windows/ComputerRow.h"
#include "windows/ComputersPage.h"
#include "windows/JumpGallery.h"
#include "windows/JumpPage.h"
#include "windows/Segmented.h"
#include "windows/SettingsKit.h"
#include "windows/SettingsPage.h"
#include "windows/SettingsRow.h"
#include "windows/SetupRow.h"
#include "windows/SetupsPage.h"
#include "windows/SidebarRow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace helm {
namespace {

using test::Fixture;

TEST(SettingsView, SidebarTabsAndAnUnknownTab) {
    Fixture f;
    std::vector<std::string> tabs;
    f.model.onTab = [&](const std::string& t) { tabs.push_back(t); };
    f.open("general");
    std::vector<std::string> titles;
    for (SidebarRow* r : f.view->sidebar()) {
        titles.push_back(r->text().toStdString());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"General", "Switching", "Head and eyes",
                                                "Mouse jump", "Camera & privacy", "Clipboard",
                                                "Shortcuts", "Computers", "Setups"}));
    // Clears what opening the page reported, so only the clicks are counted; clicking the tab that
    // is already open still reports it.
    tabs.clear();
    QTest::mouseClick(f.view->sidebar()[0], Qt::LeftButton); // the open tab, again
    QTest::mouseClick(f.view->sidebar()[8], Qt::LeftButton);
    EXPECT_EQ(tabs, (std::vector<std::string>{"general", "setups"}));
    EXPECT_EQ(f.view->heading(), "Setups");

    // An unknown tab leaves no heading and no page, and no sidebar row stays selected.
    f.model.setTab("nonsense");
    EXPECT_EQ(f.view->heading(), "");
    EXPECT_EQ(f.view->page(), nullptr);
    for (SidebarRow* r : f.view->sidebar()) {
        EXPECT_FALSE(r->selected()) << r->id();
    }
}

TEST(SettingsView, EachPagesRows) {
    const std::string shortcut = "Never sent to the other computer.";
    struct Case {
        const char* tab;
        std::vector<std::string> rows;
    };
    // The tracking, jump and setups tabs list no row titles; the later tests check their contents
    // through other controls.
    const Case cases[] = {
        {"general",
         {"Start Helmvantor when you log in", "Floating panel", "Sounds", "Spoken instructions",
          "Reset to defaults"}},
        {"switching",
         {"How quickly it switches", "Use every computer's keyboard and mouse",
          "Mouse jumps to the monitor", "Mouse speed on your PCs", "Mouse-to-edge backup"}},
        {"tracking", {}},
        {"jump", {}},
        {"camera",
         {"Record a test session", "Camera turns off when you leave", "Pause the camera"}},
        {"clipboard", {"Text", "Pictures", "Files", "Files from your PCs go to"}},
        {"shortcuts", {"Lock to the screen you're on", "Camera on or off", "Jump to screen 1–9"}},
        {"computers", {"Only connect over Tailscale", "Start over with a new secret"}},
        {"setups", {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.open(c.tab);
        EXPECT_EQ(f.titles(), c.rows) << c.tab;
        // Opening a page reads the store but must not write to it.
        EXPECT_EQ(f.writes, 0) << c.tab << ": opening a page writes nothing";
    }
    Fixture f;
    f.open("shortcuts");
    // The shortcuts page spells out the numbered jump range as one text.
    EXPECT_TRUE(f.reads("Super+Alt+1 … Super+Alt+9"));
}

TEST(SettingsView, StoredValuesShownAsTheyAreWithoutWrites) {
    struct Case {
        const char* name;
        const char* tab;
        std::function<void(Prefs&)> set;
        std::function<void(Fixture&)> check;
    };
    // Index of the selected segment in the page's first Segmented control, or -1 when the stored
    // value matches none of its choices.
    auto segment = [](Fixture& f) { return f.all<Segmented>().front()->selected(); };
    const Case cases[] = {
        {"speed 7 selects no segment", "switching", [](Prefs& p) { p.set(PrefKey::speed, 7); },
         [&](Fixture& f) { EXPECT_EQ(segment(f), -1); }},
        {"speed 2 is Steady", "switching", [](Prefs& p) { p.set(PrefKey::speed, 2); },
         [&](Fixture& f) { EXPECT_EQ(segment(f), 2); }},
        {"mouse speed help", "switching", [](Prefs& p) { p.set(PrefKey::pcPointer, 2.0); },
         [](Fixture& f) {
             EXPECT_EQ(f.view->page()->rows()[3]->help().toStdString(),
                       "2.0× this computer's speed. Windows adds its own acceleration, so match "
                       "it here.");
             // The slider holds the multiplier in tenths, so 2.0 reads as 20.
             EXPECT_EQ(f.all<QSlider>().front()->value(), 20);
         }},
        {"a mix of 0.33 stays", "tracking", [](Prefs& p) { p.set(PrefKey::eyeMix, 0.33); },
         [&](Fixture& f) {
             // 0.33 lies between the choices, so no segment is selected and the label shows 33% as
             // stored.
             EXPECT_EQ(segment(f), -1);
             EXPECT_TRUE(f.reads("33%"));
         }},
        {"a mix of 0.5 is head and eyes", "tracking", [](Prefs& p) { p.set(PrefKey::eyeMix, 0.5); },
         [&](Fixture& f) {
             // 0.5 matches segment 1 exactly.
             EXPECT_EQ(segment(f), 1);
             EXPECT_TRUE(f.reads("50%"));
         }},
        {"percent never rounds up", "tracking", [](Prefs& p) { p.set(PrefKey::eyeMix, 0.2999); },
         [](Fixture& f) { EXPECT_TRUE(f.reads("29%")); }},
        {"a mix of 0.55 selects no segment", "tracking",
         [](Prefs& p) { p.set(PrefKey::eyeMix, 0.55); },
         [&](Fixture& f) {
             // 0.55 is off every choice too: no segment, and 55% shown.
             EXPECT_EQ(segment(f), -1);
             EXPECT_TRUE(f.reads("55%"));
         }},
    };
    // The value is set before the page exists, and the count is zeroed after that, so any write
    // counted afterwards came from the page.
    for (const Case& c : cases) {
        Fixture f;
        c.set(f.prefs);
        f.writes = 0;
        f.open(c.tab);
        c.check(f);
        EXPECT_EQ(f.writes, 0) << c.name;
    }
}

TEST(SettingsView, AChangeInTheStoreShowsAtOnceWithoutAWrite) {
    Fixture f;
    f.open("general");
    // The second general row is the floating panel's switch.
    auto* panel = dynamic_cast<SettingsSwitch*>(f.view->page()->rows()[1]->control());
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isChecked());
    f.prefs.set(PrefKey::panel, true); // from elsewhere, as a reset would
    EXPECT_TRUE(panel->isChecked());
    // The store's own set is the single write; the switch following it adds none.
    EXPECT_EQ(f.writes, 1);
    QTest::mouseClick(panel, Qt::LeftButton); // the user: one write
    // A click flips the stored value, which makes the second write.
    EXPECT_FALSE(f.prefs.panel());
    EXPECT_EQ(f.writes, 2);
}

TEST(SettingsView, LoginMessageShowsOnlyWhenPresent) {
    Fixture f;
    f.open("general");
    EXPECT_FALSE(f.reads("The desktop didn't allow it: no login items here"));
    // With no message to show, the general page has exactly its five titled rows.
    EXPECT_EQ(f.titles().size(), 5u);
    // Without an autostart every change is refused and the switch stays off.
    auto* login = dynamic_cast<SettingsSwitch*>(f.view->page()->rows()[0]->control());
    // The fixture's model has no autostart item, so the click is refused, the switch stays off and
    // the reason appears.
    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_FALSE(login->isChecked());
    EXPECT_TRUE(f.reads("The desktop didn't allow it: no login items here"));
}

TEST(SettingsView, CameraPageHeadLine) {
    struct Case {
        std::optional<Angle> angle;
        const char* want;
    };
    // Each value is rounded to whole degrees and shown with a direction. The first value's sign
    // picks right or left and the second's up or down, so -12.4 reads 12° left and 3.6 reads 4°
    // up. With no angle the line reads "No face seen".
    const Case cases[] = {
        {Angle{0, 0}, "Head 0° right, 0° up"},
        {Angle{-12.4, 3.6}, "Head 12° left, 4° up"},
        {Angle{20, -7}, "Head 20° right, 7° down"},
        {std::nullopt, "No face seen"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.model.setAngle(c.angle);
        f.open("camera");
        EXPECT_TRUE(f.reads(c.want)) << c.want;
    }
}

TEST(SettingsView, JumpPageChoices) {
    // Makes n recipes with ids r1, r2, … and names Recipe 1, Recipe 2, ….
    auto recipes = [](int n) {
        std::vector<JumpRecipe> out(n);
        for (int i = 0; i < n; ++i) {
            out[i].id = "r" + std::to_string(i + 1);
            out[i].name = "Recipe " + std::to_string(i + 1);
        }
        return out;
    };
    struct Case {
        const char* name;
        int recipes;
        const char* jumpId;
        bool offEnabled;
        bool tryShown;
        int chosenTiles;
    };
    // Off is disabled only when "off" is stored. Try it shows, and one tile is chosen, only when
    // the stored id names a listed recipe. Unknown ids and an empty list choose nothing.
    const Case cases[] = {
        {"off", 3, "off", false, false, 0},           {"a known recipe", 3, "r2", true, true, 1},
        {"an unknown id", 3, "gone", true, false, 0}, {"no recipes", 0, "glide", true, false, 0},
        {"more than nine", 11, "r11", true, true, 1},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.model.jumps = recipes(c.recipes);
        f.prefs.set(PrefKey::jumpId, c.jumpId);
        auto* page = dynamic_cast<JumpPage*>(f.open("jump"));
        ASSERT_NE(page, nullptr);
        QPushButton *off = nullptr, *tryIt = nullptr;
        // The conditional picks off, tryIt or a throwaway b by the button's text, and the
        // assignment records the button there.
        for (QPushButton* b : f.all<QPushButton>()) {
            (b->text() == "Off" ? off : b->text() == "Try it" ? tryIt : b) = b;
        }
        EXPECT_EQ(off->isEnabled(), c.offEnabled) << c.name;
        EXPECT_EQ(!tryIt->isHidden(), c.tryShown) << c.name;
        const auto& tiles = page->gallery()->tiles();
        EXPECT_EQ(static_cast<int>(tiles.size()), c.recipes) << c.name;
        EXPECT_EQ(
            std::count_if(tiles.begin(), tiles.end(), [](JumpTile* t) { return t->chosen(); }),
            c.chosenTiles)
            << c.name;
        // With more than nine recipes, tile labels pad their number to two digits followed by a
        // tab, so the first reads "01" and the tenth "10".
        if (c.recipes > 9) {
            EXPECT_TRUE(tiles[9]->text().startsWith("10\t")) << c.name;
            EXPECT_TRUE(tiles[0]->text().startsWith("01\t")) << c.name;
        }
    }
    // Column count for a width: 312 fits two columns, 311 falls back to one, and a narrow width
    // still gets one.
    EXPECT_EQ(JumpGallery::columns(100), 1);
    EXPECT_EQ(JumpGallery::columns(312), 2);
    EXPECT_EQ(JumpGallery::columns(311), 1);
}

TEST(SettingsView, SetupRows) {
    struct Case {
        const char* name;
        std::vector<std::string> setups;
        // per row: in use shown, Use shown, trash shown
        std::vector<std::array<bool, 3>> want;
    };
    // The first setup is the one in use: it shows the in-use mark instead of Use. Trash buttons
    // show only when there is more than one setup.
    const Case cases[] = {
        {"only one", {"Home"}, {{true, false, false}}},
        {"two", {"Home", "Work"}, {{true, false, true}, {false, true, true}}},
        {"a repeated name, never merged",
         {"Home", "Work", "Work"},
         {{true, false, true}, {false, true, true}, {false, true, true}}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.model.setSetups(c.setups);
        auto* page = dynamic_cast<SetupsPage*>(f.open("setups"));
        // One row per setup; repeated names each keep their own row.
        ASSERT_EQ(page->setupRows().size(), c.want.size()) << c.name;
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            SetupRow* r = page->setupRows()[i];
            EXPECT_EQ(!r->inUse()->isHidden(), c.want[i][0]) << c.name << i;
            EXPECT_EQ(!r->use()->isHidden(), c.want[i][1]) << c.name << i;
            EXPECT_EQ(!r->trash()->isHidden(), c.want[i][2]) << c.name << i;
            // Each trash tooltip names its own setup.
            EXPECT_EQ(r->trash()->toolTip().toStdString(), "Delete " + c.setups[i]);
        }
    }
    // Return commits the typed name; leaving the field commits nothing.
    Fixture f;
    std::vector<std::pair<std::string, std::string>> renames;
    f.model.onRenameSetup = [&](const std::string& a, const std::string& b) {
        renames.emplace_back(a, b);
    };
    f.model.setSetups({"Home", "Work"});
    auto* page = dynamic_cast<SetupsPage*>(f.open("setups"));
    QLineEdit* field = page->setupRows()[1]->field();
    field->selectAll();
    QTest::keyClicks(field, "Office");
    // Emitting editingFinished directly stands for the field losing focus, and no rename follows.
    emit field->editingFinished();
    EXPECT_TRUE(renames.empty());
    // Return reports the old and the new name together.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(renames, (std::vector<std::pair<std::string, std::string>>{{"Work", "Office"}}));
}

TEST(SettingsView, ComputerRows) {
    Fixture f;
    // Each computer reads id, name, monitor count, online, and whether it is this computer.
    f.model.setComputers({{"mac", "Studio", 2, true, true}, {"desk-pc", "Desk", 1, false, false}});
    f.prefs.set(PrefKey::allowedPCs, std::vector<std::string>{"desk-pc-7", "büro-pc"});
    auto* page = dynamic_cast<ComputersPage*>(f.open("computers"));
    auto rows = page->computerRows();
    ASSERT_EQ(rows.size(), 2u);
    struct Want {
        const char* icon;
        const char* state;
        const char* stateIcon;
        const char* monitors;
        bool forget;
    };
    // The local computer shows a laptop, a filled circle and no forget button. The offline PC
    // shows a pc icon, an empty circle and forget. The count reads "monitor" for one and
    // "monitors" otherwise.
    const Want want[] = {{"laptopcomputer", "This computer", "circle.fill", "2 monitors", false},
                         {"pc", "Offline", "circle", "1 monitor", true}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(rows[i]->icon()->name(), want[i].icon);
        EXPECT_EQ(rows[i]->state()->text(), want[i].state);
        EXPECT_EQ(rows[i]->stateIcon()->name(), want[i].stateIcon);
        EXPECT_EQ(rows[i]->monitors()->text(), want[i].monitors);
        EXPECT_EQ(!rows[i]->forget()->isHidden(), want[i].forget);
    }
    // Rows are fetched afresh on each call because their number changes once the allowed list
    // does.
    auto allowed = [&] { return f.view->page()->rows(); };
    ASSERT_EQ(allowed().size(), 3u);
    EXPECT_EQ(allowed()[1]->help(), "DESK PC 7, BÜRO PC"); // upper-cased by Unicode rules
    // The allowed row's button empties the whole list, and that row goes, leaving two.
    QTest::mouseClick(dynamic_cast<QPushButton*>(allowed()[1]->control()), Qt::LeftButton);
    EXPECT_TRUE(f.prefs.allowedPCs().empty());
    EXPECT_EQ(allowed().size(), 2u);
}

TEST(SettingsView, TheComputersPageSaysWhereTheKeysAreKeptWithoutAKeyring) {
    Fixture f;
    f.open("computers");
    const std::string note = "The keyring can't be used, so the PCs' keys are kept in "
                             "~/.local/share/com.pardwell.pivmor/secrets.json, a file only you "
                             "can read. They move into the keyring once it can be used.";
    // The note appears only after the model is given a secrets file.
    EXPECT_FALSE(f.reads(note));
    f.model.setSecretsFile(paths::home() + "/.local/share/com.pardwell.pivmor/secrets.json");
    EXPECT_TRUE(f.reads(note));
}

TEST(SettingsView, RenamingAComputerKeepsTheFieldAsTyped) {
    Fixture f;
    std::vector<std::string> names;
    // The application stores the name and refreshes the model straight away.
    f.model.onRename = [&](const std::string& id, const std::string& name) {
        names.push_back(name);
        // Replacing the computers from inside the callback is the refresh that must not rebuild
        // the row being typed in.
        f.model.setComputers({{id, name, 1, true, true}});
    };
    f.model.setComputers({{"mac", "Studio", 1, true, true}});
    auto* page = dynamic_cast<ComputersPage*>(f.open("computers"));
    f.view->show();
    f.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.view.get()));
    QLineEdit* field = page->computerRows()[0]->field();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    field->setCursorPosition(3); // Stu|dio
    QTest::keyClicks(field, "xy");
    // Each keystroke reports the whole name at once, without waiting for Return.
    EXPECT_EQ(names, (std::vector<std::string>{"Stuxdio", "Stuxydio"}));
    EXPECT_EQ(page->computerRows()[0]->field(), field) << "the row was made again";
    // The cursor sits after both typed characters, 3 + 2 = 5, and focus survives the refresh.
    EXPECT_EQ(field->cursorPosition(), 5);
    EXPECT_TRUE(field->hasFocus());
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    // An emptied field is passed on as an empty name.
    EXPECT_EQ(names.back(), "");
}

} // namespace
} // namespace helm
