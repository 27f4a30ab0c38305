// The guide walked with the keyboard alone: a step that is not done can still be skipped or
// left, the focused button shows it and takes Return and Space, Escape leaves.
#include "desk/Defaults.h"
#include "desk/DeskModel.h"
#include "guide/GuideFooter.h"
#include "guide/OnboardingModel.h"
#include "guide/OnboardingView.h"
#include "support/FocusShown.h"
#include "support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace helm {
namespace {

struct KeyGuide {
    OnboardingModel model{"Studio"};
    DeskModel desk;
    Defaults defaults;
    std::unique_ptr<OnboardingView> view;
    int stops = 0;

    explicit KeyGuide(int step, bool calibrating = false) {
        test::needWidgetApplication("guide_tests");
        Screen s;
        s.id = "m1";
        s.number = 1;
        s.width = 30;
        s.height = 18;
        model.screens = [s] { return std::vector<Screen>{s}; };
        model.onStopLook = [this] { ++stops; };
        model.setCamera(OnboardingModel::Camera::missing);
        model.setCameraNote("No camera is attached.");
        model.setCalibrating(calibrating);
        model.setStep(step);
        view = std::make_unique<OnboardingView>(model, desk, defaults);
        show();
    }
    void show() {
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->sync();
    }
    // The key as the user presses it: to whatever has the focus.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* to = QApplication::focusWidget();
        QTest::keyClick(to != nullptr ? to : view.get(), static_cast<Qt::Key>(key), mods);
        view->sync();
        QCoreApplication::processEvents();
    }
    QString focused() const {
        auto* b = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        return b != nullptr ? b->text() : QString();
    }
};

TEST(GuideKeys, TabReachesEveryButtonOnShowButNeverTheDisabledContinue) {
    struct Case {
        int step;
        bool calibrating;
        std::vector<QString> reached;
    };
    // The camera page without a camera, the calibrate page before and during a run.
    const Case cases[] = {
        {1, false, {"Back", "Skip for now"}},
        {4, false, {"Start", "Precise calibration", "Sound on", "Back", "Skip for now"}},
        {4, true, {"Stop", "Back"}},
    };
    for (const Case& c : cases) {
        KeyGuide g(c.step, c.calibrating);
        const std::size_t count = g.view->tabStops().size();
        std::vector<QString> forward;
        for (std::size_t i = 0; i < count; ++i) {
            g.press(Qt::Key_Tab);
            forward.push_back(g.focused());
            EXPECT_TRUE(test::ringShown(*QApplication::focusWidget())) << forward.back().data();
        }
        for (const QString& name : c.reached) {
            EXPECT_NE(std::find(forward.begin(), forward.end(), name), forward.end())
                << c.step << " " << name.toStdString();
        }
        EXPECT_EQ(std::find(forward.begin(), forward.end(), "Continue"), forward.end());
        // The reading order's footer comes last, and the stops go round both ways.
        EXPECT_EQ(forward.back(), c.reached.back()) << c.step;
        g.press(Qt::Key_Tab);
        EXPECT_EQ(g.focused(), forward.front()) << c.step;
        g.press(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(g.focused(), forward.back()) << c.step;
    }
}

TEST(GuideKeys, TheFocusedButtonTakesReturnAndSpaceAndEscapeLeaves) {
    struct Case {
        const char* what;
        int step;
        bool calibrating;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
        int after;
        bool open;
        int stops;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const int reopen = 0; // no key: the window closed and shown again
    const Case cases[] = {
        {"Return on Skip",
         1,
         false,
         {{Qt::Key_Tab, none}, {Qt::Key_Tab, none}, {Qt::Key_Return, none}},
         2,
         true,
         0},
        {"Space on Back", 1, false, {{Qt::Key_Tab, none}, {Qt::Key_Space, none}}, 0, true, 0},
        {"arrows",
         1,
         false,
         {{Qt::Key_Down, none},
          {Qt::Key_Right, none},
          {Qt::Key_Left, none},
          {Qt::Key_Return, none}},
         0,
         true,
         0},
        {"Escape", 1, false, {{Qt::Key_Escape, none}}, 1, false, 0},
        {"Escape on a button",
         1,
         false,
         {{Qt::Key_Tab, none}, {Qt::Key_Escape, none}},
         1,
         false,
         0},
        {"Ctrl+W", 3, false, {{Qt::Key_W, Qt::ControlModifier}}, 3, false, 0},
        {"Escape in a run", 4, true, {{Qt::Key_Escape, none}}, 4, true, 1},
        // Closed on a focused Back and opened again: Return is the main button's once more.
        {"reopened",
         2,
         false,
         {{Qt::Key_Tab, none}, {reopen, none}, {Qt::Key_Return, none}},
         3,
         true,
         0},
    };
    for (const Case& c : cases) {
        KeyGuide g(c.step, c.calibrating);
        for (const auto& [key, mods] : c.keys) {
            if (key == reopen) {
                g.view->close();
                g.show();
                continue;
            }
            g.press(key, mods);
            if (key != Qt::Key_Escape && key != Qt::Key_W && g.view->isVisible() &&
                QApplication::focusWidget() != g.view.get()) {
                EXPECT_TRUE(test::ringShown(*QApplication::focusWidget())) << c.what;
            }
        }
        EXPECT_EQ(g.model.step(), c.after) << c.what;
        EXPECT_EQ(g.view->isVisible(), c.open) << c.what;
        EXPECT_EQ(g.stops, c.stops) << c.what;
    }
}

} // namespace
} // namespace helm
