#include "app/StatusView.h"

#include "app/DeskKeeper.h"
#include "app/Log.h"
#include "app/NumberText.h"
#include "app/PcLink.h"
#include "app/menu/StatusMenu.h"
#include "desk/Prefs.h"
#include "input/Hotkeys.h"
#include "input/Router.h"
#include "overlays/panels/StatusPanel.h"
#include "platform/MediaClock.h"
#include "platform/Platform.h"

#include <utility>

namespace helm {

StatusView::StatusView(Services& services, const DeskKeeper& desk, Platform& platform,
                       const Prefs& prefs, const PcLink& link, bool simOnly, Hooks hooks)
    : platform_(platform), prefs_(prefs), link_(link), simOnly_(simOnly), services_(services),
      desk_(desk), hooks_(std::move(hooks)) {}

StatusView::~StatusView() = default;

std::string StatusView::name(const std::string& id) const {
    return desk_.label(id);
}

std::optional<std::string> StatusView::health() const {
    if (link_.problem()) {
        return link_.problem();
    }
    if (!hooks_.cameraOn()) {
        return hooks_.cameraWanted() ? hooks_.cameraTrouble() : std::nullopt;
    }
    double now = mediaNow();
    if (now - hooks_.lastFaceAt() > 2.0) {
        return std::string(hooks_.brightness() < 0.15 ? "Too dark to see you" : "Can't see you");
    }
    if (std::optional<Hint> hint = hooks_.hint(); hint && now - hint->at > 1.5) {
        return hint->text;
    }
    return std::nullopt;
}

std::string StatusView::title(const std::optional<Screen>& keys) {
    return keys ? format(" %d", keys->number) : " ?";
}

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
    const Router& r = hooks_.router();
    const std::string keysLabel = name(r.keys);
    const std::string mouseLabel = name(r.mouse);
    const std::optional<Screen> keysScreen = desk_.screen(r.keys);
    auto onConnectedPC = [this](const std::optional<Screen>& s) {
        return s && s->computer && link_.connected().contains(*s->computer);
    };
    const bool remote = onConnectedPC(keysScreen) || onConnectedPC(desk_.screen(r.mouse));
    const std::optional<std::string> sentence = health();
    std::optional<std::string> offline;
    for (const Screen& s : desk_.layout().screens) {
        if (s.computer && !link_.connected().contains(*s.computer)) {
            offline = s.computerName + " is offline";
            break;
        }
    }
    const bool locked = r.locked.has_value();
    const bool followEyes = hooks_.followEyes();

    if (platform_.statusItem) {
        using Symbol = StatusItem::Symbol;
        using Tint = StatusItem::Tint;
        StatusItem::Look look;
        look.symbol = sentence     ? Symbol::warning
                      : followEyes ? (locked ? Symbol::lock : Symbol::eye)
                                   : Symbol::pause;
        look.tint = (sentence || !followEyes || locked) ? Tint::warn
                    : remote                            ? Tint::live
                                                        : Tint::none;
        look.title = title(keysScreen);
        look.tooltip = sentence.value_or("Keys and mouse on " + keysLabel);
        look.description = sentence.value_or("Helmvantor");
        platform_.statusItem->show(look);
    }

    const double now = mediaNow();
    hooks_.feedSeen(now - hooks_.lastFaceAt() < 2.0);

    MenuModel::Header header;
    header.title = keysLabel == mouseLabel ? "Keys and mouse on " + keysLabel
                                           : "Keys on " + keysLabel + " · mouse on " + mouseLabel;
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

    hooks_.refreshShownSettings(); // the settings window's live look line, while it shows

    if (menu_) {
        menu_->updateToggles();
        menu_->accessItem->setVisible(hooks_.accessMissing());
    }

    HUDState box;
    const std::optional<std::string> looking = hooks_.looking();
    box.looking = looking ? name(*looking) : "—";
    box.keys = keysLabel;
    box.mouse = mouseLabel;
    box.angle = hooks_.angle();
    box.camera = hooks_.cameraOn();
    box.locked = locked;
    box.paused = !followEyes;
    box.held = followEyes && r.keys != r.gaze;
    box.agents = static_cast<int>(link_.connected().size());
    box.fps = hooks_.fps();
    box.problem = sentence;
    if (box != hud_.state()) {
        hud_.setState(std::move(box));
    }
}

void StatusView::note(const std::string& text) {
    tell(text, NoteKind::news);
}

void StatusView::problem(const std::string& text) {
    tell(text, NoteKind::problem);
    if (platform_.notifications && !simOnly_) {
        platform_.notifications->show(text);
    }
}

void StatusView::tell(const std::string& text, NoteKind kind) {
    auto now = [this] { return noteClock ? noteClock() : mediaNow(); };
    hud_.setNote(text, kind);
    noteUntil_ = now() + 5.0;
    refresh();
    showPanel(); // up for the note, whatever the box's setting
    // A newer note pushes noteUntil_ on; this clear then leaves it to its own.
    std::weak_ptr<int> alive = alive_;
    services_.after(5.1, [this, alive, now] {
        if (!alive.lock() || now() < noteUntil_) {
            return;
        }
        hud_.setNote(std::nullopt);
        refresh();
        showPanel();
    });
}

void StatusView::buildMenu() {
    const bool widgets = !platform_.statusItem || platform_.statusItem->menuTakesWidgets();
    menu_ = helm::buildMenu(menuModel_, hooks_.menuActions(), widgets);
    if (platform_.statusItem) {
        platform_.statusItem->setMenu(&menu_->menu);
        platform_.statusItem->onTrayChange = [this] { trayChanged(); };
    }
    if (!simOnly_ && noTray()) {
        log("no tray: the menu opens from a click on the status box");
        showPanel();
    }
}

StatusPanel& StatusView::panel() {
    if (!panel_) {
        std::function<void(QPoint)> click;
        if (noTray()) {
            // The menu's only way in.
            click = [this](QPoint at) {
                if (menu_) {
                    menu_->menu.popup(at);
                }
            };
        }
        panel_ = std::make_unique<StatusPanel>(hud_, platform_.windows.get(), std::move(click));
    }
    return *panel_;
}

bool StatusView::noTray() {
    if (!noTray_) {
        noTray_ = platform_.statusItem && !platform_.statusItem->inTray();
    }
    return *noTray_;
}

void StatusView::trayChanged() {
    const bool none = !platform_.statusItem->inTray();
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
