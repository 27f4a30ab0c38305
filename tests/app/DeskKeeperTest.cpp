/*
 * Tests the desk keeper alone: each case builds a keeper over one 1920 × 1080 display with a
 * one-screen layout and a "Work" setup, then applies one change. The keeper's signals are written
 * as words into the same list as the services' notes and refreshes, so the order of both is
 * compared with the expected one.
 */
#include "AppFixture.h"
#include "FakeServices.h"

#include "app/DeskKeeper.h"
#include "platform/sim/FakeDisplaySource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace helm {
namespace {

// A layout with one screen, numbered 1, under the given id.
Layout oneScreen(const std::string& id) {
    Layout l;
    l.screens.resize(1);
    l.screens[0].id = id;
    l.screens[0].number = 1;
    return l;
}

// The keeper alone: what it tells the other parts, and in which order, for each change.
TEST(DeskKeeper, AsksTheOtherPartsInOrder) {
    struct Case {
        const char* name;
        std::function<void(DeskKeeper&)> act;
        std::vector<std::string> asked;
    };
    // The fourth case ends on "merged" after "screens", while merging a PC's displays sends only
    // "screens".
    const std::vector<Case> cases = {
        {"an edit keeps the screen the picker holds",
         [](DeskKeeper& k) { k.model().editScreen("mac/A", [](Screen& s) { s.yaw = 5; }); },
         {"screens", "picker kept"}},
        {"a setup switch ends the run first and starts the picker afresh",
         [](DeskKeeper& k) { k.useSetup("Work", true); },
         {"stop", "screens", "picker none", "note Using your Work setup.", "refresh"}},
        {"a new setup is calibrated after the menu shows it",
         [](DeskKeeper& k) { k.newSetup(); },
         {"refresh", "calibrate"}},
        {"the route follows a merge of the displays",
         [](DeskKeeper& k) { k.syncLocalDisplays(); },
         {"screens", "merged"}},
        {"a PC's monitors change the screens, not this computer's route",
         [](DeskKeeper& k) { k.mergePCDisplays("pc1", "pc1", {test::display(0, 0, 1920, 1080)}); },
         {"screens"}},
    };
    for (const Case& c : cases) {
        test::AppFixture f;
        // One display at the origin, 1920 × 1080, stands for this computer's monitors.
        FakeDisplaySource displays({test::display(0, 0, 1920, 1080)});
        std::vector<std::string> asked;
        test::FakeServices services(&asked);
        DeskKeeper keeper(services, f.defaults, true, &displays);
        auto tell = [&](auto signal, const char* what) {
            QObject::connect(&keeper, signal, [&asked, what] { asked.push_back(what); });
        };
        tell(&DeskKeeper::screensChanged, "screens");
        tell(&DeskKeeper::setupSwitching, "stop");
        tell(&DeskKeeper::setupSwitched, "picker none");
        tell(&DeskKeeper::edited, "picker kept");
        tell(&DeskKeeper::setupAdded, "calibrate");
        tell(&DeskKeeper::displaysMerged, "merged");
        // The layout and the setup are put in place before the list is cleared, so only the case's
        // action is compared.
        keeper.setLayout(oneScreen("mac/A"));
        keeper.setups().list.push_back({"Work", oneScreen("mac/B")});
        asked.clear();
        c.act(keeper);
        EXPECT_EQ(c.asked, asked) << c.name;
    }
}

} // namespace
} // namespace helm
