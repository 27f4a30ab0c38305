/*
 * Turns the state of the router, the link, the camera and the gaze into what the user sees.
 * refresh computes one health sentence and derives from it the status item's symbol, tint and
 * title, the menu header and the status box's state, then emits refreshed. Notes go through tell,
 * which sets a deadline five seconds on and posts a clear that checks it, so a newer note is not
 * cut short. Whether the floating panel shows depends on the panel preference, a due note and
 * whether the desktop has a tray. Without a tray the panel is made clickable and opens the menu
 * built by buildMenu.
 */
#include "app/StatusView.h"

#include "app/CameraSwitch.h"
#include "app/DeskKeeper.h"
#include "app/FocusMoves.h"
#include "app/GazeFollow.h"
#include "app/InputCapture.h"
#include "app/Log.h"
#include "app/NumberText.h"
#include "app/PcLink.h"
#include "app/menu/StatusMenu.h"
#include "desk/Prefs.h"
#include "gaze/camera/GazeEngine.h"
#include "input/Hotkeys.h"
#include "input/Router.h"
#include "overlays/panels/StatusPanel.h"
#include "platform/MediaClock.h"
#include "platform/Platform.h"

#include <QCoreApplication>

#include <utility>

namespace helm {

StatusView::StatusView(Services& services, DeskKeeper& desk, Platform& platform, Prefs& prefs,
                       const PcLink& link, FocusMoves& focus, CameraSwitch& camera,
                       GazeFollow& gaze, InputCapture& input, bool simOnly)
    : platform_(platform), prefs_(prefs), link_(link), simOnly_(simOnly), services_(services),
      desk_(desk), focus_(focus), camera_(camera), gaze_(gaze), input_(input) {
    // The panel is re-evaluated whenever its preference changes; the destructor removes this
    // listener by its token.
    panelToken_ = prefs_.listen({PrefKey::panel}, [this] { showPanel(); });
}

StatusView::~StatusView() {
    prefs_.unlisten(panelToken_);
}

std::string StatusView::name(const std::string& id) const {
    return desk_.label(id);
}

// Returns the first of these that applies: a link problem; a camera that is off, reported only
// when it is wanted on, so a camera switched off on purpose is no fault; no face for over 2 s,
// worded by a brightness below 0.15; then a gaze hint that has stood for over 1.5 s. For example,
// a face last seen at 10.0 with now at 12.5 and brightness 0.3 gives "Can't see you".
std::optional<std::string> StatusView::health() const {
    if (link_.problem()) {
        return link_.problem();
    }
    if (!camera_.on()) {
        return camera_.wanted() ? camera_.trouble() : std::nullopt;
    }
    double now = mediaNow();
    if (now - gaze_.lastFaceAt() > 2.0) {
        return std::string(gaze_.brightness() < 0.15 ? "Too dark to see you" : "Can't see you");
    }
    if (const std::optional<GazeFollow::Hint>& hint = gaze_.hint(); hint && now - hint->at > 1.5) {
        return hint->text;
    }
    return std::nullopt;
}

// A space leads the text: screen 3 gives " 3", no screen gives " ?".
std::string StatusView::title(const std::optional<Screen>& keys) {
    return keys ? format(" %d", keys->number) : " ?";
}

// The "?" title comes first, then one per screen, so the status item can prepare every look the
// keys may move to; without a status item nothing is prepared.
void StatusView::screensChanged() {
    if (!platform_.statusItem) {
        return;
    }
    std::vector<std::string> titles{title(std::nullopt)};
    for (const Screen& s : desk_.layout().screens) {
        titles.push_back(title(s));
    }
    platform_.statusItem->prepare(titles);
}

void StatusView::refresh() {
    const Router& r = focus_.router();
    const std::string keysLabel = name(r.keys);
    const std::string mouseLabel = name(r.mouse);
    const std::optional<Screen> keysScreen = desk_.screen(r.keys);
    // A screen counts as remote only when it belongs to a computer the link lists as connected; a
    // screen with no computer is local.
    auto onConnectedPC = [this](const std::optional<Screen>& s) {
        return s && s->computer && link_.connected().contains(*s->computer);
    };
    const bool remote = onConnectedPC(keysScreen) || onConnectedPC(desk_.screen(r.mouse));
    const std::optional<std::string> sentence = health();
    std::optional<std::string> offline;
    // Only the first screen whose computer is not connected is named in the header.
    for (const Screen& s : desk_.layout().screens) {
        if (s.computer && !link_.connected().contains(*s.computer)) {
            offline = s.computerName + " is offline";
            break;
        }
    }
    const bool locked = r.locked.has_value();
    const bool followEyes = gaze_.followEyes();

    if (platform_.statusItem) {
        using Symbol = StatusItem::Symbol;
        using Tint = StatusItem::Tint;
        StatusItem::Look look;
        // A health sentence outranks everything; otherwise the symbol shows following with a lock,
        // following free, or paused.
        look.symbol = sentence     ? Symbol::warning
                      : followEyes ? (locked ? Symbol::lock : Symbol::eye)
                                   : Symbol::pause;
        // Any warning, a pause or a lock draws the warn tint; live needs all to be well and the
        // keys or the mouse on a connected computer. A lock on a remote screen still shows warn.
        look.tint = (sentence || !followEyes || locked) ? Tint::warn
                    : remote                            ? Tint::live
                                                        : Tint::none;
        look.title = title(keysScreen);
        look.tooltip = sentence.value_or("Keys and mouse on " + keysLabel);
        look.description = sentence.value_or("Helmvantor");
        platform_.statusItem->show(look);
    }

    const double now = mediaNow();
    // The feed counts the face as seen when it was last seen less than 2 s ago, the same bound
    // health uses.
    gaze_.feed().setSeen(now - gaze_.lastFaceAt() < 2.0);

    MenuModel::Header header;
    header.title = keysLabel == mouseLabel ? "Keys and mouse on " + keysLabel
                                           : "Keys on " + keysLabel + " · mouse on " + mouseLabel;
    // One detail line by priority: health, then an offline computer, then the lock with its
    // hotkey, then the pause; none of them leaves the detail empty.
    if (sentence) {
        header.detail = sentence;
    } else if (offline) {
        header.detail = offline;
    } else if (locked) {
        header.detail = "Locked to this screen (" + Hotkeys::lock() + ")";
    } else if (!followEyes) {
        header.detail = "Paused: looking doesn't switch";
    }
    header.warning = sentence.has_value();
    header.paused = !followEyes;
    header.remote = remote;
    menuModel_.setHeader(header);

    emit refreshed(); // the settings window's live look line, while it shows

    // Before buildMenu there is no menu whose toggles could be updated.
    if (menu_) {
        menu_->updateToggles();
        menu_->accessItem->setVisible(input_.accessMissing());
    }

    HUDState box;
    const std::optional<std::string>& looking = gaze_.picker().current;
    box.looking = looking ? name(*looking) : "—";
    box.keys = keysLabel;
    box.mouse = mouseLabel;
    box.angle = gaze_.angle();
    box.camera = camera_.on();
    box.locked = locked;
    box.paused = !followEyes;
    // Held: following is on, yet the keys stay on a screen other than the one looked at.
    box.held = followEyes && r.keys != r.gaze;
    box.agents = static_cast<int>(link_.connected().size());
    const GazeEngine* engine = camera_.madeGaze();
    // The engine's processed counter, or 0 while the camera has made no engine.
    box.fps = engine ? static_cast<int>(engine->processed.load()) : 0;
    box.problem = sentence;
    // The box is only given a state that differs from the one it has.
    if (box != hud_.state()) {
        hud_.setState(std::move(box));
    }
}

void StatusView::note(const std::string& text) {
    tell(text, NoteKind::news);
}

void StatusView::problem(const std::string& text) {
    tell(text, NoteKind::problem);
    // The desktop notification is skipped in simulation mode and where the platform offers none.
    if (platform_.notifications && !simOnly_) {
        platform_.notifications->show(text);
    }
}

void StatusView::tell(const std::string& text, NoteKind kind) {
    // noteClock replaces the media clock in tests; the delayed clear captures this same lambda, so
    // both the deadline and its check read one clock.
    auto now = [this] { return noteClock ? noteClock() : mediaNow(); };
    hud_.setNote(text, kind);
    // A note at t=10 sets the deadline to 15, and the clear posted for 15.1 finds it passed. A
    // second note at t=12 moves it to 17, so the first clear returns at 15.1 and the one posted at
    // 17.1 clears.
    noteUntil_ = now() + 5.0;
    refresh();
    showPanel(); // up for the note, whatever the box's setting
    // A newer note pushes noteUntil_ on; this clear then leaves it to its own.
    std::weak_ptr<int> alive = alive_;
    // The extra 0.1 s lets the check find the deadline passed; the weak token turns the callback
    // into nothing once the view is destroyed.
    services_.after(5.1, [this, alive, now] {
        if (!alive.lock() || now() < noteUntil_) {
            return;
        }
        hud_.setNote(std::nullopt);
        refresh();
        // Shown again so the panel hides when neither the preference nor a missing tray keeps it
        // up.
        showPanel();
    });
}

void StatusView::buildMenu() {
    // Widget items are used when there is no status item or when its menu accepts them.
    const bool widgets = !platform_.statusItem || platform_.statusItem->menuTakesWidgets();
    menu_ = helm::buildMenu(menuModel_, menuActions(), widgets);
    if (platform_.statusItem) {
        platform_.statusItem->setMenu(&menu_->menu);
        platform_.statusItem->onTrayChange = [this] { trayChanged(); };
    }
    // Without a tray the panel is the only way to the menu, so it comes up at once.
    if (!simOnly_ && noTray()) {
        log("no tray: the menu opens from a click on the status box");
        showPanel();
    }
}

MenuActions StatusView::menuActions() {
    MenuActions a;
    a.refresh = [this] { refresh(); };
    a.pause = [this] { gaze_.togglePause(); };
    a.calibrate = [this] { emit calibrateAsked(); };
    a.settings = [this] { emit settingsAsked({}); };
    a.manageSetups = [this] { emit settingsAsked("setups"); };
    a.reset = [this] { emit resetAsked(); };
    a.askAccess = [this] { input_.askAccess(); };
    a.toggleLock = [this] { focus_.toggleLock(); };
    a.locked = [this] { return focus_.router().locked.has_value(); };
    // Toggles from the switched-on state, not from whether the camera runs, with "you asked" as
    // the reason.
    a.toggleCamera = [this] { camera_.set(!camera_.switchedOn(), "you asked"); };
    a.cameraOn = [this] { return camera_.switchedOn(); };
    a.cameraFound = [this] {
        // The camera counts as found unless its trouble is the sentence for a missing camera.
        return camera_.trouble() != CameraSwitch::sentence(CameraTrouble::missing);
    };
    a.unstick = [this] {
        focus_.unstick();
        note("Keys and mouse released everywhere.");
    };
    a.openDesk = [this] { desk_.openWindow(); };
    a.openGuide = [this] { emit guideAsked(); };
    // The ordinary end of the event loop, so the quit sequence runs.
    a.quit = [] { QCoreApplication::quit(); };
    a.setups = [this] {
        std::vector<std::string> names;
        for (const Setups::Setup& s : desk_.setups().list) {
            names.push_back(s.name);
        }
        return names;
    };
    a.activeSetup = [this] { return desk_.setups().active; };
    a.useSetup = [this](const std::string& name) { desk_.useSetup(name, false); };
    a.newSetup = [this] { desk_.newSetup(); };
    a.screens = [this] { return desk_.layout().screens; };
    a.connected = [this] { return link_.connected(); };
    a.gaze = [this] { return focus_.router().gaze; };
    a.jumpTo = [this](int number) { focus_.jumpTo(number); };
    return a;
}

StatusPanel& StatusView::panel() {
    if (!panel_) {
        std::function<void(QPoint)> click;
        // Only without a tray does the panel get a click handler; with one it is made with an
        // empty handler.
        if (noTray()) {
            // The menu's only way in.
            click = [this](QPoint at) {
                if (menu_) {
                    menu_->menu.popup(at);
                }
            };
        }
        // The click handler is fixed when the panel is made, which is why trayChanged discards the
        // panel rather than altering it.
        panel_ = std::make_unique<StatusPanel>(hud_, platform_.windows.get(), std::move(click));
    }
    return *panel_;
}

bool StatusView::noTray() {
    // Asked of the status item once, then changed only by trayChanged; false when there is no
    // status item.
    if (!noTray_) {
        noTray_ = platform_.statusItem && !platform_.statusItem->inTray();
    }
    return *noTray_;
}

void StatusView::trayChanged() {
    const bool none = !platform_.statusItem->inTray();
    // True only when the answer is already known and unchanged, so a first call always records it.
    if (noTray_ == none) {
        return;
    }
    noTray_ = none;
    log(none ? "no tray: the menu opens from a click on the status box"
             : "tray found: the status box follows its setting");
    // The box takes clicks only while it is the way to the menu: made anew to match.
    panel_.reset();
    showPanel();
}

void StatusView::showPanel() {
    if (simOnly_) {
        return; // the box's model still follows; nothing appears on the desk
    }
    // Without a tray the box is the way to the menu: it stays whatever the preference says. A
    // note shows in it on every desk: a tray's icon alone would leave it unread.
    if (prefs_.panel() || noTray() || hud_.note()) {
        panel().front();
    } else if (panel_) {
        panel_->hide();
    }
}

} // namespace helm
