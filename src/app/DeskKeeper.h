#pragma once

#include "app/Services.h"
#include "desk/DeskModel.h"
#include "desk/DisplayInfo.h"
#include "desk/Layout.h"
#include "desk/Setups.h"

#include <QObject>
#include <QWidget>

#include <chrono>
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
// Every change of the layout goes through setLayout. What changed is told as its signals. Main
// thread only.
class DeskKeeper : public QObject {
    Q_OBJECT

public:
    // d is the user defaults the desk is stored in; simOnly: simulation mode, which neither
    // reads nor writes the desk; displays: this computer's displays (none: no display listed).
    DeskKeeper(Services& services, Defaults& d, bool simOnly, DisplaySource* displays);
    ~DeskKeeper() override;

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
    // The PCs linked now: a setup is recognised by them as well as by the monitors, and the
    // desk window lists them.
    const std::set<std::string>& connected() const { return connected_; }
    void setConnected(const std::set<std::string>& pcs);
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

signals:
    // The layout was replaced: whatever lists the screens follows.
    void screensChanged();
    // This computer's displays were merged into the layout.
    void displaysMerged();
    // Another setup's layout is about to take this one's place (one desk's calibration steps
    // never fit another's), and has taken it: nobody's gaze has settled on the new desk yet.
    void setupSwitching();
    void setupSwitched();
    // The user edited the desk in its window; the layout holds the edit already. It moves no
    // one's gaze.
    void edited();
    // The user started a new setup, which waits to be calibrated.
    void setupAdded();

private:
    Defaults& d_;
    const bool simOnly_;
    DisplaySource* displays_;
    Services& services_;
    Layout layout_;
    std::set<std::string> connected_;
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
