/*
 * Checks the tray menu that buildMenu makes from a MenuModel and a MenuActions whose callbacks
 * write their names into a vector. Fixture builds the menu either with a widget header or with
 * plain text items. Tests emit aboutToShow on the menu and its submenus to run the refresh and
 * rebuild the lists. They trigger items, click header buttons or send keys, then compare the
 * recorded calls in order: every action is followed by "refresh", and header work runs only once
 * the event loop turns after the menu closed. The header tests set headers on the model and check
 * their size, eliding, symbol and first button.
 */
#include "app/menu/StatusMenu.h"
#include "app/menu/MenuHeader.h"
#include "app/menu/MenuModel.h"
#include "app/menu/QuickButton.h"

#include "QtApp.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QWidgetAction>

#include <gtest/gtest.h>

namespace helm {
namespace {

// One string per action, with "--" for a separator, so a whole menu compares as one vector.
std::vector<std::string> texts(const QMenu& menu) {
    std::vector<std::string> out;
    for (QAction* a : menu.actions()) {
        out.push_back(a->isSeparator() ? "--" : a->text().toStdString());
    }
    return out;
}

// Matches the full text, tab and shortcut included, and returns the first match or nullptr.
// Callers dereference the result directly, so a wrong text crashes the test rather than failing
// it.
QAction* find(const QMenu& menu, const std::string& text) {
    for (QAction* a : menu.actions()) {
        if (a->text().toStdString() == text) {
            return a;
        }
    }
    return nullptr;
}

// The id is the computer (or "mac" when there is none), a slash, then the number. screen(2, "pc",
// ...) gives "pc/2", the id that gaze returns below.
Screen screen(int n, std::optional<std::string> pc, std::string pcName, std::string name) {
    Screen s;
    s.number = n;
    s.id = pc.value_or("mac") + "/" + std::to_string(n);
    s.computer = std::move(pc);
    s.computerName = std::move(pcName);
    s.name = std::move(name);
    return s;
}

// A menu over recorded callbacks and a small desk: setups Home and Work (Work in use), ten
// screens of which 3 belongs to the offline PC "den", the rest to this computer and "pc".
struct Fixture {
    MenuModel model;
    std::vector<std::string> done;
    std::unique_ptr<StatusMenu> m;

    // With widgets the header is a QWidgetAction holding a MenuHeader. Without them the header
    // becomes plain text items: 19 entries instead of 14.
    explicit Fixture(bool widgets = true) {
        qtApp();
        MenuActions a;
        // Every callback only appends its name to done, so the tests can check both which actions
        // ran and their order.
        auto rec = [this](std::string what) { return [this, what] { done.push_back(what); }; };
        a.refresh = rec("refresh");
        a.calibrate = rec("calibrate");
        a.pause = rec("pause");
        a.settings = rec("settings");
        a.reset = rec("reset");
        a.unstick = rec("unstick");
        a.toggleLock = rec("lock");
        // The lock toggle must come out checked on opening.
        a.locked = [] { return true; };
        a.setups = [] { return std::vector<std::string>{"Home", "Work"}; };
        a.activeSetup = [] { return std::string("Work"); };
        a.useSetup = [this](const std::string& n) { done.push_back("use " + n); };
        a.manageSetups = rec("manage");
        a.openDesk = rec("desk");
        a.quit = rec("quit");
        a.screens = [] {
            std::vector<Screen> s;
            for (int n = 1; n <= 10; ++n) {
                s.push_back(n == 3   ? screen(3, "den", "Den PC", "Left")
                            : n == 2 ? screen(2, "pc", "Office", "Wide")
                                     : screen(n, std::nullopt, "This computer", "Built-in"));
            }
            return s;
        };
        // Only "pc" is connected, so screen 3 on "den" is marked not connected in the jump list.
        a.connected = [] { return std::set<std::string>{"pc"}; };
        a.gaze = [] { return std::string("pc/2"); };
        a.jumpTo = [this](int n) { done.push_back("jump " + std::to_string(n)); };
        m = buildMenu(model, a, widgets);
    }
};

// The empty first text is the header's widget action. The access item is there but hidden.
TEST(StatusMenu, HasItsFourteenItemsInOrder) {
    Fixture f;
    std::vector<std::string> want = {
        "", "Allow keyboard and mouse control\u2026", "--", "Setup", "Jump to screen", "--",
        // keys in the shortcut column, as every item's
        "Lock to this screen\tSuper+Alt+L", "Camera on\tSuper+Alt+P", "Unstick keys and mouse",
        "--", "Screens\u2026", "Setup guide\u2026", "--", "Quit Helmvantor"};
    EXPECT_EQ(want, texts(f.m->menu));
    EXPECT_NE(nullptr, qobject_cast<QWidgetAction*>(f.m->menu.actions()[0]));
    EXPECT_FALSE(f.m->accessItem->isVisible());
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_D), find(f.m->menu, "Screens\u2026")->shortcut());
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Q), find(f.m->menu, "Quit Helmvantor")->shortcut());
}

