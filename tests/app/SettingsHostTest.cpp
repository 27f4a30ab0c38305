// The settings window built on its own over the parts below it (an application's) and fake
// services: it answers the status menu and the link itself, and what it asks of the guide goes
// out as its signals.
#include "ViewParts.h"

#include "app/SettingsHost.h"
#include "windows/SettingsModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace helm {
namespace {

// Each test gets an application's parts, fake services and the single asked list that both the
// services and the host's signals append to.
struct SettingsHostTest : ::testing::Test, test::ViewParts {

    // Builds a new host over the application's parts on every call, so each case starts with no
    // window and with the tab and live look line as they are at launch.
    std::unique_ptr<SettingsHost> settings() {
        auto s = std::make_unique<SettingsHost>(services, app->prefs, platform, app->deskKeeper(),
                                                app->link(), app->focus(), app->jumps(),
                                                app->camera(), app->gazeFollow(), app->runs(),
                                                app->recording(), app->status(), true);
        s->setUp(); // as at launch
        QObject::connect(s.get(), &SettingsHost::addPCAsked, say("add pc"));
        // The flag picks between two distinct entries, so the quick and precise calibrations can
        // be told apart in one list.
        QObject::connect(s.get(), &SettingsHost::calibrateAsked, [this](bool precise) {
            asked.push_back(precise ? "calibrate precise" : "calibrate");
        });
        return s;
    }
};

TEST_F(SettingsHostTest, AnswersTheMenuAndTheLinkAndAsksTheGuide) {
    struct Case {
        const char* name;
        // Besides the window check, a case is also judged by what it appended to asked.
        std::function<bool(SettingsHost&, App&)> act; // true when the window is as it should be
        std::vector<std::string> asked;
    };
    // A host whose window was never built counts as not shown, so the closed cases need no window
    // at all.
    auto shown = [](SettingsHost& s) { return s.window() && s.window()->isVisible(); };
    const std::vector<Case> cases = {
        {"Add a PC", [](SettingsHost& s, App&) { return s.model().onAddPC(), true; }, {"add pc"}},
        {"Calibrate closes the window",
         [shown](SettingsHost& s, App&) {
             // The window is opened first, so "not shown" afterwards proves calibrate closed it
             // rather than that it never opened.
             s.open();
             s.model().onCalibrate();
             return !shown(s);
         },
         {"calibrate"}},
        {"Precise calibration",
         [](SettingsHost& s, App&) { return s.model().onPrecise(), true; },
         {"calibrate precise"}},
        {"the menu's Manage setups",
         [shown](SettingsHost& s, App& app) {
             // The status view's signal alone must open the window on the tab it names.
             emit app.status().settingsAsked("setups");
             return shown(s) && s.model().tab() == "setups";
         },
         {}},
        {"the menu's Settings keeps the tab",
         [shown](SettingsHost& s, App& app) {
             // Setting a tab first makes the check meaningful: an empty tab request must leave
             // "setups" as it is rather than fall back to another tab.
             s.model().setTab("setups");
             emit app.status().settingsAsked("");
             return shown(s) && s.model().tab() == "setups";
         },
         {}},
        {"the menu's Reset",
         [](SettingsHost&, App& app) {
             // The panel is set on first, so finding it off afterwards shows the reset reached the
             // preferences; the note is expected in asked.
             app.prefs.set(PrefKey::panel, true);
             emit app.status().resetAsked();
             return !app.prefs.panel();
         },
         {"note Settings are back to their defaults."}},
        // The live look line is written only by the refresh of a shown window.
        {"the keys are in while it shows",
         [](SettingsHost& s, App& app) {
             // This and the next case differ only in whether the window is open. The "stale"
             // marker shows whether a refresh rewrote the live look line.
             s.open();
             s.model().setLiveLook("stale");
             emit app.link().keysIn();
             return s.model().liveLook() != "stale";
         },
         {}},
        {"the keys are in while it is closed",
         [](SettingsHost& s, App& app) {
             // Never opened, so the same signal must leave the marker untouched.
             s.model().setLiveLook("stale");
             emit app.link().keysIn();
             return s.model().liveLook() == "stale";
         },
         {}},
        {"the status refreshed while it shows",
         [](SettingsHost& s, App& app) {
             // A status refresh, not a link signal, must also rewrite the line of a shown window.
             s.open();
             s.model().setLiveLook("stale");
             app.status().refresh();
             return s.model().liveLook() != "stale";
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = settings();
        // Cleared after settings(), so anything the host asks while it is being set up is not
        // counted against the case.
        asked.clear();
        EXPECT_TRUE(c.act(*s, *app));
        EXPECT_EQ(c.asked, asked);
    }
}

} // namespace
} // namespace helm
