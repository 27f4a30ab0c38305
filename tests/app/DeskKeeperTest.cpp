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

Layout oneScreen(const std::string& id) {
    Layout l;
    l.screens.resize(1);
    l.screens[0].id = id;
    l.screens[0].number = 1;
    return l;
}

// The keeper alone: what it asks of the other parts, and in which order, for each change.
TEST(DeskKeeper, AsksTheOtherPartsInOrder) {
    struct Case {
        const char* name;
        std::function<void(DeskKeeper&)> act;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"an edit keeps the screen the picker holds",
         [](DeskKeeper& k) { k.model().editScreen("mac/A", [](Screen& s) { s.yaw = 5; }); },
         {"picked", "screens", "picker mac/A"}},
        {"a setup switch ends the run first and starts the picker afresh",
         [](DeskKeeper& k) { k.useSetup("Work", true); },
         {"stop", "screens", "picker none", "note Using your Work setup.", "refresh"}},
        {"a new setup is calibrated after the menu shows it",
         [](DeskKeeper& k) { k.newSetup(); },
         {"refresh", "calibrate"}},
        {"the route follows a merge of the displays",
         [](DeskKeeper& k) { k.syncLocalDisplays(); },
         {"screens", "merged"}},
    };
    for (const Case& c : cases) {
        test::AppFixture f;
        FakeDisplaySource displays({test::display(0, 0, 1920, 1080)});
        std::vector<std::string> asked;
        DeskKeeper::Hooks h;
        h.connected = [] { return std::set<std::string>(); };
        h.screensChanged = [&] { asked.push_back("screens"); };
        h.pickedScreen = [&] {
            asked.push_back("picked");
            return std::optional<std::string>("mac/A");
        };
        h.restartPicker = [&](std::optional<std::string> keep) {
            asked.push_back("picker " + keep.value_or("none"));
        };
        h.stopCalibration = [&] { asked.push_back("stop"); };
        h.calibrateNewSetup = [&] { asked.push_back("calibrate"); };
        h.displaysMerged = [&] { asked.push_back("merged"); };
        test::FakeServices services(&asked);
        DeskKeeper keeper(services, f.defaults, true, &displays, h);
        keeper.setLayout(oneScreen("mac/A"));
        keeper.setups().list.push_back({"Work", oneScreen("mac/B")});
        asked.clear();
        c.act(keeper);
        EXPECT_EQ(c.asked, asked) << c.name;
    }
}

} // namespace
} // namespace helm