// The keys the items show work while the menu is open, the only time it has the keyboard.
TEST(StatusMenu, ItemKeysWorkWhileTheMenuIsOpen) {
    // Ctrl+D opens the desk and Ctrl+Q quits, each followed by the refresh; Ctrl+K runs nothing.
    // Each case builds a fresh Fixture, so done starts empty.
    const std::pair<QKeyCombination, std::vector<std::string>> cases[] = {
        {Qt::CTRL | Qt::Key_D, {"desk", "refresh"}},
        {Qt::CTRL | Qt::Key_Q, {"quit", "refresh"}},
        {Qt::CTRL | Qt::Key_K, {}},
    };
    for (const auto& [keys, done] : cases) {
        Fixture f;
        QKeyEvent press(QEvent::KeyPress, keys.key(), keys.keyboardModifiers());
        QCoreApplication::sendEvent(&f.m->menu, &press);
        EXPECT_EQ(done, f.done) << QKeySequence(keys).toString().toStdString();
    }
}

TEST(StatusMenu, OpeningRefreshesAndNamesTheSetup) {
    Fixture f;
    // Emitting aboutToShow stands in for opening the menu: it calls refresh and reads the active
    // setup and the lock state.
    emit f.m->menu.aboutToShow();
    EXPECT_EQ(std::vector<std::string>{"refresh"}, f.done);
    EXPECT_EQ("Setup: Work", f.m->setupItem->text().toStdString());
    EXPECT_TRUE(f.m->toggles[0].first->isChecked()); // locked
    EXPECT_FALSE(f.m->toggles[1].first->isChecked());

    // The item runs its action and then the refresh, after the refresh that opening already
    // caused.
    find(f.m->menu, "Lock to this screen\tSuper+Alt+L")->trigger();
    EXPECT_EQ((std::vector<std::string>{"refresh", "lock", "refresh"}), f.done);
}

TEST(StatusMenu, SetupSubmenuListsSetupsAndIsRebuiltEachOpening) {
    Fixture f;
    // Opening twice must leave a single copy of the setup list, so the list is rebuilt on each
    // opening rather than appended to.
    for (int i = 0; i < 2; ++i) {
        emit f.m->setupMenu.aboutToShow();
    }
    EXPECT_EQ(
        (std::vector<std::string>{"Home", "Work", "--", "New setup\u2026", "Manage setups\u2026"}),
        texts(f.m->setupMenu));
    EXPECT_FALSE(find(f.m->setupMenu, "Home")->isChecked());
    EXPECT_TRUE(find(f.m->setupMenu, "Work")->isChecked());
    f.done.clear();
    // useSetup receives the chosen name. Each item, like every other, is followed by the refresh.
    find(f.m->setupMenu, "Home")->trigger();
    find(f.m->setupMenu, "Manage setups\u2026")->trigger();
    EXPECT_EQ((std::vector<std::string>{"use Home", "refresh", "manage", "refresh"}), f.done);
}

