/*
 * Builds the status item's menu and keeps its items current. buildMenu creates the StatusMenu,
 * gives all three menus the Fusion style and dark palette, points the model's header callbacks at
 * work that runs after the menu closes, then adds either the header widget or plain-text header
 * items, followed by the fixed items and the two submenus. Every item goes through action, so its
 * callback is followed by actions_.refresh. On each aboutToShow, menuNeedsUpdate refreshes, resets
 * the checkmarks and either relabels the Setup entry or refills the submenu being opened.
 * ItemKeys, an event filter on the main menu, fires items by their shortcut while the popup holds
 * the keyboard.
 */
#include "app/menu/StatusMenu.h"

#include "app/menu/MenuHeader.h"
#include "app/menu/MenuModel.h"
#include "input/Hotkeys.h"
#include "ui/DarkPalette.h"

#include <QActionEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStyleFactory>
#include <QWidgetAction>

namespace helm {

namespace {

// Qt serves no item's shortcut inside an open popup, and an open popup is the only time the
// tray's menu has the keyboard: the keys the items show are served here.
class ItemKeys : public QObject {
public:
    // Parented to the menu, so it is deleted along with the menu.
    explicit ItemKeys(QMenu& menu) : QObject(&menu), menu_(menu) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) {
            return false;
        }
        // The key and its modifiers as one sequence, for instance Ctrl+Q, compared with each
        // item's shortcut; only actions directly in this menu are searched, not the items inside
        // the submenus.
        const QKeySequence pressed(static_cast<QKeyEvent*>(e)->keyCombination());
        for (QAction* a : menu_.actions()) {
            if (a->isVisible() && a->isEnabled() && !a->shortcut().isEmpty() &&
                a->shortcut() == pressed) {
                // The menu is hidden first, as a click would hide it; returning true keeps the
                // menu from handling the key as well.
                menu_.hide();
                a->trigger();
                return true;
            }
        }
        // Keys that no visible, enabled item claims, such as arrows or Enter, go on to the menu.
        return false;
    }

private:
    QMenu& menu_;
};

} // namespace

// The connection's context is the main menu, even for submenu items, so the callback lasts as long
// as the main menu does.
QAction* StatusMenu::action(QMenu& in, const QString& title, const QKeySequence& key,
                            std::function<void()> f) {
    QAction* a = in.addAction(title);
    a->setShortcut(key);
    QObject::connect(a, &QAction::triggered, &menu, [this, f = std::move(f)] {
        f();
        actions_.refresh();
    });
    return a;
}

QAction* StatusMenu::toggle(const QString& title, std::function<bool()> state,
                            std::function<void()> f) {
    // Toggles always go in the main menu and have no key of their own.
    QAction* a = action(menu, title, {}, std::move(f));
    a->setCheckable(true);
    // A click flips the checkmark itself, but updateToggles sets it from state again each time the
    // menu opens.
    toggles.emplace_back(a, std::move(state));
    return a;
}

void StatusMenu::updateToggles() {
    for (auto& [item, state] : toggles) {
        item->setChecked(state());
    }
    // A switch ticked under "No camera found" would say the camera is on.
    if (cameraItem != nullptr) {
        // For instance, with cameraOn true but no camera found, the item ends up greyed and
        // unticked; with a camera found, it keeps the tick just set from cameraOn.
        const bool found = actions_.cameraFound();
        cameraItem->setEnabled(found);
        cameraItem->setChecked(found && cameraItem->isChecked());
    }
}

// An empty key string leaves just the title. With our own menu, the keys follow a tab and Qt draws
// them in the shortcut column. Where the tray draws the menu, they become the item's shortcut
// instead.
void StatusMenu::showHotkey(QAction* item, const QString& title, const std::string& keys) {
    if (keys.empty()) {
        item->setText(title);
    } else if (widgets_) {
        item->setText(title + '\t' + QString::fromStdString(keys));
    } else {
        item->setText(title);
        // Qt's word for the key is Meta; the tray's menu protocol says Super again.
        QString portable = QString::fromStdString(keys);
        // For instance, "Super+Alt+1" becomes "Meta+Alt+1" before it is parsed as portable text.
        portable.replace(QLatin1String("Super"), QLatin1String("Meta"));
        item->setShortcut(QKeySequence::fromString(portable, QKeySequence::PortableText));
    }
}

