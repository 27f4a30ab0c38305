// The guide built on its own over the parts below it (an application's) and the simulated
// platform: it hears the link's pairing news itself, and what it has for the settings goes out
// as its signals.
#include "ViewParts.h"

#include "app/GuideHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace helm {
namespace {

struct GuideHostTest : ::testing::Test, test::ViewParts {

    // Builds a fresh guide over the application's parts on each call, with false as the last
    // argument. Its two signals go into asked: settingsAsked as "settings", and a pair note as
    // "note " plus its text, or "note -" when the note is cleared (nullopt).
    std::unique_ptr<GuideHost> guide() {
        auto g = std::make_unique<GuideHost>(defaults, platform, app->voice, app->overlays,
                                             app->deskKeeper(), app->link(), app->camera(),
                                             app->gazeFollow(), app->input(), app->runs(), false);
        // The recorders are connected after setUp, so nothing setUp emits is recorded.
        g->setUp(); // as at launch
        QObject::connect(g.get(), &GuideHost::settingsAsked, say("settings"));
        QObject::connect(g.get(), &GuideHost::pairNote,
                         [this](const std::optional<std::string>& text) {
                             asked.push_back("note " + text.value_or("-"));
                         });
        return g;
    }
};

TEST_F(GuideHostTest, HearsThePairingNewsAndTellsTheSettings) {
    // Each case acts on a new guide. It checks both the guide's state, through act's result, and
    // the exact signals recorded, in order.
    struct Case {
        const char* name;
        std::function<bool(GuideHost&, PcLink&)> act; // true when the guide is as it should be
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"a PC left before the end",
         [](GuideHost& g, PcLink& link) {
             // The expected note shows the name "büro-pc" rendered as "BÜRO PC".
             emit link.pairLeft("büro-pc");
             return g.model().pairNote().has_value();
         },
         {"note BÜRO PC left before pairing finished. Press Add a PC… to pair it again."}},
        {"paired",
         [](GuideHost& g, PcLink& link) {
             // A note is set first, so the pairing can be seen to clear it. The clearing is
             // emitted as nullopt and recorded as "note -".
             g.model().setPairNote("left before");
             emit link.paired("pc");
             return !g.model().pairNote();
         },
         {"note -"}},
        {"a code to compare opens the connect page",
         [](GuideHost& g, PcLink& link) {
             // A code to compare moves the model to step 3 and opens the window. It also clears
             // the note, hence "note -".
             emit link.pairConfirm("pc", std::string("123 456"));
             return g.model().pairCheck() && g.window() && g.model().step() == 3;
         },
         {"note -"}},
        {"the wait is over",
         [](GuideHost& g, PcLink& link) {
             g.model().setPairCheck(OnboardingModel::PairCheck{"PC", "123 456"});
             // A confirmation of nullopt drops the pending check. No note was set, so no signal is
             // recorded.
             emit link.pairConfirm("pc", std::nullopt);
             return !g.model().pairCheck();
         },
         {}},
        {"its code spent by a pairing is replaced",
         [](GuideHost& g, PcLink& link) {
             // The code is copied before the emit, so the replacement can be compared against it.
             const std::string code = g.model().code();
             emit link.codeSpent(code, true);
             return !g.model().code().empty() && g.model().code() != code;
         },
         {}},
        {"its code spent by wrong tries is gone",
         [](GuideHost& g, PcLink& link) {
             // A code spent by wrong tries (false) is left empty, while a code spent by a pairing
             // (true) gets a new non-empty one.
             emit link.codeSpent(g.model().code(), false);
             return g.model().code().empty();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = guide();
        // Cleared after guide(), so only the signals caused by act are compared.
        asked.clear();
        EXPECT_TRUE(c.act(*g, app->link()));
        EXPECT_EQ(c.asked, asked);
    }
}

// Another start shows the guide until it has been walked through, then the settings.
TEST_F(GuideHostTest, AnotherStartAsksForTheSettingsOnceOnboarded) {
    for (bool onboarded : {false, true}) {
        SCOPED_TRACE(onboarded);
        // The default is set before guide(), so each new guide reads it at construction.
        defaults.set("onboarded", onboarded);
        auto g = guide();
        asked.clear();
        // The returned name says what was shown. "guide" opens a window and emits nothing;
        // "settings" emits settingsAsked once and leaves window() null.
        EXPECT_EQ(onboarded ? "settings" : "guide", g->showForAnotherStart());
        EXPECT_EQ(onboarded ? std::vector<std::string>{"settings"} : std::vector<std::string>{},
                  asked);
        EXPECT_EQ(!onboarded, g->window() != nullptr);
    }
}

} // namespace
} // namespace helm