TEST(StatusMenu, JumpSubmenuLabelsEveryScreen) {
    Fixture f;
    emit f.m->jumpMenu.aboutToShow();
    std::vector<std::string> got = texts(f.m->jumpMenu);
    // Ten screens give ten items, with no separators.
    ASSERT_EQ(10u, got.size());
    struct Case {
        int index;
        std::string text;
        bool checked;
    } cases[] = {
        {0, "1 \u00b7 This computer \u00b7 Built-in\tSuper+Alt+1", false},
        {1, "2 \u00b7 Office \u00b7 Wide\tSuper+Alt+2", true},
        {2, "3 \u00b7 Den PC \u00b7 Left  (not connected)\tSuper+Alt+3", false},
        {9, "10 \u00b7 This computer \u00b7 Built-in", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, got[c.index]);
        EXPECT_EQ(c.checked, f.m->jumpMenu.actions()[c.index]->isChecked()) << c.text;
    }
    f.done.clear();
    // The third item jumps to screen 3, and the refresh follows.
    f.m->jumpMenu.actions()[2]->trigger();
    EXPECT_EQ((std::vector<std::string>{"jump 3", "refresh"}), f.done);
}

TEST(StatusMenu, HeaderButtonsRunAfterTheMenuClosed) {
    Fixture f;
    f.m->menu.show();
    MenuHeader* header = qobject_cast<MenuHeader*>(
        qobject_cast<QWidgetAction*>(f.m->menu.actions()[0])->defaultWidget());
    ASSERT_NE(nullptr, header);
    // The menu closes at once and nothing runs yet. Once processEvents runs the queued work,
    // calibrate and pause run in click order, each followed by the refresh.
    for (int i : {1, 0}) { // Calibrate, then Pause
        header->button(i).click();
    }
    EXPECT_FALSE(f.m->menu.isVisible());
    EXPECT_TRUE(f.done.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ((std::vector<std::string>{"calibrate", "refresh", "pause", "refresh"}), f.done);
}

TEST(StatusMenu, HeaderGrowsWithItsDetailLine) {
    Fixture f;
    f.m->menu.show();
    QWidget* header = qobject_cast<QWidgetAction*>(f.m->menu.actions()[0])->defaultWidget();
    // The header's height with no detail line, which every later height is compared with.
    const int plain = header->height();
    for (std::optional<std::string> detail : {std::optional<std::string>("Too far from the "
                                                                         "camera"),
                                              std::optional<std::string>()}) {
        // Set with a detail and then without: the height follows sizeHint each time and exceeds
        // the plain height only while a detail is shown.
        f.model.setHeader({"Keys and mouse on 1 \u00b7 This computer", detail, detail.has_value()});
        QCoreApplication::processEvents();
        EXPECT_EQ(header->height(), header->sizeHint().height()) << detail.value_or("none");
        EXPECT_EQ(detail.has_value(), header->height() > plain);
    }
}

// The text the user must read to fix a fault stays whole in the menu: the header takes the
// height its wrapped lines need at its width, the problem under the title, above the buttons.
TEST(StatusMenu, AProblemOfAnyLengthStaysReadableInTheHeader) {
    const std::string problem = "Tailscale isn't running, so Helmvantor can't listen only on "
                                "it. Start Tailscale or turn the setting off.";
    const std::string longTitle = "Keys on 12 \u00b7 Conference room projector wall left side "
                                  "\u00b7 mouse on 3 \u00b7 Ultrawide curved gaming monitor";
    // A short title with the problem, a long title with the problem, with the problem twice, and a
    // long title with no detail.
    const MenuModel::Header cases[] = {
        {"Keys and mouse on 1 \u00b7 Built-in", problem, true},
        {longTitle, problem, true},
        {longTitle, problem + " " + problem, true},
        {longTitle, std::nullopt},
    };
    for (const MenuModel::Header& h : cases) {
        SCOPED_TRACE(h.title + " / " + h.detail.value_or("none"));
        Fixture f;
        f.m->menu.show();
        f.model.setHeader(h);
        QCoreApplication::processEvents();
        auto* header = qobject_cast<MenuHeader*>(
            qobject_cast<QWidgetAction*>(f.m->menu.actions()[0])->defaultWidget());
        const QLabel& title = header->title();
        const QLabel& detail = header->detail();
        const int buttonsTop = header->button(0).geometry().top();
        // A height of at least heightForWidth means the wrapped lines fit in full.
        EXPECT_GE(header->height(), header->heightForWidth(header->width()));
        EXPECT_GE(title.height(), title.heightForWidth(title.width()));
        EXPECT_LT(title.geometry().bottom(), buttonsTop);
        // A title too long for two lines ends in an ellipsis; the whole of it is its tooltip.
        const bool cut = h.title == longTitle;
        EXPECT_EQ(cut, title.text().endsWith(QChar(0x2026))) << title.text().toStdString();
        // At most one newline keeps the title to two lines.
        EXPECT_LE(title.text().count('\n'), 1);
        // The tooltip carries the whole title only when the title was cut; otherwise it stays
        // empty.
        EXPECT_EQ(cut ? QString::fromStdString(h.title) : QString(), title.toolTip());
        if (h.detail) {
            EXPECT_EQ(QString::fromStdString(*h.detail), detail.text());
            EXPECT_GE(detail.height(), detail.heightForWidth(detail.width()));
            EXPECT_FALSE(title.geometry().intersects(detail.geometry()));
            EXPECT_LT(detail.geometry().bottom(), buttonsTop);
        }
    }
}

TEST(StatusMenu, PlainTextHeaderFollowsTheModelAndKeepsItsButtons) {
    Fixture f(false);
    // Before any header is set, the title item is disabled and the detail item hidden.
    EXPECT_FALSE(f.m->titleItem->isEnabled());
    EXPECT_FALSE(f.m->detailItem->isVisible());
    // With the header's fourth field set, the first button item reads "Resume". A header without
    // it reads "Pause", as the check at the end of this test shows.
    f.model.setHeader(
        {"Keys on 1 \u00b7 A \u00b7 mouse on 2 \u00b7 B", "Den PC is offline", false, true});
    std::vector<std::string> got = texts(f.m->menu);
    // The 14 widget-menu entries, less the header widget, plus title, detail and four button
    // items.
    ASSERT_EQ(19u, got.size());
    EXPECT_EQ((std::vector<std::string>{"Keys on 1 \u00b7 A \u00b7 mouse on 2 \u00b7 B",
                                        "Den PC is offline", "Resume", "Calibrate", "Settings",
                                        "Reset", "Allow keyboard and mouse control\u2026"}),
              std::vector<std::string>(got.begin(), got.begin() + 7));
    EXPECT_TRUE(f.m->detailItem->isVisible());
    // The tray draws the keys from the items' shortcuts, the hotkeys' among them.
    EXPECT_EQ(QKeySequence(Qt::META | Qt::ALT | Qt::Key_L),
              find(f.m->menu, "Lock to this screen")->shortcut());
    f.model.setHeader({"t", std::nullopt});
    EXPECT_EQ("Pause", texts(f.m->menu)[2]);

    // Each runs its button's work after the menu closed, then the refresh.
    f.m->menu.show();
    // Triggered while the menu is shown: each one closes it and defers its work.
    for (const char* item : {"Pause", "Calibrate", "Settings", "Reset"}) {
        find(f.m->menu, item)->trigger();
    }
    EXPECT_FALSE(f.m->menu.isVisible());
    EXPECT_TRUE(f.done.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ((std::vector<std::string>{"pause", "refresh", "calibrate", "refresh", "settings",
                                        "refresh", "reset", "refresh"}),
              f.done);
}

TEST(MenuHeader, FollowsWarningPauseAndDetail) {
    qtApp();
    MenuModel model;
    MenuHeader header(model);
    // The third field shows the warning symbol even when the fourth (pause) is set. The fourth
    // alone gives the pause symbol. In both cases the first button reads "Resume". Otherwise the
    // header shows the eye and "Pause".
    struct Case {
        MenuModel::Header h;
        std::string symbol;
        std::string first;
    } cases[] = {
        {{"t", "Can't see you", true, true, false}, "exclamationmark.triangle.fill", "Resume"},
        {{"t", std::nullopt, false, true, true}, "pause.circle.fill", "Resume"},
        {{"t", std::nullopt, false, false, true}, "eye.fill", "Pause"},
    };
    for (const Case& c : cases) {
        model.setHeader(c.h);
        EXPECT_EQ(c.symbol, header.symbol());
        EXPECT_EQ(c.first, header.button(0).text().toStdString());
        // The detail label is hidden exactly when the header has no detail.
        EXPECT_EQ(c.h.detail.has_value(), !header.detail().isHidden());
    }
}

} // namespace
} // namespace helm