QString StatusMenu::jumpTitle(const Screen& s, bool offline) {
    // For instance, screen 2 named "Left" on computer "desk" gives "2 · desk · Left", with "  (not
    // connected)" added when offline.
    std::string t = std::to_string(s.number) + " \u00b7 " + s.computerName + " \u00b7 " + s.name;
    if (offline) {
        t += "  (not connected)";
    }
    return QString::fromStdString(t);
}

QPalette StatusMenu::palette() {
    return darkPalette();
}

QColor StatusMenu::ground() {
    // Fusion paints a menu in its palette's base colour, a shade lighter.
    return palette().color(QPalette::Base).lighter(108);
}

// which is the menu about to open. refresh runs first so that the checkmarks, setup name and lists
// below read current state.
void StatusMenu::menuNeedsUpdate(QMenu& which) {
    actions_.refresh();
    updateToggles();
    // The main menu only relabels its Setup entry; a submenu is rebuilt from nothing.
    if (&which == &menu) {
        setupItem->setText(QString::fromStdString("Setup: " + actions_.activeSetup()));
    } else if (&which == &setupMenu) {
        fillSetups();
    } else {
        fillJumps();
    }
}

void StatusMenu::fillSetups() {
    // clear deletes the actions the menu owns, and their connections with them, so entries never
    // pile up across openings.
    setupMenu.clear();
    std::string active = actions_.activeSetup();
    for (const std::string& name : actions_.setups()) {
        QAction* a = action(setupMenu, QString::fromStdString(name), {},
                            [this, name] { actions_.useSetup(name); });
        a->setCheckable(true);
        // Only the setup whose name equals the active one is ticked; if none matches, nothing is.
        a->setChecked(name == active);
    }
    setupMenu.addSeparator();
    action(setupMenu, "New setup\u2026", {}, actions_.newSetup);
    action(setupMenu, "Manage setups\u2026", {}, actions_.manageSetups);
}

void StatusMenu::fillJumps() {
    jumpMenu.clear();
    std::set<std::string> connected = actions_.connected();
    std::string gaze = actions_.gaze();
    for (const Screen& s : actions_.screens()) {
        // Local screens count as connected; computer is dereferenced only for screens that are not
        // local.
        bool offline = !s.local() && !connected.contains(*s.computer);
        int number = s.number;
        // The title is left empty here; showHotkey gives the label and this screen number's jump
        // hotkey.
        QAction* a = action(jumpMenu, {}, {}, [this, number] { actions_.jumpTo(number); });
        showHotkey(a, jumpTitle(s, offline), Hotkeys::jump(s.number));
        a->setCheckable(true);
        // Only the screen whose id equals gaze is ticked.
        a->setChecked(s.id == gaze);
    }
}

