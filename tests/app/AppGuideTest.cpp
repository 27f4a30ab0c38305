// The set-up guide wired to the application: pairing offered only on the connect page, the
// calibration stopped when the guide leaves it, the refresh and finishing the guide.
#include "CalFixture.h"
#include "guide/OnboardingView.h"
#include "link/Hub.h"
#include "link/Wire.h"
#include "platform/sim/MemorySecretStore.h"
#include "support/FakeAgent.h"
#include "windows/SettingsModel.h"

#include "app/GuideWindow.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using namespace helm;

namespace {

using AppGuideTest = test::CalFixture;

// Runs the main thread's events until cond holds, for at most 3 s.
template <class F> bool settle(F cond) {
    QElapsedTimer clock;
    clock.start();
    // Each pass handles pending events for up to 10 ms, so queued work reaches the model before
    // cond is checked again; after 3 s the last check's result is returned.
    while (!cond() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

TEST_F(AppGuideTest, ThePairingCodeIsOfferedOnlyWhileTheConnectPageShows) {
    // Port 0 makes the hub pick a free port, which is read back below for the agents.
    auto app = makeCal({"--test-port", "0", "--no-camera"});
    app->launch();
    const std::uint16_t port = app->link().hubForTest().listeningPort();
    ASSERT_NE(port, 0);
    // Each step moves the guide somewhere, then a new agent tries the model's current code;
    // offered is whether the hub must answer confirm.
    struct Step {
        const char* name;
        std::function<void()> act;
        bool offered;
    };
    const Step steps[] = {
        {"before the guide", [] {}, false},
        {"connect page", [&] { app->guide().model().setStep(3); }, true},
        {"keyboard page", [&] { app->guide().model().setStep(2); }, false},
        {"connect page again",
         [&] {
             // Reopens the guide after the keyboard page before going back to the connect page.
             app->guide().open();
             app->guide().model().setStep(3);
         },
         true},
        {"calibration page", [&] { app->guide().model().setStep(4); }, false},
        {"back on connect", [&] { app->guide().model().setStep(3); }, true},
        {"window closed", [&] { app->guide().window()->close(); }, false},
        {"reopened on connect", [&] { app->guide().open(); }, true},
    };
    // Numbers the agents so each attempt comes from a PC with its own name.
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        app->link().hubForTest().names(); // the hub's queue has taken the code
        fake::FakeAgent agent("pc-guide" + std::to_string(++n));
        ASSERT_TRUE(agent.connect(port));
        // The code is tried on every step; only while the connect page shows should the hub take
        // it.
        const std::string code = app->guide().model().code();
        const std::optional<std::string> reply = agent.pairStart(code);
        ASSERT_TRUE(reply);
        EXPECT_EQ(*reply == "confirm", s.offered) << *reply;
        // The pairing, answered at once in simulation, is over before the next step.
        if (s.offered) {
            // Waits for the model to move to a new code and drop the pending check, so the spent
            // code is gone before the next step tries one.
            EXPECT_TRUE(settle([&] {
                return app->guide().model().code() != code && !app->guide().model().pairCheck();
            }));
        }
    }
    app->terminate();
}

TEST_F(AppGuideTest, ACodeSpentByAPairingOrWrongTriesIsNeverShownAgainWhateverTheRoad) {
    struct Road {
        const char* name;
        std::function<void(App&)> after;
    };
    // Four ways of going on after a code is spent; only the first leaves the connect page as it
    // is.
    const Road roads[] = {
        {"the connect page stays", [](App&) {}},
        {"New code", [](App& app) { app.guide().model().onNewCode(); }},
        {"the settings' Add a PC…",
         [](App& app) {
             app.guide().window()->close();
             app.settings().model().onAddPC();
         }},
        {"the guide left and entered again",
         [](App& app) {
             app.guide().model().setStep(2);
             app.guide().model().setStep(3);
         }},
    };
    // Each road is taken twice: after a real pairing spends the code, and after wrong guesses
    // spend it.
    for (const bool paired : {true, false}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) +
                         (paired ? ", after a pairing" : ", after guesses"));
            auto app = makeCal({"--test-port", "0", "--no-camera"}); // pairings confirmed at once
            app->launch();
            const std::uint16_t port = app->link().hubForTest().listeningPort();
            // Asks the guide for a new PC, which gives the model a code to hand to the hub.
            app->guide().addPC();
            app->link().hubForTest().names(); // the hub's queue has taken the code
            const std::string used = app->guide().model().code();
            // A wrong code that surely differs from the used one: the all-ones string when used
            // happens to be all zeros.
            const std::string wrong = used == "000000" ? "111111" : "000000";
            fake::FakeAgent first("pc-one");
            if (paired) {
                ASSERT_TRUE(first.connect(port));
                ASSERT_EQ(first.pairStart(used), "confirm");
                ASSERT_TRUE(first.pairFinish(used));
            }
            // Five wrong tries, each from a fresh agent and each refused with "no wrong"; the
            // settle below expects the code to be gone afterwards.
            for (int i = 0; !paired && i < 5; ++i) {
                fake::FakeAgent guess("pc-guess");
                ASSERT_TRUE(guess.connect(port));
                ASSERT_EQ(guess.pairStart(wrong), "no wrong");
            }
            // After a pairing it also waits for the model's pairing record to be marked done, so
            // the road starts from a finished pairing.
            ASSERT_TRUE(settle([&] {
                const OnboardingModel& m = app->guide().model();
                return m.code() != used && !m.pairCheck() &&
                       (!paired || (m.pairing() && m.pairing()->done));
            }));
            road.after(*app);
            app->link().hubForTest().names();
            // Guessed at, the code is gone until the user asks for another; paired, the page
            // says so until then: none shows, none is open. Otherwise the page offers a fresh
            // code, and the used one is wrong.
            const bool none = std::string(road.name) == "the connect page stays";
            // Only the road that stays on the connect page leaves the model without a code.
            EXPECT_EQ(app->guide().model().code().empty(), none);
            // Tries the spent code and the current one; empty codes are skipped, so on the staying
            // road only the spent code is tried.
            for (const std::string& code : {used, app->guide().model().code()}) {
                if (code.empty())
                    continue;
                fake::FakeAgent next("pc-two");
                ASSERT_TRUE(next.connect(port));
                // With no code open the hub answers "no closed"; otherwise the spent code is wrong
                // and the fresh one pairs.
                EXPECT_EQ(next.pairStart(code), none           ? "no closed"
                                                : code == used ? "no wrong"
                                                               : "confirm")
                    << code;
            }
            app->terminate();
        }
    }
    // No road offered the hub a code it had spent.
    for (const std::string& line : logged())
        EXPECT_EQ(line.find("pairing code already used"), std::string::npos) << line;
}

