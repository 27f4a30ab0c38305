/*
 * Draws and drives one row of the settings sidebar as a button. The constructor fixes the row's
 * height and title. setSelected flips a flag that paintEvent reads to choose both the rounded
 * highlight and the ink colour. keyPressEvent turns unmodified Up, Down, Home and End into calls
 * to onStep, so whoever owns the rows can move the selection along the column. Other keys, and
 * keys with any modifier beyond the keypad flag, go on to QAbstractButton.
 */
#include "windows/SidebarRow.h"

#include "ui/FocusRing.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/StatusSymbols.h"
#include "ui/Symbols.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <climits>

namespace helm {

SidebarRow::SidebarRow(std::string id, const QString& title, std::string symbol, QWidget* parent)
    : QAbstractButton(parent), id_(std::move(id)), symbol_(std::move(symbol)) {
    setText(title);
    // The accessible name is the same title that paintEvent draws through text(), so what is read
    // out matches what is shown.
    setAccessibleName(title);
    setFixedHeight(32);
    setCursor(Qt::PointingHandCursor);
}

void SidebarRow::setSelected(bool selected) {
    // Setting the current value again changes nothing and schedules no repaint.
    if (selected != selected_) {
        selected_ = selected;
        // Assistive tools learn of the selection only through this description, which is emptied
        // on deselection. update() is needed because paintEvent reads selected_.
        setAccessibleDescription(selected ? "selected" : "");
        update();
    }
}

void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing);
    if (selected_) {
        QPainterPath bg;
        bg.addRoundedRect(QRectF(rect()), 7, 7);
        g.fillPath(bg, gLine);
    }
    QColor ink = selected_ ? gInk : gMuted;
    // A symbol name is looked up in Symbols first and in StatusSymbols only when the first gives
    // an empty path, so one name field can reach either set.
    QPainterPath icon = Symbols::path(symbol_, 14);
    if (icon.isEmpty()) {
        icon = StatusSymbols::path(symbol_, 14);
    }
    g.save();
    // Moves the origin to the middle of a 22-px icon slot that starts 10 px in (10 + 11 = 21) and
    // to the row's vertical middle. The save/restore pair keeps this shift off the text drawn
    // next.
    g.translate(10 + 11, height() / 2.0);
    g.fillPath(icon, ink);
    g.restore();
    g.setFont(Fonts::font(13, QFont::Normal, this));
    g.setPen(ink);
    // The text starts after the inset, the icon slot and a gap (10 + 22 + 10 = 42). Its width of
    // width() - 52 ends the text 10 px short of the right edge.
    g.drawText(QRect(10 + 22 + 10, 0, width() - 52, height()), Qt::AlignLeft | Qt::AlignVCenter,
               text());
    if (FocusRing::shown(*this)) {
        // The ring's corner radius is reduced by the ring's margin so its corners follow the 7-px
        // highlight corners.
        FocusRing::draw(g, QRectF(rect()), 7 - FocusRing::margin);
    }
}

void SidebarRow::keyPressEvent(QKeyEvent* event) {
    // A key with any modifier other than the keypad flag, such as Shift+Down, is not taken as a
    // step. Numpad arrows, which carry only the keypad flag, still step.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        onStep(-1);
        break;
    case Qt::Key_Down:
        onStep(1);
        break;
    case Qt::Key_Home:
        // INT_MIN and INT_MAX are the first/last sentinels that onStep's contract names, not real
        // distances.
        onStep(INT_MIN);
        break;
    case Qt::Key_End:
        onStep(INT_MAX);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        break; // a column of rows: sideways goes nowhere, rather than into the page
    default:
        // Every other key, Space included, keeps the base button's handling.
        QAbstractButton::keyPressEvent(event);
    }
}

} // namespace helm
