#pragma once

#include "app/Services.h"
#include "app/menu/MenuModel.h"
#include "desk/Layout.h"
#include "overlays/draw/HUDModel.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace helm {

class CameraSwitch;
class DeskKeeper;
class FocusMoves;
class GazeFollow;
class InputCapture;
class PcLink;
class Prefs;
class StatusMenu;
class StatusPanel;
struct MenuActions;
struct Platform;

// What the user sees of the program's state: the status item, the menu's header and the menu,
// the status box (on a floating panel) and its notes, and the one sentence that says why
// following does not work. A note shows on the desk whatever the box's setting: the box comes
// up for it and goes again; a problem also goes to the desktop's notifications. It reads the
// parts below it; what the menu asks of the windows above it goes out as its signals.
// Everything here runs on the main thread.
class StatusView : public QObject {
    Q_OBJECT

public:
    // simOnly: simulation mode, where the box's model follows and nothing appears on the desk.
    StatusView(Services& services, DeskKeeper& desk, Platform& platform, Prefs& prefs,
               const PcLink& link, FocusMoves& focus, CameraSwitch& camera, GazeFollow& gaze,
               InputCapture& input, bool simOnly);
    ~StatusView() override;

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

signals:
    // The menu asks for the guide on its calibration page with a run of every screen; for the
    // guide as it was; for the settings window on that tab (empty: the tab it shows); for the
    // settings' reset to their defaults.
    void calibrateAsked();
    void guideAsked();
    void settingsAsked(const std::string& tab);
    void resetAsked();
    // The status was refreshed: a window that shows the live state follows.
    void refreshed();

private:
    // The status item's title for the screen the keys are on: its number, or "?" when none.
    static std::string title(const std::optional<Screen>& keys);
    // What the menu's items read and do.
    MenuActions menuActions();

    Platform& platform_;
    Prefs& prefs_;
    const PcLink& link_;
    const bool simOnly_;
    Services& services_;
    DeskKeeper& desk_;
    FocusMoves& focus_;
    CameraSwitch& camera_;
    GazeFollow& gaze_;
    InputCapture& input_;
    int panelToken_ = 0; // the listener of the box's preference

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
