/*
 * Makes the small widgets that settings pages share: labels in the UI font, push buttons styled
 * for the dark palette, an icon that paints a named symbol, and a painted on/off switch. The
 * button and the switch keep their keyboard focus ring inside the same footprint, so focusing one
 * never shifts the layout.
 */
#include "windows/SettingsKit.h"

#include "ui/FocusRing.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/StatusSymbols.h"
#include "ui/Symbols.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSizePolicy>

#include <utility>

namespace helm::SettingsKit {

namespace {

// The padding of a plain button, as the guide's buttons have it beside their text.
constexpr int kButtonPadX = 16;
// Both paddings feed the normal style and the focus style; the focus padding is derived from them.
constexpr int kButtonPadY = 5;

} // namespace

QLabel* text(const std::string& s, double px, const QColor& color, QFont::Weight weight,
             bool wrap) {
    auto* l = new QLabel(QString::fromStdString(s));
    l->setFont(Fonts::font(px, weight));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    // Plain text, so the given strings are never read as rich text.
    l->setTextFormat(Qt::PlainText);
    if (wrap) {
        l->setWordWrap(true);
        // With Minimum height and height-for-width, a wrapped label grows taller as its width
        // narrows instead of clipping lines.
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Minimum);
        sp.setHeightForWidth(true);
        l->setSizePolicy(sp);
    }
    return l;
}

QPushButton* button(const std::string& s, std::function<void()> fn) {
    auto* b = new QPushButton(QString::fromStdString(s));
    b->setFont(Fonts::font(13, QFont::Normal));
    // The guide's buttons' room around the text rather than Fusion's two pixels; the keyboard's
    // focus widens the border into the accent ring, taking the room from the padding.
    const QString border = QColor(gLine).lighter(160).name();
    // Focus padding is base + 1 − ring width. With a ring width of 2, that is 4 and 15 px: border
    // plus padding stays 6 and 17 per side, so the text stays put.
    b->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: %2; border: 1px solid %3; "
            "border-radius: 6px; padding: %4px %5px; }"
            "QPushButton:pressed { background: %3; }"
            "QPushButton:disabled { color: %6; }"
            "QPushButton:focus { border: %7px solid %8; padding: %9px %10px; outline: none; }")
            .arg(QColor(gLine).name(), QColor(gInk).name(), border)
            .arg(kButtonPadY)
            .arg(kButtonPadX)
            .arg(QColor(gMuted).name())
            .arg(FocusRing::width)
            .arg(QColor(gLive).name())
            .arg(kButtonPadY + 1 - FocusRing::width)
            .arg(kButtonPadX + 1 - FocusRing::width));
    // fn is moved into the lambda. With the button as context, the connection ends with the
    // button.
    QObject::connect(b, &QPushButton::clicked, b, [fn = std::move(fn)] { fn(); });
    return b;
}

} // namespace helm::SettingsKit

namespace helm {

SymbolIcon::SymbolIcon(std::string name, double px, QColor color, int boxWidth, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), px_(px), color_(std::move(color)) {
    // The height is truncated to whole pixels: px 14 gives 19.6, so 19.
    setFixedSize(boxWidth, static_cast<int>(px * 1.4));
    // Clicks pass through to the widget underneath, such as a row the icon sits in.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolIcon::set(const std::string& name, const QColor& color) {
    // Skips the repaint when neither the name nor the colour changed.
    if (name == name_ && color == color_) {
        return;
    }
    name_ = name;
    color_ = color;
    update();
}

void SymbolIcon::paintEvent(QPaintEvent*) {
    QPainterPath path = Symbols::path(name_, px_);
    // Names unknown to Symbols fall back to StatusSymbols; unknown to both, the path stays empty
    // and nothing is drawn.
    if (path.isEmpty()) {
        path = StatusSymbols::path(name_, px_);
    }
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    // The path is filled with its origin at the box's centre.
    g.translate(width() / 2.0, height() / 2.0);
    g.fillPath(path, color_);
}

SettingsSwitch::SettingsSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    const double m = FocusRing::margin;
    // The inset leaves room for the focus ring. The header's 34 × 20 track inside 40 × 26
    // corresponds to a 3 px margin.
    QRectF track = QRectF(rect()).adjusted(m, m, -m, -m);
    double r = track.height() / 2;
    g.setPen(Qt::NoPen);
    g.setBrush(isChecked() ? gLive : gLine);
    g.drawRoundedRect(track, r, r);
    // The knob sits 2 px inside the track: with a 20 px track, d is 16, and when on it starts 18
    // px left of the track's right edge.
    double d = track.height() - 4;
    double x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    g.setBrush(isEnabled() ? gInk : gMuted);
    g.drawEllipse(QRectF(x, track.top() + 2, d, d));
    if (FocusRing::shown(*this)) {
        FocusRing::draw(g, QRectF(rect()), r);
    }
}

} // namespace helm
