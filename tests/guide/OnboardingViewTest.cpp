/*
 * Widget tests of OnboardingView, shown offscreen over a real OnboardingModel, DeskModel and
 * Defaults. The Guide fixture points the model's screens callback at its own vector and records
 * every step entered. Each test stores model state, calls settle() so the view syncs and pending
 * events run, then looks for visible widgets by accessible name. The tests cover the footer
 * buttons per step, Return, the step indicator, the camera, keyboard, connect and calibrate pages,
 * the final summary, the merging of many stores into one update, and title layout at the window's
 * size.
 */
#include "guide/OnboardingView.h"
#include "desk/Defaults.h"
#include "desk/DeskModel.h"
#include "gaze/feed/CameraFeedView.h"
#include "guide/CameraAccessPage.h"
#include "guide/GuideBlocks.h"
#include "guide/GuideFooter.h"
#include "guide/GuidePage.h"
#include "guide/OnboardingModel.h"
#include "guide/PrimaryButton.h"
#include "guide/QuietButton.h"
#include "support/WidgetApplication.h"
#include "ui/Fonts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cstdlib>

namespace helm {
namespace {

// Widgets need a QApplication; this makes sure one exists, under the name given.
void needApplication() {
    test::needWidgetApplication("guide_tests");
}

// Every test screen is 30×18 and named after its number, shown as on this computer.
Screen screen(std::string id, int number, bool learned, bool portrait = false) {
    Screen s;
    s.id = std::move(id);
    s.number = number;
    s.name = "Display " + std::to_string(number);
    s.computerName = "This computer";
    s.width = 30;
    s.height = 18;
    s.learned = learned;
    s.portrait = portrait;
    return s;
}

// A guide window's content over its own models, shown offscreen.
struct Guide {
    OnboardingModel model{"Studio"};
    DeskModel desk;
    Defaults defaults;
    std::vector<Screen> screens;
    std::vector<int> entered;
    std::unique_ptr<OnboardingView> view;

