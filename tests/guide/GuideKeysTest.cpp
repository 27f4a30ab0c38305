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
        int step;
        bool calibrating;
        const char* keys; // "!" closes the window and shows it again
        int after;
        bool open;
        int stops;
    };
    const Case cases[] = {
        {1, false, "Tab Tab Return", 2, true, 0}, // Skip
        {1, false, "Tab Space", 0, true, 0},      // Back
        {1, false, "Down Right Left Return", 0, true, 0},
        {1, false, "Esc", 1, false, 0},
        {1, false, "Tab Esc", 1, false, 0},
        {3, false, "Ctrl+W", 3, false, 0},
        {4, true, "Esc", 4, true, 1}, // a run is stopped first
        // Closed on a focused Back and opened again: Return is the main button's once more.
        {2, false, "Tab ! Return", 3, true, 0},
    };
    for (const Case& c : cases) {
        KeyGuide g(c.step, c.calibrating);
        for (const QString& name : QString(c.keys).split(' ')) {
            if (name == "!") {
                g.view->close();
                g.show();
                continue;
            }
            const QKeyCombination key = QKeySequence(name)[0];
            g.press(key.key(), key.keyboardModifiers());
            QWidget* focus = QApplication::focusWidget();
            if (g.view->isVisible() && focus != nullptr && focus != g.view.get()) {
                EXPECT_TRUE(test::ringShown(*focus)) << c.keys;
            }
        }
        EXPECT_EQ(g.model.step(), c.after) << c.keys;
        EXPECT_EQ(g.view->isVisible(), c.open) << c.keys;
        EXPECT_EQ(g.stops, c.stops) << c.keys;
    }
}

} // namespace
} // namespace helm
