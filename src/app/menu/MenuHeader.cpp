/*
 * Builds the status menu's header at a fixed width: a tinted state symbol, a title cut to two
 * lines, an optional detail line and four quick buttons that call the model's actions. follow()
 * redraws all of it from model.header(). It runs at construction, on each changed signal from the
 * model and on each palette change, because the muted colour comes from the palette. The title is
 * cut at the same width the label wraps at, so its breaks match.
 */
#include "app/menu/MenuHeader.h"

#include "app/menu/MenuModel.h"
#include "app/menu/QuickButton.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/StatusSymbols.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace helm {

namespace {

constexpr int headerWidth = 320;
constexpr int side = 14;       // the margin left and right
constexpr int symbolSize = 22; // the symbol, then the gap to the lines
constexpr int symbolGap = 10;
// 320 - 2*14 - 22 - 10 = 260 pixels: the room the labels get beside the symbol, and the width
// twoLines must be given.
constexpr int linesWidth = headerWidth - 2 * side - symbolSize - symbolGap;

} // namespace

MenuHeader::MenuHeader(MenuModel& m, QWidget* parent)
    : QWidget(parent), model(m), symbol_(new QLabel), title_(new QLabel), detail_(new QLabel) {
    setFixedWidth(headerWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(side, 10, side, 8);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(symbolGap);
    symbol_->setFixedSize(symbolSize, symbolSize);
    top->addWidget(symbol_, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    title_->setFont(Fonts::font(13, QFont::DemiBold, this));
    title_->setWordWrap(true);
    detail_->setFont(Fonts::font(12, QFont::Normal, this));
    detail_->setWordWrap(true);
    lines->addWidget(title_);
    lines->addWidget(detail_);
    top->addLayout(lines, 1);
    column->addLayout(top);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    buttons_ = {new QuickButton("pause.fill", "Pause", [this] { model.onPause(); }),
                new QuickButton("scope", "Calibrate", [this] { model.onCalibrate(); }),
                new QuickButton("gearshape", "Settings", [this] { model.onSettings(); }),
                new QuickButton("arrow.counterclockwise", "Reset", [this] { model.onReset(); })};
    for (QuickButton* b : buttons_) {
        row->addWidget(b);
    }
    column->addLayout(row);

    connect(&model, &MenuModel::changed, this, &MenuHeader::follow);
    // The first drawing; changed only brings later ones.
    follow();
}

void MenuHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        follow();
    }
}

QSize MenuHeader::sizeHint() const {
    // The height is the layout's for the wrapped labels at the fixed width, so a longer title or a
    // shown detail makes a taller item.
    return {width(), heightForWidth(width())};
}

QString MenuHeader::twoLines(const QString& title, const QFont& font, int width) {
    QTextLayout text(title, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text.setTextOption(wrap);
    text.beginLayout();
    // Three lines are laid out only to learn whether a third is needed; a title that fits in one
    // or two comes back unchanged.
    std::array<QTextLine, 3> lines;
    for (QTextLine& line : lines) {
        line = text.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
    }
    text.endLayout();
    if (!lines[2].isValid()) {
        return title;
    }
    // Each line ends where it was laid out, so the label breaks nowhere else.
    const int second = lines[1].textStart();
    // For a title that would take three lines, the first line is kept whole and everything from
    // the second line's start is elided to one line ending in an ellipsis.
    return title.left(second).trimmed() + '\n' +
           QFontMetrics(font).elidedText(title.mid(second), Qt::ElideRight, width);
}

const char* MenuHeader::symbol() const {
    const MenuModel::Header& h = model.header();
    if (h.warning) {
        return "exclamationmark.triangle.fill";
    }
    return h.paused ? "pause.circle.fill" : "eye.fill";
}

void MenuHeader::follow() {
    const MenuModel::Header& h = model.header();
    QColor secondary = palette().color(QPalette::PlaceholderText);
    // Warning or paused takes the warning colour even when remote is set; otherwise remote is
    // live, and the rest is muted.
    QColor tint = h.warning || h.paused ? gWarn : h.remote ? gLive : secondary;

    // Sized in device pixels, such as 44 by 44 at a ratio of 2, so the symbol stays sharp; the
    // path is moved by 11 to the middle of the 22-point box.
    QPixmap glyph(22 * devicePixelRatio(), 22 * devicePixelRatio());
    glyph.setDevicePixelRatio(devicePixelRatio());
    glyph.fill(Qt::transparent);
    {
        QPainter p(&glyph);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawPath(StatusSymbols::path(symbol(), 17).translated(11, 11));
    }
    symbol_->setPixmap(glyph);

    const QString title = QString::fromStdString(h.title);
    const QString shown = twoLines(title, title_->font(), linesWidth);
    title_->setText(shown);
    // The full title shows as a tool tip only when it was cut.
    title_->setToolTip(shown == title ? QString() : title);
    detail_->setVisible(h.detail.has_value());
    detail_->setText(QString::fromStdString(h.detail.value_or("")));
    QPalette pal = detail_->palette();
    pal.setColor(QPalette::WindowText, h.warning ? gWarn : secondary);
    detail_->setPalette(pal);

    // The first button switches between Pause and Resume with the state.
    buttons_[0]->set(h.paused ? "play.fill" : "pause.fill", h.paused ? "Resume" : "Pause");
    // Takes in the new text's height at once.
    adjustSize();
}

} // namespace helm
