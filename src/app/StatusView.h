#pragma once

#include "app/Services.h"
#include "app/menu/MenuModel.h"
#include "desk/Angle.h"
#include "desk/Layout.h"
#include "overlays/draw/HUDModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace helm {

class DeskKeeper;
class PcLink;
class Prefs;
class StatusMenu;
class StatusPanel;
struct MenuActions;
struct Platform;
struct Router;

// What the user sees of the program's state: the status item, the menu's header and the menu,
// the status box (on a floating panel) and its notes, and the one sentence that says why
// following does not work. A note shows on the desk whatever the box's setting: the box comes
// up for it and goes again; a problem also goes to the desktop's notifications. What it shows
// of the other parts it reads through its hooks. Everything here runs on the main thread.
class StatusView {
public:
    // A hint of the face reading and since when it has been given.
    struct Hint {
        std::string text;
        double at = 0;
    };

    // What the view reads of the rest of the program, and what it asks of it.
    struct Hooks {
        // The focus state machine, made on first use.
        std::function<const Router&()> router;
        // The camera: it runs; it is switched on; why it does not run while it is wanted.
        std::function<bool()> cameraOn;
        std::function<bool()> cameraWanted;
        std::function<std::optional<std::string>()> cameraTrouble;
        // The face reading: when a face was last seen, the picture's brightness, the hint given.
        std::function<double()> lastFaceAt;
        std::function<double()> brightness;
        std::function<std::optional<Hint>()> hint;
        // The feed shows whether a face was seen lately.
        std::function<void(bool seen)> feedSeen;
        std::function<bool()> followEyes;
        // The screen the picker chose, the head angle, the frames the camera has read.
        std::function<std::optional<std::string>()> looking;
        std::function<std::optional<Angle>()> angle;
        std::function<int()> fps;
        // The menu offers to allow input control.
        std::function<bool()> accessMissing;
        // The settings window's live look line, while it shows.
        std::function<void()> refreshShownSettings;
        // What the menu's items do; asked once, when the menu is built.
        std::function<MenuActions()> menuActions;
    };

    // simOnly: simulation mode, where the box's model follows and nothing appears on the desk.
    StatusView(Services& services, const DeskKeeper& desk, Platform& platform, const Prefs& prefs,
               const PcLink& link, bool simOnly, Hooks hooks);
    ~StatusView();

    StatusView(const StatusView&) = delete;
    StatusView& operator=(const StatusView&) = delete;

    // Shows a message in the status box for 5 s, the box up meanwhile.
    void note(const std::string& text);
    // The same for a problem the user must know of: drawn as one, and also handed to the
    // desktop's notifications where it has them.
    void problem(const std::string& text);
    // The one sentence that explains why following does not work, or nothing.
    std::optional<std::string> health() const;
    // Recomputes what the status item, menu header and status box show.
    void refresh();
    // The layout's screens changed: the status item's looks for every screen the keys can go
    // to are drawn ahead of jumps.
    void screensChanged();
    // The label of a screen: its number, " · " and its name; the id itself when unknown.
    std::string name(const std::string& id) const;

    MenuModel& menuModel() { return menuModel_; }
    // The status box's content and note.
    HUDModel& hud() { return hud_; }

    // The status menu, built once at launch.
    void buildMenu();
    StatusMenu* menu() const { return menu_.get(); }

    // The status box's floating panel, made on first use; never shown in simulation mode.
    // showPanel follows the preference, the tray and the note due.
    StatusPanel& panel();
    void showPanel();
    // The panel when it was made, else null; nothing is made for asking.
    StatusPanel* madePanel() const { return panel_.get(); }

    // Test seam: the notes' media clock (mediaNow when empty).
    std::function<double()> noteClock;

private:
    // The status item's title for the screen the keys are on: its number, or "?" when none.
    static std::string title(const std::optional<Screen>& keys);

    Platform& platform_;
    const Prefs& prefs_;
    const PcLink& link_;
    const bool simOnly_;
    Services& services_;
    const DeskKeeper& desk_;
    Hooks hooks_;

    // Shows the note for 5 s.
    void tell(const std::string& text, NoteKind kind);

    MenuModel menuModel_;
    HUDModel hud_;
    double noteUntil_ = 0;               // a newer note pushes it on
    std::unique_ptr<StatusPanel> panel_; // after the model it shows
    std::unique_ptr<StatusMenu> menu_;   // after the model it shows

    // The desktop shows no tray: the status box stays up and a click on it opens the menu.
    // Asked once, then kept as trays come and go.
    bool noTray();
    std::optional<bool> noTray_;
    void trayChanged();

    // Work posted for later holds this weakly, so it does nothing once the view is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace helm