std::unique_ptr<StatusMenu> buildMenu(MenuModel& model, MenuActions actions, bool widgets) {
    auto m = std::make_unique<StatusMenu>();
    StatusMenu* sm = m.get();
    sm->actions_ = std::move(actions);
    sm->widgets_ = widgets;
    // a refers to the callbacks moved into sm, which the lambdas below use.
    MenuActions& a = sm->actions_;
    QMenu& menu = sm->menu;
    // The desktop's theme may be light (openbox, a bare X session): the menu is drawn in the
    // program's own colours, as every window and the menu's picture are.
    sm->style_.reset(QStyleFactory::create(QStringLiteral("Fusion")));
    for (QMenu* which : {&sm->menu, &sm->setupMenu, &sm->jumpMenu}) {
        // If Fusion cannot be created, the menus keep the default style but still take the dark
        // palette.
        if (sm->style_) {
            which->setStyle(sm->style_.get());
        }
        which->setPalette(StatusMenu::palette());
    }

    // A header button closes the menu first; its work and the refresh come on a later turn.
    auto later = [sm](std::function<void()> f) {
        return [sm, f = std::move(f)] {
            sm->menu.hide();
            // The queued call runs on the menu's object, so it is dropped if the menu is destroyed
            // before it runs.
            QMetaObject::invokeMethod(
                &sm->menu,
                [sm, f] {
                    f();
                    sm->actions_.refresh();
                },
                Qt::QueuedConnection);
        };
    };
    model.onPause = later(a.pause);
    model.onCalibrate = later(a.calibrate);
    model.onSettings = later(a.settings);
    model.onReset = later(a.reset);

    if (widgets) {
        auto* header = new QWidgetAction(&menu);
        auto* view = new MenuHeader(model);
        // Sized to its hint before it is added, so the menu lays it out at that height.
        view->resize(view->sizeHint());
        header->setDefaultWidget(view);
        menu.addAction(header);
        // The menu keeps the height each item had when it was laid out: when a detail line
        // comes or goes, it is told that the header changed, so the header keeps its margins.
        QObject::connect(&model, &MenuModel::changed, &menu,
                         [&menu, header, view, height = view->height()]() mutable {
                             if (view->sizeHint().height() != height) {
                                 height = view->sizeHint().height();
                                 QActionEvent changed(QEvent::ActionChanged, header);
                                 QCoreApplication::sendEvent(&menu, &changed);
                             }
                         });
    } else {
        sm->titleItem = menu.addAction(QString());
        sm->detailItem = menu.addAction(QString());
        // Disabled, so they show text but cannot be clicked.
        sm->titleItem->setEnabled(false);
        sm->detailItem->setEnabled(false);
        // The header's buttons as ordinary items: Pause and Reset have no other way in.
        QAction* pause = menu.addAction(QString());
        // model.onPause was set by later above: it closes the menu and runs a.pause on a later
        // turn.
        QObject::connect(pause, &QAction::triggered, &menu, [&model] { model.onPause(); });
        for (auto [title, call] : {std::pair{"Calibrate", &MenuModel::onCalibrate},
                                   std::pair{"Settings", &MenuModel::onSettings},
                                   std::pair{"Reset", &MenuModel::onReset}}) {
            QObject::connect(menu.addAction(title), &QAction::triggered, &menu,
                             [&model, on = call] { (model.*on)(); });
        }
        auto follow = [sm, pause, &model] {
            const MenuModel::Header& h = model.header();
            sm->titleItem->setText(QString::fromStdString(h.title));
            sm->detailItem->setText(QString::fromStdString(h.detail.value_or("")));
            sm->detailItem->setVisible(h.detail.has_value());
            pause->setText(h.paused ? "Resume" : "Pause");
        };
        QObject::connect(&model, &MenuModel::changed, &menu, follow);
        // Called once now so the items have text before the first change signal.
        follow();
    }

    sm->accessItem = sm->action(menu, "Allow keyboard and mouse control\u2026", {}, a.askAccess);
    sm->accessItem->setVisible(false);
    menu.addSeparator();
    // addMenu returns the submenu's entry in the main menu; "Setup" is replaced with the active
    // setup's name each time the menu opens.
    sm->setupItem = menu.addMenu(&sm->setupMenu);
    sm->setupItem->setText("Setup");
    sm->jumpMenu.setTitle("Jump to screen");
    menu.addMenu(&sm->jumpMenu);
    menu.addSeparator();
    // toggle adds the item with no title; showHotkey then gives it its title and the global
    // hotkey.
    sm->showHotkey(sm->toggle({}, a.locked, a.toggleLock), "Lock to this screen", Hotkeys::lock());
    sm->cameraItem = sm->toggle({}, a.cameraOn, a.toggleCamera);
    sm->showHotkey(sm->cameraItem, "Camera on", Hotkeys::camera());
    sm->action(menu, "Unstick keys and mouse", {}, a.unstick);
    menu.addSeparator();
    // Ordinary shortcuts, which ItemKeys serves while the menu is open.
    sm->action(menu, "Screens\u2026", QKeySequence(Qt::CTRL | Qt::Key_D), a.openDesk);
    sm->action(menu, "Setup guide\u2026", {}, a.openGuide);
    menu.addSeparator();
    sm->action(menu, "Quit Helmvantor", QKeySequence(Qt::CTRL | Qt::Key_Q), a.quit);

    menu.installEventFilter(new ItemKeys(menu));

    // Each menu refreshes on its own opening; the submenus stay empty until first opened.
    for (QMenu* which : {&sm->menu, &sm->setupMenu, &sm->jumpMenu}) {
        QObject::connect(which, &QMenu::aboutToShow, which,
                         [sm, which] { sm->menuNeedsUpdate(*which); });
    }
    return m;
}

} // namespace helm
