#include "app/WindowPlace.h"

#include "overlays/panels/StatusPanel.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>

namespace helm {

namespace {

constexpr const char* placedKey = "helmPlaced";
constexpr const char* watchName = "helmFrameWatch";

// The frame the window manager gave the last window of ours it framed; before the first, a
// title bar and thin borders. Only a guess until a window shows: the watch below corrects it.
QMargins lastFrame(4, 32, 4, 4);

QMargins frameOf(const QWidget& w) {
    // The platform's own answer first: the widget's copy follows only the next move.
    if (const QWindow* handle = w.windowHandle(); handle != nullptr && handle->isExposed()) {
        return handle->frameMargins();
    }
    const QRect f = w.frameGeometry();
    const QRect g = w.geometry();
    return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
}

// The inner rectangle of that size, its frame centred on the area, then moved into room; the
// top-left corner wins where it does not fit, so the title bar stays on the screen.
QRect placeIn(const QRect& area, const QRect& room, const QMargins& frame, QSize size) {
    QRect box(QPoint(0, 0), size.grownBy(frame));
    box.moveCenter(area.center());
    const int x =
        std::max(room.left(), std::min(box.left(), room.x() + room.width() - box.width()));
    const int y =
        std::max(room.top(), std::min(box.top(), room.y() + room.height() - box.height()));
    box.moveTopLeft(QPoint(x, y));
    return box.marginsRemoved(frame);
}

// The status box, when it shows: windows open clear of it, so it never covers their buttons.
QRect statusBox() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (dynamic_cast<StatusPanel*>(w) != nullptr && w->isVisible()) {
            return w->frameGeometry();
        }
    }
    return {};
}

// Fits a window once more when the window manager frames it otherwise than guessed: the title
// bar then stays on the screen and the bottom above the panel. Gone after the first frame it
// sees, or soon when nothing frames the window.
class FrameWatch : public QObject {
public:
    FrameWatch(QWidget& w, const QRect& area, const QMargins& guess, QSize wanted,
               const QRect& avoid)
        : QObject(&w), w_(w), area_(area), guess_(guess), wanted_(wanted), avoid_(avoid) {
        setObjectName(watchName);
        w.installEventFilter(this);
        // The frame comes before the window is first exposed; the window itself need not move.
        w.winId();
        w.windowHandle()->installEventFilter(this);
        QTimer::singleShot(3000, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Expose ||
            t == QEvent::WindowActivate) {
            // After Qt has taken in the whole change.
            QTimer::singleShot(0, this, [this] { check(); });
        }
        return false;
    }

private:
    void check() {
        const QMargins frame = frameOf(w_);
        if (done_ || frame.isNull() || !w_.isVisible()) {
            return; // not framed yet, or already fitted
        }
        done_ = true;
        lastFrame = frame;
        if (frame != guess_) {
            w_.setGeometry(WindowPlace::fit(area_, frame, wanted_, w_.minimumSize(), avoid_));
        }
        deleteLater();
    }

    QWidget& w_;
    const QRect area_;
    const QMargins guess_;
    const QSize wanted_;
    const QRect avoid_;
    bool done_ = false;
};

void place(QWidget& w, const QRect& area, QSize wanted) {
    QMargins frame = frameOf(w);
    if (!w.isVisible() || frame.isNull()) {
        frame = lastFrame; // not framed yet
    }
    const QRect avoid = statusBox();
    w.setGeometry(WindowPlace::fit(area, frame, wanted, w.minimumSize(), avoid));
    w.setProperty(placedKey, true);
    delete w.findChild<QObject*>(watchName, Qt::FindDirectChildrenOnly);
    new FrameWatch(w, area, frame, wanted, avoid);
}

} // namespace

QRect WindowPlace::fit(const QRect& area, const QMargins& frame, QSize wanted, QSize least,
                       const QRect& avoid) {
    auto sizeIn = [&](const QRect& room) {
        return wanted.boundedTo(room.size().shrunkBy(frame)).expandedTo(least);
    };
    const QRect whole = placeIn(area, area, frame, sizeIn(area));
    if (avoid.isEmpty() || !whole.marginsAdded(frame).intersects(avoid)) {
        return whole;
    }
    // The parts of the area left, right, above and below the rectangle to avoid; the one that
    // holds the largest window wins, none that cannot hold the smallest.
    const int right = avoid.x() + avoid.width();
    const int bottom = avoid.y() + avoid.height();
    const std::array<QRect, 4> rooms{
        QRect(area.left(), area.top(), avoid.left() - area.left(), area.height()),
        QRect(right, area.top(), area.x() + area.width() - right, area.height()),
        QRect(area.left(), area.top(), area.width(), avoid.top() - area.top()),
        QRect(area.left(), bottom, area.width(), area.y() + area.height() - bottom),
    };
    QRect best = whole;
    long long most = -1;
    for (const QRect& room : rooms) {
        const QSize inside = room.size().shrunkBy(frame);
        if (inside.width() < least.width() || inside.height() < least.height()) {
            continue;
        }
        const QSize size = sizeIn(room);
        const long long held = static_cast<long long>(size.width()) * size.height();
        if (held > most) {
            most = held;
            best = placeIn(area, room, frame, size);
        }
    }
    return best;
}

QScreen* WindowPlace::pointerScreen() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

void WindowPlace::present(QWidget& w, QSize wanted) {
    if (QScreen* screen = pointerScreen()) {
        const QRect area = screen->availableGeometry();
        if (!w.property(placedKey).toBool() || !area.contains(w.frameGeometry())) {
            place(w, area, wanted);
        }
    }
    w.setWindowState((w.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    w.show();
    w.raise();
    w.activateWindow();
}

} // namespace helm