    Guide() {
        needApplication();
        // The callback returns the current contents of screens, so a test can replace the vector
        // and then call screensChanged() or settle() to make the view read it again.
        model.screens = [this] { return screens; };
        // Both hooks are set before the view is built, so the view sees them from its first page.
        model.onEnter = [this](int step) { entered.push_back(step); };
        view = std::make_unique<OnboardingView>(model, desk, defaults);
        view->show();
    }
    void settle() {
        // sync() alone may leave queued work; processing events afterwards lets layout and
        // deferred updates finish before the test checks anything.
        view->sync();
        QCoreApplication::processEvents();
    }
    // The visible widget of that type whose accessible name is name, or null.
    template <class W = QWidget> W* find(const QString& name) const {
        for (W* w : view->findChildren<W*>()) {
            if (w->accessibleName() == name && w->isVisibleTo(view.get())) {
                return w;
            }
        }
        return nullptr;
    }
    bool shows(const QString& name) const { return find(name) != nullptr; }
    void key(Qt::Key k) {
        // The key goes to the view itself, not to the focused widget.
        QTest::keyClick(view.get(), k);
        settle();
    }
};

TEST(OnboardingView, FooterOffersTheButtonsOfEachStep) {
    struct Case {
        int step;
        bool calibrating;
        bool back;
        const char* skip;
        const char* main;
        bool enabled;
    };
    // A new model: no camera, no PCs and no screens, so steps 1, 3 and 4 are not done; the
    // keyboard step has nothing to wait for.
    const Case cases[] = {
        {0, false, false, nullptr, "Get started", true},
        {1, false, true, "Skip for now", "Continue", false},
        {2, false, true, nullptr, "Continue", true},
        {3, false, true, "Set up the PC later", "Continue", false},
        {4, false, true, "Skip for now", "Continue", false},
        {4, true, true, nullptr, "Continue", false},
        {5, false, true, nullptr, "Continue", true},
        {6, false, false, nullptr, "Start using Helmvantor", true},
        {9, false, false, nullptr, "Continue", true},
    };
    for (const Case& c : cases) {
        Guide g;
        // Calibrating is set before the step, so the page is built already knowing a run is going
        // on.
        g.model.setCalibrating(c.calibrating);
        g.model.setStep(c.step);
        g.settle();
        GuideFooter* f = g.view->footer();
        const std::string at = "step " + std::to_string(c.step);
        EXPECT_EQ(c.back, f->back()->isVisibleTo(f)) << at;
        EXPECT_EQ(c.skip != nullptr, f->skip()->isVisibleTo(f)) << at;
        if (c.skip != nullptr) {
            EXPECT_EQ(QString(c.skip), f->skip()->accessibleName()) << at;
        }
        EXPECT_EQ(QString(c.main), f->main()->accessibleName()) << at;
        EXPECT_EQ(c.enabled, f->main()->isEnabled()) << at;
        EXPECT_EQ(c.enabled, f->main()->looksEnabled()) << at;
    }
}

TEST(OnboardingView, ReturnMovesOnOnlyWhenTheStepIsDone) {
    struct Case {
        int step;
        int after;
        bool finished;
    };
    // Step 1 with the camera unknown is not done, so Return stays there. At step 6, Return
    // finishes instead of moving on.
    const Case cases[] = {{0, 1, false}, {1, 1, false}, {5, 6, false}, {6, 6, true}};
    for (const Case& c : cases) {
        Guide g;
        bool finished = false;
        g.model.onFinish = [&] { finished = true; };
        g.model.setStep(c.step);
        g.settle();
        // Entries made while setting up are dropped, so only a step change caused by Return is
        // counted.
        g.entered.clear();
        g.key(Qt::Key_Return);
        EXPECT_EQ(c.after, g.model.step()) << c.step;
        EXPECT_EQ(c.after != c.step, !g.entered.empty()) << c.step;
        EXPECT_EQ(c.finished, finished) << c.step;
    }
}

TEST(OnboardingView, IndicatorNamesEachStepAndItsState) {
    struct Case {
        int step;
        std::vector<const char*> names;
    };
    // Only steps 1 to 5 appear in the indicator. Steps before the current one are "done", the
    // current one "current" and later ones "to do"; at step 6 all five are done.
    const Case cases[] = {
        {0,
         {"Step 1, Camera, to do", "Step 2, Keyboard, to do", "Step 3, Connect PC, to do",
          "Step 4, Calibrate, to do", "Step 5, Fine-tune, to do"}},
        {3,
         {"Step 1, Camera, done", "Step 2, Keyboard, done", "Step 3, Connect PC, current",
          "Step 4, Calibrate, to do", "Step 5, Fine-tune, to do"}},
        {6,
         {"Step 1, Camera, done", "Step 2, Keyboard, done", "Step 3, Connect PC, done",
          "Step 4, Calibrate, done", "Step 5, Fine-tune, done"}},
    };
    for (const Case& c : cases) {
        Guide g;
        // Every step done: the camera allowed, a PC connected, the screens learned.
        g.model.setCamera(OnboardingModel::Camera::allowed);
        g.model.setAgents({"tower"});
        g.screens = {screen("a", 1, true)};
        g.model.setStep(c.step);
        g.settle();
        for (const char* name : c.names) {
            EXPECT_TRUE(g.shows(name)) << name;
        }
    }
}

TEST(OnboardingView, CameraCardFollowsThePermission) {
    using Camera = OnboardingModel::Camera;
    const char* missingNote = "No camera is attached (there is no /dev/video device). Plug one "
                              "in; without it, Super+Alt+1\u20139 and pushing the pointer past "
                              "the outer edge still switch computers.";
    struct Case {
        Camera camera;
        std::optional<std::string> note; // what the desktop says of the camera
        std::vector<const char*> shown;
        bool preview;
        int buttons; // none where there is nothing to open
    };
    // Only the unknown state offers a button, "Allow camera". The preview shows only once access
    // is allowed, and a blocked or missing camera shows the desktop's own note.
    const Case cases[] = {
        {Camera::unknown,
         std::nullopt,
         {"Nothing to ask on this desktop: the camera starts when you choose Allow camera.",
          "Allow camera"},
         false,
         1},
        {Camera::allowed, std::nullopt, {"Camera allowed"}, true, 0},
        {Camera::blocked,
         "/dev/video0 is in use by zoom. Close that program and Helmvantor can use the camera.",
         {"The camera is blocked for Helmvantor",
          "/dev/video0 is in use by zoom. Close that program and Helmvantor can use the camera."},
         false,
         0},
        {Camera::missing, missingNote, {"No camera found", missingNote}, false, 0},
    };
    for (const Case& c : cases) {
        Guide g;
        bool asked = false;
        g.model.onAllowCamera = [&] { asked = true; };
        g.model.setStep(1);
        g.settle();
        // The state changes after the page is built, so the card must update in place.
        g.model.setCamera(c.camera);
        g.model.setCameraNote(c.note);
        g.settle();
        for (const char* name : c.shown) {
            EXPECT_TRUE(g.shows(name)) << name;
        }
        auto* page = dynamic_cast<CameraAccessPage*>(g.view->page());
        ASSERT_NE(nullptr, page);
        EXPECT_EQ(c.preview, page->preview()->isVisibleTo(page));
        EXPECT_EQ(page->card()->findChildren<QAbstractButton*>().size(), c.buttons);
        // A note of several lines is shown whole.
        if (QLabel* note = c.note ? g.find<QLabel>(QString::fromStdString(*c.note)) : nullptr) {
            EXPECT_GE(note->height(), note->heightForWidth(note->width())) << *c.note;
        }
        // The button exists only in the unknown case; clicking it must run onAllowCamera.
        if (auto* allow = g.find<QAbstractButton>("Allow camera")) {
            allow->click();
            EXPECT_TRUE(asked);
        }
    }
}

TEST(OnboardingView, KeyboardPageWithoutInputHasNothingToOpenAndGoesOn) {
    Guide g;
    g.model.setStep(2);
    g.settle();
    EXPECT_TRUE(g.shows("Keyboard and mouse can't be passed on"));
    bool said = false;
    // Looks only at visible labels, so a hidden copy of the sentence would not count.
    for (QLabel* l : g.view->page()->findChildren<QLabel*>())
        said = said || (l->isVisibleTo(g.view.get()) &&
                        l->text().contains("won't follow your look to your PCs"));
    EXPECT_TRUE(said);
    // Without input access the page offers nothing to open, yet the footer's main button still
    // moves on to step 3.
    EXPECT_TRUE(g.view->page()->findChildren<QAbstractButton*>().isEmpty());
    g.view->footer()->main()->click();
    EXPECT_EQ(g.model.step(), 3);
}

TEST(OnboardingView, ConnectPageShowsCodesAndStatus) {
    Guide g;
    g.model.setCode("730146");
    g.model.setStep(3);
    g.settle();
    // The accessible name spells the code digit by digit, while the label's text shows it in two
    // groups of three.
    QLabel* code = g.find<QLabel>("Code 7 3 0 1 4 6");
    ASSERT_NE(nullptr, code);
    EXPECT_EQ("730 146", code->text());
    EXPECT_TRUE(g.shows("Pick “Studio” in its list."));

    // The note names only an address the page shows or can name.
    const std::string once = "The code works once; after five wrong tries press New code.";
    struct Net {
        std::optional<std::string> lan, tailscale;
        const char* line;
        std::string note;
    };
    // With a LAN address, the ready line names it and the note points to it. With only a Tailscale
    // address, the note spells that address out. With neither, only the once-only sentence is
    // left.
    const Net nets[] = {
        {"192.168.1.20", std::nullopt, "This computer is ready on your network (192.168.1.20)",
         "If the PC doesn't list this computer, type the address above into its address box. " +
             once},
        {std::nullopt, "100.64.0.7", "This computer is ready on your network",
         "If the PC doesn't list this computer, type its Tailscale address, 100.64.0.7, into its "
         "address box. " +
             once},
        {std::nullopt, std::nullopt, "This computer isn't on a network", once},
    };
    for (const Net& n : nets) {
        g.model.setNetworkIP(n.lan);
        g.model.setTailscaleIP(n.tailscale);
        g.settle();
        EXPECT_TRUE(g.shows(n.line)) << n.line;
        EXPECT_TRUE(g.shows(QString::fromStdString(n.note))) << n.note;
    }
    EXPECT_TRUE(g.shows("Waiting for your PC…"));
    g.model.setAgents({"tower", "laptop-7"});
    g.settle();
    // Agent names are shown in capitals, with the hyphen turned into a space: "laptop-7" becomes
    // "LAPTOP 7".
    EXPECT_TRUE(g.shows("Connected: TOWER, LAPTOP 7"));

    // A waiting PC: the check code unbroken, and Return answers nothing. The page's
    // own code, which the hub takes only once the check is answered, shows only then.
    std::vector<bool> answers;
    g.model.onPairAnswer = [&](bool ok) { answers.push_back(ok); };
    g.model.setPairCheck(OnboardingModel::PairCheck{"TOWER PC", "482913"});
    g.settle();
    EXPECT_TRUE(g.shows("Does TOWER PC show this check code?"));
    QLabel* check = g.find<QLabel>("Check code 4 8 2 9 1 3");
    ASSERT_NE(nullptr, check);
    EXPECT_EQ("482913", check->text());
    QWidget* fresh = nullptr;
    // Matched by text, not through find(), because find() skips hidden widgets and the button is
    // hidden at this point. The last match wins.
    for (QAbstractButton* b : g.view->findChildren<QAbstractButton*>()) {
        fresh = b->text() == "New code" ? b : fresh;
    }
    ASSERT_NE(nullptr, fresh);
    EXPECT_TRUE(g.shows("The next code shows here once you've answered above."));
    EXPECT_FALSE(code->isVisibleTo(g.view.get()));
    EXPECT_FALSE(fresh->isVisibleTo(g.view.get()));
    // At the window's size, the box shown: both codes in fixed-pitch digits, and the check
    // code not squeezed below its height.
    g.view->resize(960, 720);
    g.settle();
    EXPECT_GE(check->height(), check->sizeHint().height());
    // ... and the whole page in view, without scrolling.
    auto* scroll = g.view->page()->findChild<QScrollArea*>();
    ASSERT_NE(nullptr, scroll);
    // A maximum of 0 means the content fits the viewport, with nothing to scroll.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    // Measured, not asked of fontconfig: some monospaced faces (Noto Sans Mono) are not marked so.
    auto fixedPitch = [](const QFont& f) {
        const QFontMetricsF m(f);
        // A face counts as fixed-pitch when four narrow, four wide and four digit glyphs all
        // advance the same non-zero width.
        const double w = m.horizontalAdvance(QStringLiteral("iiii"));
        return w > 0 && w == m.horizontalAdvance(QStringLiteral("MMMM")) &&
               w == m.horizontalAdvance(QStringLiteral("1111")) &&
               w == m.horizontalAdvance(QStringLiteral("8888"));
    };
    EXPECT_TRUE(fixedPitch(code->font()));
    EXPECT_TRUE(fixedPitch(check->font()));
    // While a check question is open, Return must neither answer it nor leave the step.
    g.key(Qt::Key_Return);
    EXPECT_EQ(std::vector<bool>{}, answers) << "Return paired without a click on It matches";
    EXPECT_EQ(3, g.model.step()) << "Return moved on past the question";

    // Wrong tries used the code up: none shows until the user asks for another.
    g.model.setPairCheck(std::nullopt);
    // An empty code stands for a used-up code: the page hides the code label and shows New code
    // with the reason.
    g.model.setCode("");
    g.settle();
    EXPECT_TRUE(g.shows("Stopped after five wrong codes. Press New code for another."));
    EXPECT_FALSE(code->isVisibleTo(g.view.get()));
    EXPECT_TRUE(fresh->isVisibleTo(g.view.get()));
    g.model.setCode("730146");
    g.settle();
    EXPECT_TRUE(g.shows("Code 7 3 0 1 4 6"));
    // Both widgets must get at least their preferred height once shown again.
    EXPECT_GE(code->height(), code->sizeHint().height());
    EXPECT_GE(fresh->height(), fresh->sizeHint().height());
}

// After "It matches" the page says the pairing worked, not a fresh code and "Waiting for your
// PC…"; a PC that leaves is named; with keys that can't be kept no code is offered, and why.
TEST(OnboardingView, ConnectPageSaysWhatBecameOfThePairing) {
    using Pairing = OnboardingModel::Pairing;
    // The keys problem text is passed to the model and must also appear on the page.
    const std::string keys = "The stored PC keys can't be read.";
    struct Case {
        std::optional<Pairing> pairing;
        bool left, keys, fresh; // the PC came and left; keys can't be kept; New code offered
        std::vector<std::string> shown;
    } cases[] = {
        {Pairing{"TOWER", false}, false, false, false, {"Pairing with TOWER…"}},
        {Pairing{"TOWER", true},
         false,
         false,
         true,
         {"Paired with TOWER. To pair another PC, press New code.",
          "Paired with TOWER. Waiting for it to connect…"}},
        {Pairing{"TOWER", true},
         true,
         false,
         true,
         {"TOWER is no longer connected. Waiting for your PC…"}},
        {std::nullopt, false, true, false, {"No code: a PC paired now couldn't be kept.", keys}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown[0]);
        Guide g;
        // A code is set in every case, yet no case may show it.
        g.model.setCode("730146");
        g.model.setStep(3);
        g.model.setPairing(c.pairing);
        g.model.setKeysProblem(c.keys ? std::optional(keys) : std::nullopt);
        // The PC connects and then goes away again, so the page can name the PC that left.
        if (c.left) {
            g.model.setAgents({"tower"});
            g.model.setAgents({});
        }
        g.settle();
        for (const std::string& text : c.shown) {
            EXPECT_TRUE(g.shows(QString::fromStdString(text))) << text;
        }
        EXPECT_FALSE(g.shows("Code 7 3 0 1 4 6"));
        EXPECT_EQ(g.shows("New code"), c.fresh);
    }
}

// Steps passed without being done show as skipped, never ticked, and the last page invites a
// try only with a camera, a PC and the screens learned; otherwise it names what is missing.
TEST(OnboardingView, SkippedStepsAreNamedNotTicked) {
    const char* tryIt = "Try it: look at your PC and start typing.";
    const char* unfinished = "Set-up isn't finished.";
    struct Case {
        bool camera, pc, learned;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        {false,
         false,
         false,
         {unfinished, "No camera", "No PC connected", "Step 1, Camera, skipped",
          "Step 3, Connect PC, skipped", "Step 4, Calibrate, skipped"},
         {tryIt, "Screens not learned"}},
        {true,
         false,
         false,
         {"Step 1, Camera, done", "No PC connected", "Screens not learned"},
         {tryIt, "No camera"}},
        {true, true, true, {tryIt}, {unfinished}},
    };
    for (const Case& c : cases) {
        Guide g;
        // A missing camera, no PCs or unlearned screens each leave their step skipped by step 6.
        g.model.setCamera(c.camera ? OnboardingModel::Camera::allowed
                                   : OnboardingModel::Camera::missing);
        g.model.setAgents(c.pc ? std::vector<std::string>{"tower"} : std::vector<std::string>{});
        g.screens = {screen("a", 1, c.learned)};
        g.model.setStep(6);
        g.settle();
        for (const char* text : c.shown) {
            EXPECT_TRUE(g.shows(text)) << text;
        }
        for (const char* text : c.hidden) {
            EXPECT_FALSE(g.shows(text)) << text;
        }
    }
}

TEST(OnboardingView, LookPageListsScreensByNumberAndCounts) {
    Guide g;
    // Given out of order, with a tie on number 2 that keeps its given order.
    g.screens = {screen("c", 3, false), screen("b1", 2, true), screen("a", 1, false, true),
                 screen("b2", 2, false)};
    std::vector<std::pair<std::string, bool>> portrait;
    int starts = 0;
    g.model.onPortrait = [&](const std::string& id, bool p) { portrait.emplace_back(id, p); };
    g.model.onStartLook = [&] { ++starts; };
    g.model.setStep(4);
    g.settle();

    std::vector<QString> toggles;
    for (QAbstractButton* b : g.view->findChildren<QAbstractButton*>()) {
        if (b->accessibleName().startsWith("Screen ")) {
            // The parent's object name is expected to be the screen id, which pins each toggle to
            // its screen.
            toggles.push_back(b->accessibleName() + " @" + b->parentWidget()->objectName());
        }
    }
    const std::vector<QString> expected = {
        "Screen 1 is portrait. Switch @a", "Screen 2 is landscape. Switch @b1",
        "Screen 2 is landscape. Switch @b2", "Screen 3 is landscape. Switch @c"};
    EXPECT_EQ(expected, toggles);
    // Only b1 is learned, so one of the four screens counts as calibrated.
    EXPECT_TRUE(g.shows("1 of 4 screens calibrated"));
    EXPECT_TRUE(g.shows("Map")) << "the desk map's picker";
    EXPECT_TRUE(g.shows("Start again"));

    // Replacing the list and calling screensChanged() must refresh the count on the same page.
    g.screens = {screen("x", 1, true), screen("y", 2, false)};
    g.model.screensChanged();
    g.settle();
    EXPECT_TRUE(g.shows("1 of 2 screens calibrated"));
    QLabel* subtitle = g.find<QLabel>(
        "Every screen goes dark except a green dot. Look at it and hold still while its ring "
        "fills. About 14 seconds. Mark tall monitors as portrait first: they get extra points.");
    EXPECT_NE(nullptr, subtitle);
    // Screen 1 is now x, which is landscape, so clicking its toggle asks onPortrait for portrait:
    // ("x", true).
    g.find<QAbstractButton>("Screen 1 is landscape. Switch")->click();
    EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"x", true}}), portrait);
    // Space starts a calibration run on this page while none is running.
    g.key(Qt::Key_Space);
    EXPECT_EQ(1, starts);

    // While calibrating: the prompt heads the page, toggles are off and Space starts nothing.
    g.model.setCalibrating(true);
    g.settle();
    EXPECT_TRUE(g.shows("Listen…"));
    EXPECT_TRUE(g.find<QAbstractButton>("Stop")->isEnabled());
    EXPECT_FALSE(g.shows("Start again"));
    EXPECT_FALSE(g.find<QAbstractButton>("Screen 1 is landscape. Switch")->isEnabled());
    g.key(Qt::Key_Space);
    EXPECT_EQ(1, starts);
}

