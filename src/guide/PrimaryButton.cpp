#include "guide/PrimaryButton.h"

#include "ui/FocusRing.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace helm {

PrimaryButton::PrimaryButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setAccessibleName(text);
    setFont(Fonts::font(14, QFont::DemiBold));
    // Tab and the arrows reach it, a click does not: Return keeps its meaning for the mouse user.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PrimaryButton::setLooksEnabled(bool on) {
    if (on != enabled_) {
        enabled_ = on;
        update();
    }
}

QSize PrimaryButton::sizeHint() const {
    const double w = QFontMetricsF(font()).horizontalAdvance(text()) + 2 * 20;
    return {int(std::ceil(w)), 40};
}

void PrimaryButton::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    QColor fill = enabled_ ? gLive : gLine;
    if (enabled_ && isDown()) {
        fill.setAlphaF(0.8f);
    }
    g.setPen(Qt::NoPen);
    g.setBrush(fill);
    // Focused, the green fill shrinks inside a green ring, so the two stay apart.
    const bool ring = FocusRing::shown(*this);
    const double inset = ring ? FocusRing::margin : 0;
    g.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 9 - inset, 9 - inset);
    if (ring) {
        FocusRing::draw(g, QRectF(rect()), 9 - inset);
    }
    g.setPen(enabled_ ? gGround : gMuted);
    g.setFont(font());
    g.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace helm