TEST_F(AppGuideTest, LeavingTheCalibrationPageStopsARun) {
    // Step 4 is the calibration page: staying keeps the run and the model's calibrating flag,
    // while moving to 5 or back to 3 stops both.
    for (int step : {4, 5, 3}) {
        SCOPED_TRACE(step);
        auto app = makeCal();
        app->deskKeeper().setLayout(test::calDesk());
        app->guide().setUp();
        // Started directly, so the test proves that the step change, not anything else, ends it.
        app->runs().startCalibration(std::nullopt, true, false);
        ASSERT_TRUE(app->runs().calibrator());
        app->guide().model().setStep(step);
        EXPECT_EQ(app->runs().calibrator().has_value(), step == 4);
        EXPECT_EQ(app->guide().model().calibrating(), step == 4);
    }
}

TEST_F(AppGuideTest, TheGuidesStopHidesEveryScreenOfConnectedPCs) {
    auto app = makeCal();
    Layout desk;
    desk.screens = {
        test::deskScreen("mac/1-1-1", 1, 0, 0),    test::deskScreen("a/1", 2, 0, 30, "pcA"),
        test::deskScreen("b/1", 3, 0, 60, "pcB"),  test::deskScreen("a/2", 4, 1, 90, "pcA"),
        test::deskScreen("b/2", 5, 1, 120, "pcB"), test::deskScreen("c/1", 6, 0, 150, "pcC")};
    app->deskKeeper().setLayout(desk);
    // Only pcA and pcB count as connected, so pcC's screen gets no line.
    app->link().connectedForTest() = {"pcA", "pcB"};
    app->guide().setUp();
    app->guide().model().onStopLook();
    // One line per screen of a connected PC, in layout order, each ending with the screen's
    // number; this computer's screen and pcC's are absent.
    const std::vector<std::string> hidden = {"pcA o 0 off 2", "pcB o 0 off 3", "pcA o 1 off 4",
                                             "pcB o 1 off 5"};
    std::vector<std::string> twice = hidden; // the run's own stop, then the guide's
    twice.insert(twice.end(), hidden.begin(), hidden.end());
    EXPECT_EQ(pcLines, twice);
}

