/*
 * Tests SettingsModel without a view. computersOf is checked to group a layout's screens into one
 * entry per computer, in the order of each computer's first screen. The changed signal is checked
 * to fire only when a value really differs, while onTab hears every tab assignment. The
 * start-at-login switch is checked to report what a MemoryAutostart actually holds after refused
 * and successful requests.
 */
#include "windows/SettingsModel.h"

#include "DeskSample.h"
#include "desk/Defaults.h"
#include "platform/sim/MemoryAutostart.h"

#include <gtest/gtest.h>

namespace helm {
namespace {

using C = SettingsModel::Computer;

TEST(SettingsModel, ComputersInTheOrderOfTheirFirstScreens) {
    // Makes a screen with the given id and computer, or a local screen when pc is empty; the other
    // arguments to sampleScreen are the same for every screen.
    auto s = [](const char* id, std::optional<std::string> pc) {
        return test::sampleScreen(id, 1, std::move(pc), 0, 0);
    };
    struct Case {
        const char* name;
        std::vector<Screen> screens;
        std::set<std::string> connected;
        std::vector<C> want;
    };
    // Each expected entry reads id, name, screen count, whether it is online and whether it is
    // this computer. The local computer is always online; a PC is online only when it is in
    // connected. In the third case the PC comes first because its screen does, and its two
    // separated screens count together as 2.
    const Case cases[] = {
        {"two here then three of a connected PC",
         {s("m1", {}), s("m2", {}), s("p1", "pc"), s("p2", "pc"), s("p3", "pc")},
         {"pc"},
         {{"mac", "This computer", 2, true, true}, {"pc", "Tower", 3, true, false}}},
        {"the same PC offline",
         {s("m1", {}), s("m2", {}), s("p1", "pc"), s("p2", "pc"), s("p3", "pc")},
         {},
         {{"mac", "This computer", 2, true, true}, {"pc", "Tower", 3, false, false}}},
        {"a PC's screens apart still one entry",
         {s("p1", "pc"), s("m1", {}), s("p2", "pc")},
         {},
         {{"pc", "Tower", 2, false, false}, {"mac", "This computer", 1, true, true}}},
        {"no screens", {}, {"pc"}, {}},
    };
    for (const Case& c : cases) {
        Layout l;
        l.screens = c.screens;
        EXPECT_EQ(SettingsModel::computersOf(l, c.connected), c.want) << c.name;
    }
}

TEST(SettingsModel, ChangedOnlyWhenAValueChangesButEveryTabAssignmentReported) {
    Defaults d;
    Prefs prefs(d);
    SettingsModel m(prefs);
    int changes = 0;
    std::vector<std::string> tabs;
    QObject::connect(&m, &SettingsModel::changed, [&] { ++changes; });
    m.onTab = [&](const std::string& t) { tabs.push_back(t); };

    // All three calls repeat values a fresh model already holds, so none of them counts as a
    // change.
    m.setHealth("Camera on"); // the initial value
    m.setLiveLook("—");
    m.setActiveSetup("Home");
    EXPECT_EQ(changes, 0);
    m.setHealth("Camera off");
    m.setHealth("Camera off");
    EXPECT_EQ(changes, 1);

    m.setTab("general"); // the same tab: reported, not a change
    m.setTab("camera");
    m.setTab("camera");
    EXPECT_EQ(tabs, (std::vector<std::string>{"general", "camera", "camera"}));
    // Only the switch from general to camera was a real change, taking the count from one to two.
    EXPECT_EQ(changes, 2);
}

TEST(SettingsModel, StartAtLoginReadsBackWhatIsInForce) {
    Defaults d;
    Prefs prefs(d);
    struct Case {
        const char* name;
        bool before;
        std::optional<std::string> failure;
        bool ask;
        bool want;
        std::optional<std::string> message;
    };
    const Case cases[] = {
        {"turned on", false, {}, true, true, {}},
        {"turned off", true, {}, false, false, {}},
        {"refused keeps the real state", true, "read-only folder", false, true,
         "The desktop didn't allow it: read-only folder"},
    };
    // Each case uses a fresh MemoryAutostart. A failure set before the request makes the item
    // refuse. The model then shows the item's real state and prefixes the reason with "The desktop
    // didn't allow it: ".
    for (const Case& c : cases) {
        MemoryAutostart item;
        item.on = c.before;
        SettingsModel m(prefs, &item);
        EXPECT_EQ(m.startAtLogin(), c.before) << c.name;
        item.failure = c.failure;
        m.setStartAtLogin(c.ask);
        EXPECT_EQ(m.startAtLogin(), c.want) << c.name;
        EXPECT_EQ(m.loginMessage(), c.message) << c.name;
    }
    // A later success clears the message.
    MemoryAutostart item;
    // A refused request followed by a successful one for the same value leaves the switch on and
    // clears the message.
    SettingsModel m(prefs, &item);
    item.failure = "no";
    m.setStartAtLogin(true);
    item.failure.reset();
    m.setStartAtLogin(true);
    EXPECT_TRUE(m.startAtLogin());
    EXPECT_FALSE(m.loginMessage());
}

} // namespace
} // namespace helm
