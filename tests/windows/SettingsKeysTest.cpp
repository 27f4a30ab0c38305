// The settings with the keyboard alone: the sidebar is one stop that the arrows move along,
// Tab goes on into the page, and the keyboard's focus shows.
#include "SettingsFixture.h"
#include "support/FocusShown.h"
#include "windows/SettingsKit.h"
#include "windows/SidebarRow.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace helm {
namespace {

using test::Fixture;

// Keys are clicked on QApplication::focusWidget, so the window has to be shown and active before
// any step runs.
void showActive(Fixture& f, const std::string& tab) {
    f.open(tab);
    f.view->show();
    f.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.view.get()));
}

// Runs pending events after the click, so focus moves and tab changes have landed before the
// step's checks read them.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), mods);
    QCoreApplication::processEvents();
}

TEST(SettingsKeys, TheArrowsMoveAlongTheSidebarAndTabEntersThePage) {
    Fixture f;
    showActive(f, "general");
    // The window opens with the open tab's row focused, unringed until a key moves the focus.
    ASSERT_EQ(QApplication::focusWidget(), f.view->sidebar()[0]);
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        const char* tab;
        bool onRow; // else in the page
    };
    // Each step is the state after its key, starting from the step before. Down past setups and Up
    // above general stay where they are. Right changes nothing on the sidebar. Tab leaves the
    // sidebar for the page, and Shift+Tab comes back to the selected row.
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, "switching", true},
        {Qt::Key_Down, Qt::NoModifier, "tracking", true},
        {Qt::Key_Up, Qt::NoModifier, "switching", true},
        {Qt::Key_End, Qt::NoModifier, "setups", true},
        {Qt::Key_Down, Qt::NoModifier, "setups", true},
        {Qt::Key_Home, Qt::NoModifier, "general", true},
        {Qt::Key_Up, Qt::NoModifier, "general", true},
        {Qt::Key_Right, Qt::NoModifier, "general", true},
        {Qt::Key_Tab, Qt::NoModifier, "general", false},
        {Qt::Key_Tab, Qt::ShiftModifier, "general", true},
    };
    for (const Step& s : steps) {
        press(s.key, s.mods);
        // Tags each failure with the expected tab and the key's Qt code.
        const std::string at = std::string(s.tab) + " after key " + std::to_string(s.key);
        EXPECT_EQ(f.model.tab(), s.tab) << at;
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << at;
        if (s.onRow) {
            auto* row = dynamic_cast<SidebarRow*>(focus);
            ASSERT_NE(row, nullptr) << at;
            EXPECT_EQ(row->id(), s.tab) << at;
            // Focus moved by a key shows the ring, unlike the focus given when the window opened.
            EXPECT_TRUE(test::ringShown(*row)) << at;
        } else {
            EXPECT_TRUE(f.view->page()->isAncestorOf(focus)) << at;
        }
    }
}

TEST(SettingsKeys, ASwitchShowsTheFocusRingAndPlainButtonsHaveRoom) {
    Fixture f;
    showActive(f, "general");
    std::vector<SettingsSwitch*> switches = f.all<SettingsSwitch>();
    ASSERT_FALSE(switches.empty());
    EXPECT_FALSE(test::ringShown(*switches.front()));
    // Tabs forward until the first switch has focus, giving up after twenty presses so a missed
    // stop cannot loop forever; the assert below then reports it.
    for (int i = 0; i < 20 && QApplication::focusWidget() != switches.front(); ++i) {
        press(Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), switches.front());
    EXPECT_TRUE(test::ringShown(*switches.front()));

    std::unique_ptr<QPushButton> plain(SettingsKit::button("Check accuracy", [] {}));
    const int text = QFontMetrics(plain->font()).horizontalAdvance(plain->text());
    // A plain kit button's size hint leaves at least 16 pixels beside its text on each side.
    EXPECT_GE(plain->sizeHint().width(), text + 2 * 16);
}

} // namespace
} // namespace helm