TEST_F(AppGuideTest, ShowNumbersOnScreensInTheGuideAndTheSettingsShowsThem) {
    for (bool inSettings : {false, true}) {
        auto app = makeCal({"--test-port", "0", "--no-camera"});
        // Replaced so the guide builds a real OnboardingView, whose buttons the loop below can
        // find and click.
        app->guide().makeView = [this](OnboardingModel& m, DeskModel& d) {
            return std::unique_ptr<QWidget>(std::make_unique<OnboardingView>(m, d, defaults));
        };
        app->launch();
        app->deskKeeper().setLayout(test::calDesk());
        app->link().connectedForTest() = {"pc1"};
        app->settings().model().setTab("computers");
        // Both windows are opened with the guide on the calibration page, where its button lives.
        app->guide().model().setStep(4); // the calibration page
        inSettings ? app->settings().open() : app->guide().open();
        QWidget* window = inSettings ? app->settings().window() : app->guide().window();
        const QString button =
            inSettings ? "Show numbers on screens" : "Show the numbers on my screens";
        // Lets the opened window lay out and show, because hidden buttons are skipped when
        // clicking.
        QCoreApplication::processEvents();
        // Log length and PC lines are taken after opening, so only what the click causes is
        // compared.
        const std::size_t before = logged().size();
        pcLines.clear();
        // Clicks every visible button with the label; the expectations hold only if exactly one
        // matches.
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == button && b->isVisible())
                b->click();
        const std::vector<std::string> lines = logged();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + before, lines.end()),
                  (std::vector<std::string>{"target (test mode, not shown): screen 1 number",
                                            "target (test mode, not shown): screen 2 number"}))
            << button.toStdString();
        // The connected PC gets one overlay line for its screen, built by Wire::overlay.
        EXPECT_EQ(pcLines, std::vector<std::string>{"pc1 " + Wire::overlay(0, "id", 3)});
        app->terminate();
    }
}

TEST_F(AppGuideTest, FinishingIsRememberedAndTheNextLaunchLeavesTheGuideClosed) {
    auto first = makeCal();
    first->launch();
    ASSERT_TRUE(first->guide().window());
    EXPECT_TRUE(first->guide().window()->isVisible());
    first->guide().model().onFinish();
    EXPECT_FALSE(first->guide().window()->isVisible());
    // The flag goes to the shared defaults, which the second App reads at launch.
    EXPECT_EQ(defaults.boolean("onboarded"), true);
    first->terminate();
    // The first App is destroyed before the second is made, so only one App is alive at the second
    // launch.
    first.reset();

    auto second = makeCal();
    second->launch();
    // With onboarded set, launch doesn't create the guide window at all.
    EXPECT_FALSE(second->guide().window());
    second->terminate();
}

TEST_F(AppGuideTest, TheTimerRefreshesOnlyAShownGuide) {
    auto app = makeCal();
    app->guide().setUp();
    app->guide().open();
    int changes = 0;
    QObject::connect(&app->guide().model(), &OnboardingModel::changed, [&] { ++changes; });
    // Shown later rounded and signed by direction: -12.4 becomes 12° left, 3.6 becomes 4° up.
    app->gazeFollow().angleForTest() = Angle{-12.4, 3.6};
    app->guide().window()->hide();
    // While the window is hidden, tick emits no change and leaves face unset.
    app->guide().tick();
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(app->guide().model().face());
    app->guide().window()->show();
    app->guide().tick();
    EXPECT_GT(changes, 0);
    EXPECT_EQ(app->guide().model().face(), "We see you \u00b7 head 12\u00b0 left, 4\u00b0 up");
}