TEST(OnboardingView, ManyStoresMakeOneUpdateAndKeepThePage) {
    Guide g;
    g.model.setStep(3);
    g.settle();
    // The build count and the page pointer are kept so that any rebuild would show.
    const int built = g.view->pagesBuilt();
    QWidget* page = static_cast<QWidget*>(g.view->page());
    // A refresh stores every field, also unchanged ones.
    for (int i = 0; i < 3; ++i) {
        g.model.setAgents({});
        g.model.setNetworkIP(std::string("10.0.0.2"));
        g.model.setStep(3);
    }
    // Only pending events are processed, with no explicit sync, so whatever update the stores
    // queued is what reaches the page.
    QCoreApplication::processEvents();
    EXPECT_EQ(built, g.view->pagesBuilt());
    EXPECT_EQ(page, static_cast<QWidget*>(g.view->page()));
    // The stored address must still reach the page that was kept.
    EXPECT_TRUE(g.shows("This computer is ready on your network (10.0.0.2)"));
}

// Pages whose subtitle wraps to two lines at its capped width: the heading keeps its full
// height and the subtitle starts below it, at the guide window's own size.
TEST(OnboardingView, TwoLineSubtitlesLeaveTheHeadingWhole) {
    // Steps 1 to 3 are the pages whose subtitle wraps at the window's size.
    for (int step : {1, 2, 3}) {
        SCOPED_TRACE(step);
        Guide g;
        g.view->resize(960, 720);
        g.model.setStep(step);
        g.settle();
        QCoreApplication::processEvents();
        TitleBlock* block = nullptr; // no meta-object of its own: findChild cannot tell it
        for (QWidget* w : g.view->page()->findChildren<QWidget*>()) {
            // The first TitleBlock found is kept; later matches are ignored.
            block = block ? block : dynamic_cast<TitleBlock*>(w);
        }
        ASSERT_NE(block, nullptr);
        QLabel* heading = block->heading();
        QLabel* subtitle = block->subtitle();
        EXPECT_GE(heading->height(), heading->heightForWidth(heading->width()));
        EXPECT_GE(subtitle->height(), subtitle->heightForWidth(subtitle->width()));
        // The subtitle's top, in the block's coordinates, must not sit above the heading's bottom
        // edge.
        EXPECT_GE(subtitle->mapTo(block, QPoint()).y(), heading->geometry().bottom());
    }
}

} // namespace
} // namespace helm
