#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace helm {

// The set-up guide's window, with only a close button: 960 × 720 where the screen has room, down
// to its least size where it has not. Closing hides it; every hiding is reported, so what the
// guide left open (a pairing code) can be withdrawn.
class GuideWindow : public QWidget {
    Q_OBJECT
public:
    // view: the guide's content, owned by the window; none leaves it empty.
    explicit GuideWindow(std::unique_ptr<QWidget> view);

    std::function<void()> onHidden = [] {};
    // Shows the window, restored, in front of the others with the keyboard, on the pointer's
    // screen.
    void activate();

protected:
    void hideEvent(QHideEvent* event) override;
};

} // namespace helm