TEST_F(AppGuideTest, APairingToConfirmOpensTheConnectPageOutsideSimulation) {
    struct Case {
        const char* name;
        bool sim;
        std::optional<std::string> code;
        bool opened;
    };
    const Case cases[] = {
        {"asks the user", false, "123 456", true},
        {"simulation answers itself", true, "123 456", false},
        {"the wait is over", false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = c.sim ? makeCal({"--test-port", "0", "--no-camera"}) : makeCal();
        app->guide().setUp();
        // A stale check from earlier, which confirm must replace when a code comes and clear when
        // none does.
        app->guide().model().setPairCheck(OnboardingModel::PairCheck{"OLD", "000 000"});
        app->guide().pairLeft("büro-pc"); // an earlier pairing the PC left: told until the next one
        EXPECT_EQ(app->guide().model().pairNote(),
                  "BÜRO PC left before pairing finished. Press New code and pair it again.");
        EXPECT_EQ(app->settings().model().pairNote(),
                  "BÜRO PC left before pairing finished. Press Add a PC… to pair it again.");
        // The PC name is shown upper-cased with ß as SS and dashes as spaces: "BÜRO STRASSE PC". A
        // code clears the earlier note in both models; none keeps it.
        app->guide().confirm("büro-straße-pc", c.code);
        EXPECT_EQ(app->guide().model().pairNote().has_value(), !c.code);
        EXPECT_EQ(app->settings().model().pairNote().has_value(), !c.code);
        if (c.code) {
            ASSERT_TRUE(app->guide().model().pairCheck());
            EXPECT_EQ(app->guide().model().pairCheck()->pc, "BÜRO STRASSE PC");
            EXPECT_EQ(app->guide().model().pairCheck()->code, *c.code);
        } else {
            EXPECT_FALSE(app->guide().model().pairCheck());
        }
        // The window is made only outside simulation with a code, opening on step 3; otherwise no
        // window and the step stays 0.
        EXPECT_EQ(app->guide().window() != nullptr, c.opened);
        EXPECT_EQ(app->guide().model().step(), c.opened ? 3 : 0);
    }
}

// Stored keys that can't be read: no pairing could be kept this run, and the connect page says
// so before the user pairs; a pairing whose key couldn't be saved is named in both windows.
TEST_F(AppGuideTest, KeysThatCantBeKeptAreToldBeforeAndAfterAPairing) {
    Platform p = simPlatform();
    // The memory store is told to fail reads before the App takes ownership of it.
    static_cast<MemorySecretStore*>(p.secrets.get())->failReads = true;
    auto app = make({"--no-camera"}, std::move(p)); // the real secret path
    app->guide().setUp();
    app->link().hubForTest(); // reads the keys off the main thread
    // Keys are read off the main thread, so the model hears of the problem only once events have
    // been processed.
    ASSERT_TRUE(settle([&] { return app->guide().model().keysProblem().has_value(); }));
    EXPECT_FALSE(app->link().keysKept());
    // A pairing whose key couldn't be saved gets a note in both models, each ending with its own
    // way back to pairing.
    app->guide().pairUnsaved("büro-pc");
    const std::string why = "BÜRO PC isn't paired: its key couldn't be saved. The log says why.";
    EXPECT_EQ(app->guide().model().pairNote(), why + " Press New code and pair it again.");
    EXPECT_EQ(app->settings().model().pairNote(), why + " Press Add a PC… to pair it again.");
}

} // namespace

TEST_F(AppGuideTest, TheGuideWindowsFieldsAreDarkWithLightText) {
    auto content = std::make_unique<QWidget>();
    auto* field = new QLineEdit(content.get());
    // The window takes over content, which stays alive inside it while field's palette is read.
    GuideWindow window(std::move(content));
    const QPalette p = field->palette();
    // The field inherits a dark base below 60 lightness and text above 180; the window's own
    // background is dark as well.
    EXPECT_LT(p.color(QPalette::Base).lightness(), 60);
    EXPECT_GT(p.color(QPalette::Text).lightness(), 180);
    EXPECT_LT(window.palette().color(QPalette::Window).lightness(), 60);
}
