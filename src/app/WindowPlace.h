#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace helm {

// Where the program's own windows open and how every route brings one back. A window opens on
// the screen under the pointer, where the user is, inside that screen's work area (what the
// desktop's panels leave free), frame and title bar included: at the size it wants, or as much
// of it as fits but never below its minimum size, and clear of the status box where there is
// room beside or above it. Its menu item, its shortcut and a second start all bring it back
// the same way: out of minimized, shown, in front, with the keyboard.
class WindowPlace {
public:
    // The inner rectangle (the frame left out) of a window whose frame adds frame, inside area:
    // wanted bounded by the room there is, least at the very smallest; centred, and moved
    // beside or above avoid when that leaves room for least. A window larger than the area
    // keeps its title bar on it.
    static QRect fit(const QRect& area, const QMargins& frame, QSize wanted, QSize least,
                     const QRect& avoid = {});

    // The screen under the pointer; the primary one when the pointer is on none.
    static QScreen* pointerScreen();

    // Shows w restored, in front and with the keyboard; placed anew, at the size it wants, when
    // it is not yet wholly inside the work area of the pointer's screen (a size the user gave
    // it stays while it is).
    static void present(QWidget& w, QSize wanted);
};

} // namespace helm
