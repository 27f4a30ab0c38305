#include "ui/FocusRing.h"

#include "ui/Palette.h"

#include <QPainter>
#include <QWidget>

namespace helm::FocusRing {

bool shown(const QWidget& w) {
    // Qt marks the window when Tab, an arrow or a shortcut moved the focus: a click alone
    // leaves no ring behind.
    return w.hasFocus() && w.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void draw(QPainter& g, const QRectF& bounds, double radius) {
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(gLive, width));
    const double half = width / 2;
    g.drawRoundedRect(bounds.adjusted(half, half, -half, -half), radius + margin - half,
                      radius + margin - half);
    g.restore();
}

} // namespace helm::FocusRing
