// The program's windows on a desk of two screens: each opens on the screen under the pointer,
// inside it whatever its size, and every route brings it back from minimized.
#include "AppFixture.h"
#include "app/menu/StatusMenu.h"
#include "guide/GuideFooter.h"
#include "guide/GuidePage.h"
#include "guide/OnboardingView.h"
#include "overlays/panels/StatusPanel.h"
#include "platform/sim/RecordingStatusItem.h"
#include "support/Until.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace helm;

namespace {

// Two screens for the offscreen platform, set before the application starts: 1366 × 768 on the
// left (the primary), and on the right what 1366 × 768 at 125 % leaves under a 52 px panel.
struct TwoScreens {
    // The directory and the screens file in it last as long as the fixture, so the file is still
    // there when the application reads its platform setting.
    QTemporaryDir dir;
    // Keeps the value from before the test so the destructor can put it back.
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");

    TwoScreens() {
        const QString path = dir.filePath("screens.json");
        QFile file(path);
        // If the file cannot be opened, nothing is written and the platform is still pointed at
        // the path; the screen count checked in SetUp then fails.
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"screens": [
                {"name": "left", "x": 0, "y": 0, "width": 1366, "height": 768},
                {"name": "right", "x": 1366, "y": 0, "width": 1093, "height": 572}]})");
        }
        // The offscreen platform takes its options after a colon, here the path of the screens
        // file.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + path.toUtf8());
    }
    // Puts the earlier platform value back, so later tests in the same process do not start on
    // this desk.
    ~TwoScreens() { qputenv("QT_QPA_PLATFORM", platform); }
};

// Bases are built in the order listed, so TwoScreens sets the platform variable before AppFixture
// is built.
struct AppWindowsTest : ::testing::Test, TwoScreens, test::AppFixture {
    std::unique_ptr<App> app;

    // Stops the test at once if the platform did not take the two-screen file.
    void SetUp() override { ASSERT_EQ(QGuiApplication::screens().size(), 2); }

    // tray: whether the desktop shows one; without, the status box stays up.
    void start(std::vector<std::string> args, bool tray) {
        // Builds the simulated platform, with a recording status item in place of the real one;
        // the platform's statusItem takes ownership of it.
        Platform p = simPlatform();
        auto* item = new RecordingStatusItem;
        item->tray = tray;
        p.statusItem.reset(item);
        app = make(std::move(args), std::move(p));
        // The guide builds a real OnboardingView on the fixture's defaults, so the footer and
        // scroll area checked below exist.
        app->guide().makeView = [this](OnboardingModel& m, DeskModel& d) {
            return std::unique_ptr<QWidget>(std::make_unique<OnboardingView>(m, d, defaults));
        };
        // The menu is built before the panel is shown, so status().menu() is ready for the first
        // test.
        app->status().buildMenu();
        app->status().showPanel();
    }
    // The usable area of screen 0 (left) or 1 (right), in desktop coordinates.
    static QRect area(int screen) {
        return QGuiApplication::screens().at(screen)->availableGeometry();
    }
    // The centre of the area puts the pointer inside that screen whatever its size.
    static void pointTo(int screen) { QCursor::setPos(area(screen).center()); }
};

TEST_F(AppWindowsTest, EveryRouteBringsAMinimizedWindowBackOnThePointersScreen) {
    start({"--no-camera", "--test-port", "0"}, true);
    StatusMenu& menu = *app->status().menu();
    // Finds a menu action by its exact text and returns nullptr when none matches.
    auto item = [&menu](const QString& text) {
        for (QAction* a : menu.menu.actions()) {
            if (a->text() == text) {
                return a;
            }
        }
        return static_cast<QAction*>(nullptr);
    };
    auto settings = [this] { return app->settings().window(); };
    auto guide = [this] { return app->guide().window(); };
    // Sets whether the guide counts as done, then asks what a second start of the program opens:
    // "guide" or "settings".
    auto secondStart = [this](bool onboarded) {
        defaults.set("onboarded", onboarded);
        return app->guide().showForAnotherStart();
    };
    struct Route {
        const char* name;
        std::function<void()> open;
        std::function<QWidget*()> window;
    };
    const Route routes[] = {
        {"Settings, the menu's button",
         [this] {
             app->status().menuModel().onSettings();
             QCoreApplication::processEvents(); // after the menu has closed
         },
         settings},
        {"Screens, Ctrl+D in the menu",
         [&menu] { QTest::keyClick(&menu.menu, Qt::Key_D, Qt::ControlModifier); },
         [this] { return app->deskKeeper().window(); }},
        {"the guide, its menu item", [&item] { item("Setup guide\u2026")->trigger(); }, guide},
        {"the guide, a second start", [&] { EXPECT_EQ(secondStart(false), "guide"); }, guide},
        {"Settings, a second start once the guide is done",
         [&] { EXPECT_EQ(secondStart(true), "settings"); }, settings},
    };
    // Each route is opened twice: first with the pointer on the left screen, then, after the
    // window is minimized, with the pointer on the right screen, where it must come back restored
    // and whole.
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        pointTo(0);
        r.open();
        QWidget* w = r.window();
        ASSERT_NE(w, nullptr);
        // frameGeometry includes the title bar and borders, so the whole window, not only its
        // contents, has to lie inside the screen.
        EXPECT_TRUE(area(0).contains(w->frameGeometry()));
        w->setWindowState(Qt::WindowMinimized);
        ASSERT_TRUE(w->isMinimized());

        pointTo(1);
        r.open();
        EXPECT_FALSE(w->isMinimized());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(area(1).contains(w->frameGeometry())) << "on the pointer's screen, whole";
        // Closes the window so the next route starts with nothing open.
        w->close();
    }
}

// Without a tray the status box stays visible, so the guide has to be placed around it.
TEST_F(AppWindowsTest, TheGuideKeepsItsFooterOnASmallScreenAndClearOfTheStatusBox) {
    start({"--no-camera"}, false);
    const StatusPanel* box = app->status().madePanel();
    // The box must be showing, or the check for overlap below would prove nothing.
    ASSERT_TRUE(box && box->isVisible());
    pointTo(0);
    app->guide().open();
    QWidget* w = app->guide().window();
    EXPECT_FALSE(w->frameGeometry().intersects(box->frameGeometry()));
    w->close();

    // The right screen is the smaller one, where the tall calibration page does not fit whole.
    pointTo(1);
    app->guide().model().setStep(4); // the calibration page, the tallest
    app->guide().open();
    // w is the window from the first open; the test expects the guide to show the same window
    // again.
    const auto* view = w->findChild<OnboardingView*>();
    // Waits up to 2000 for the page to be shown before sizes are read.
    ASSERT_TRUE(test::until([view] { return view->page()->isVisible(); }, 2000));
    EXPECT_TRUE(area(1).contains(w->frameGeometry()));
    const GuideFooter* footer = view->footer();
    EXPECT_TRUE(footer->isVisible());
    // The footer's rectangle, mapped into window coordinates, has to fit inside the window: it is
    // never pushed off the bottom.
    EXPECT_TRUE(w->rect().contains(QRect(footer->mapTo(w, QPoint(0, 0)), footer->size())));
    // A scroll bar maximum above zero means the page is taller than its view, so the page scrolls
    // while the footer stays put.
    EXPECT_GT(view->findChild<QScrollArea*>()->verticalScrollBar()->maximum(), 0)
        << "the page scrolls";
}

} // namespace
