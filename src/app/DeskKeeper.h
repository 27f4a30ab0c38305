#pragma once

#include "app/Services.h"
#include "desk/DeskModel.h"
#include "desk/DisplayInfo.h"
#include "desk/Layout.h"
#include "desk/Setups.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QTimer;

namespace helm {

class Defaults;
class DisplaySource;
class ScreenWatch;

// Keeps the desk: the working layout and its stored copy, the named setups, this computer's
// displays merged in as they change, and the desk model and window that show and edit it.
// Every change of the layout goes through setLayout. Main thread only.
class DeskKeeper {
public:
    // What the keeper asks of the rest of the program; each is filled in by the owner.
    struct Hooks {
        // The PCs linked now: a setup is recognised by them as well as by the monitors.
        std::function<std::set<std::string>()> connected;
        // The layout was replaced: the guide's list of screens follows.
        std::function<void()> screensChanged;
        // The screen the gaze picker holds, and a fresh picker holding `keep`.
        std::function<std::optional<std::string>()> pickedScreen;
        std::function<void(std::optional<std::string> keep)> restartPicker;
        // A setup switch ends a calibration run first; a new setup goes on to calibrate.
        std::function<void()> stopCalibration;
        std::function<void()> calibrateNewSetup;
        // This computer's displays were merged into the layout.
        std::function<void()> displaysMerged;
    };

    // d is the user defaults the desk is stored in; simOnly: simulation mode, which neither
    // reads nor writes the desk; displays: this computer's displays (none: no display listed).
    DeskKeeper(Services& services, Defaults& d, bool simOnly, DisplaySource* displays, Hooks hooks);
    ~DeskKeeper();

    DeskKeeper(const DeskKeeper&) = delete;
    DeskKeeper& operator=(const DeskKeeper&) = delete;

    // The desk. Every assignment goes through setLayout, which stores it under "layout2"
    // (outside simulation mode) and hands it on to everything that shows or keeps it.
    const Layout& layout() const { return layout_; }
    void setLayout(Layout layout);
    // The first screen of the layout with that id.
    std::optional<Screen> screen(const std::string& id) const;
    // A screen as the status and the PCs name it: "2 · Desk"; the id itself when it is gone.
    std::string label(const std::string& id) const;
    // Merges the displays now and again whenever the desktop's or Qt's screens change.
    void watchDisplays();
    // Merges this computer's displays into the layout, after switching to the setup they
    // belong to.
    void syncLocalDisplays();
    // Merges a PC's displays into the layout; shownName is the PC's name as the screens show
    // it. A PC may send its list again and again: a merge that changes nothing is not stored,
    // and changes are stored a few times a second at most (the last always, at quit too).
    void mergePCDisplays(const std::string& pc, const std::string& shownName,
                         const std::vector<DisplayInfo>& displays);

    // The named desks, read on first use; simulation mode neither reads nor writes them.
    Setups& setups();
    void saveSetups();
    // Switches to the setup that fits this computer's screens (the layout's own when none
    // are given) and the PCs online, or starts a new one for an unknown calibrated desk.
    void checkSetup(const std::optional<std::set<std::string>>& localScreens = std::nullopt);
    void useSetup(const std::string& name, bool automatic = false);
    void newSetup();
    void renameSetup(const std::string& old, const std::string& name);
    void deleteSetup(const std::string& name);

    // The desk as the windows show and edit it, made on first use from the layout.
    DeskModel& model();
    // Shows the desk window, made on first use and then kept, and brings it to the front.
    void openWindow();
    QWidget* window() const { return window_.get(); }

private:
    Defaults& d_;
    const bool simOnly_;
    DisplaySource* displays_;
    Services& services_;
    Hooks hooks_;
    Layout layout_;
    std::optional<Setups> setups_;
    std::unique_ptr<QTimer> storeTimer_; // stores what a drag or slide held back
    bool deskHeld_ = false;              // the layout changed since it was last stored
    std::chrono::steady_clock::time_point storedAt_{}; // when the desk was last stored
    std::unique_ptr<ScreenWatch> screenWatch_;
    std::unique_ptr<DeskModel> model_;
    std::unique_ptr<QWidget> window_; // after the model it shows

    Layout storedLayout() const;
    // Everything a new layout changes but the stored copy.
    void apply(Layout layout);
    // Stores "layout2" and "setups" when the layout changed since they were last stored.
    void storeDesk();
};

} // namespace helm
