/*
 * Draws the guide's secondary button: a one-pixel outline, a grey fill while held down, and an
 * optional symbol before the text. sizeHint and paintEvent measure the same text, symbol and
 * padding, so the centred block drawn matches the width the hint asks for.
 */
#include "guide/QuietButton.h"

#include "ui/FocusRing.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace helm {

namespace {

// Padding on each side of the content; kSymbol is the symbol's width and height, kGap the space
// between symbol and text.
constexpr double kPad = 16;
constexpr double kSymbol = 14;
constexpr double kGap = 6;

} // namespace

QuietButton::QuietButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setLabel(text);
    setFont(Fonts::font(14, QFont::Normal));
    setFocusPolicy(Qt::TabFocus); // as the primary button
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QuietButton::setLabel(const QString& text) {
    if (text != this->text()) {
        setText(text);
        setAccessibleName(text);
        // The size hint follows the text, so the layout has to ask for it again.
        updateGeometry();
    }
}

void QuietButton::setSymbol(std::string name) {
    if (name != symbol_) {
        symbol_ = std::move(name);
        updateGeometry();
        update();
    }
}

double QuietButton::symbolWidth() const {
    return symbol_.empty() ? 0 : kSymbol + kGap;
}

QSize QuietButton::sizeHint() const {
    // Example: text 60 wide with a symbol gives 60 + 20 + 32 = 112, rounded up.
    const double w = QFontMetricsF(font()).horizontalAdvance(text()) + symbolWidth() + 2 * kPad;
    return {int(std::ceil(w)), 40};
}

void QuietButton::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(gLine, 1));
    g.setBrush(isDown() ? QBrush(gLine) : QBrush(Qt::NoBrush));
    // Inset by half a pixel so the one-pixel outline falls on whole pixels.
    g.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    if (FocusRing::shown(*this)) {
        FocusRing::draw(g, QRectF(rect()), 9 - FocusRing::margin);
    }
    const QColor ink = isEnabled() ? gInk : gMuted;
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    // Centres symbol and text as one block: width 112, text 60 and symbol 20 give x = 16, the
    // symbol's centre at 23 and the text at 36.
    double x = (width() - textWidth - symbolWidth()) / 2;
    if (!symbol_.empty()) {
        g.save();
        g.translate(x + kSymbol / 2, height() / 2.0);
        g.fillPath(Symbols::path(symbol_, kSymbol), ink);
        g.restore();
        x += symbolWidth();
    }
    g.setPen(ink);
    g.setFont(font());
    g.drawText(QRectF(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace helm
