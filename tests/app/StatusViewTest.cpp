// The status view built on its own over the parts below it (an application's, for their state)
// and fake services: what its menu sends up, what a refresh tells, and the box's preference.
#include "ViewParts.h"

#include "app/StatusView.h"
#include "app/menu/StatusMenu.h"
#include "overlays/panels/StatusPanel.h"
#include "platform/MediaClock.h"
#include "platform/sim/RecordingStatusItem.h"

#include <QAction>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace helm {
namespace {

struct StatusViewTest : ::testing::Test, test::ViewParts {

    std::unique_ptr<StatusView> view(bool simOnly = true) {
        auto v = std::make_unique<StatusView>(services, app->deskKeeper(), platform, app->prefs,
                                              app->link(), app->focus(), app->camera(),
                                              app->gazeFollow(), app->input(), simOnly);
        QObject::connect(v.get(), &StatusView::calibrateAsked, say("calibrate"));
        QObject::connect(v.get(), &StatusView::guideAsked, say("guide"));
        QObject::connect(v.get(), &StatusView::resetAsked, say("reset"));
        QObject::connect(v.get(), &StatusView::refreshed, say("refreshed"));
        QObject::connect(v.get(), &StatusView::settingsAsked,
                         [this](const std::string& tab) { asked.push_back("settings:" + tab); });
        return v;
    }
};

QAction* item(QMenu& menu, const std::string& text) {
    for (QAction* a : menu.actions()) {
        if (a->text().toStdString() == text) {
            return a;
        }
    }
    return nullptr;
}

// What the windows above the status do is theirs: the menu only says what was asked, then
// the status follows.
TEST_F(StatusViewTest, TheMenuAsksTheWindowsAboveThroughItsSignals) {
    struct Case {
        const char* name;
        std::function<void(StatusView&)> act;
        std::vector<std::string> asked;
    };
    auto header = [](void (*press)(MenuModel&)) {
        return [press](StatusView& v) {
            press(v.menuModel());
            QCoreApplication::processEvents(); // a header button's work comes on a later turn
        };
    };
    const std::vector<Case> cases = {
        {"Calibrate", header([](MenuModel& m) { m.onCalibrate(); }), {"calibrate", "refreshed"}},
        {"Settings", header([](MenuModel& m) { m.onSettings(); }), {"settings:", "refreshed"}},
        {"Reset", header([](MenuModel& m) { m.onReset(); }), {"reset", "refreshed"}},
        {"Setup guide",
         [](StatusView& v) { item(v.menu()->menu, "Setup guide\u2026")->trigger(); },
         {"guide", "refreshed"}},
        {"Manage setups",
         [](StatusView& v) { item(v.menu()->setupMenu, "Manage setups\u2026")->trigger(); },
         {"settings:setups", "refreshed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = view();
        v->buildMenu();
        emit v->menu()->setupMenu.aboutToShow(); // filled as it opens
        asked.clear();
        c.act(*v);
        EXPECT_EQ(c.asked, asked);
    }
}

// The previews' "seen" follows the last face at every refresh, and a window showing the live
// state hears of each.
TEST_F(StatusViewTest, ARefreshTellsTheFeedAndTheWindowsAbove) {
    for (const auto& [faceAgo, seen] : {std::pair{0.5, true}, std::pair{3.0, false}}) {
        auto v = view();
        app->gazeFollow().lastFaceAtForTest() = mediaNow() - faceAgo;
        asked.clear();
        v->refresh();
        EXPECT_EQ(seen, app->gazeFollow().feed().seen()) << faceAgo;
        EXPECT_EQ(std::vector<std::string>{"refreshed"}, asked) << faceAgo;
    }
}

// The status box follows its preference by itself, and stops listening when it goes.
TEST_F(StatusViewTest, TheBoxFollowsItsPreferenceWhileTheViewLives) {
    auto* tray = new RecordingStatusItem;
    platform.statusItem.reset(tray);
    auto v = view(false);
    app->prefs.set(PrefKey::panel, true);
    ASSERT_TRUE(v->madePanel());
    EXPECT_TRUE(v->madePanel()->isVisible());
    app->prefs.set(PrefKey::panel, false);
    EXPECT_FALSE(v->madePanel()->isVisible());
    v.reset();
    app->prefs.set(PrefKey::panel, true); // reaches no view that is gone
}

} // namespace
} // namespace helm
