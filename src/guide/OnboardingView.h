#pragma once

#include <QWidget>

#include <functional>
#include <vector>

namespace helm {

class Defaults;
class DeskModel;
class GuideFooter;
class GuideHeader;
class GuidePage;
class OnboardingModel;

// The set-up guide's whole content, made for 960 × 720: the header with the step indicator, the
// page of the current step (scrolled when there is less room) and the footer with its buttons.
// Reads everything from the guide model (and hands the desk model to the pages that show the desk),
// so it draws without the application.
//
// The model stores many fields at a time and each store notifies: the view brings itself up to
// date once per event-loop turn, in place, and builds a new page only when the step changed.
// The window itself holds the keyboard when a page opens: Return is then the footer's main
// button, or "It matches" while a PC waits; Space starts a calibration while the start button
// shows. Tab, Shift+Tab and the arrows step through the buttons of the page and the footer in
// reading order, so a step that is not done can still be skipped or left; Return or Space press
// the focused one. Escape stops a running calibration, and otherwise closes the guide, as
// Ctrl+W does.
class OnboardingView : public QWidget {
public:
    OnboardingView(OnboardingModel& model, DeskModel& desk, Defaults& defaults,
                   QWidget* parent = nullptr);

    // Brings the view up to date now; otherwise it happens after the model's last change in
    // this turn of the event loop.
    void sync();

    // The size it is made for, and the least it is given: below that the page scrolls.
    static constexpr QSize made{960, 720};
    static constexpr QSize least{640, 420};
    QSize sizeHint() const override { return made; }

    GuideHeader* header() const { return header_; }
    GuideFooter* footer() const { return footer_; }
    GuidePage* page() const { return page_; }
    // How many pages were built so far.
    int pagesBuilt() const { return built_; }
    // What Tab steps through now: the enabled buttons on show, in reading order.
    std::vector<QWidget*> tabStops() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;

private:
    void schedule();
    GuidePage* makePage(int step);

    OnboardingModel& model_;
    DeskModel& desk_;
    Defaults& defaults_;
    GuideHeader* header_;
    GuideFooter* footer_;
    QWidget* area_;
    GuidePage* page_ = nullptr;
    int pageStep_ = 0;
    int built_ = 0;
    bool pending_ = false;
};

} // namespace helm
