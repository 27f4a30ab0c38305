/*
 * Draws the guide's header bar: a ring mark and title on the left, then one item for each of steps
 * 1 to 5. Each item is a fixed-size widget that paints a badge and the step's name. follow asks
 * the static state for each item's state, using the model's current step and stepDone. An item
 * changes its accessible name and repaints only when its state changes or it has no name yet.
 */
#include "guide/GuideHeader.h"

#include "guide/GuideBlocks.h"
#include "guide/OnboardingModel.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace helm {

namespace {

// Two concentric green rings.
class Mark : public QWidget {
public:
    Mark() { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(QPen(gLive, 1.6));
        // Both rings are centred in the 22 px square. The outer radius of 10.2 plus half the 1.6
        // pen reaches 11, the widget's edge.
        g.drawEllipse(QPointF(11, 11), 10.2, 10.2);
        g.drawEllipse(QPointF(11, 11), 3.2, 3.2);
    }
};

} // namespace

// One step: a 20 px badge (filled with a tick when done, an amber ring with a dash when
// skipped, tinted with the number when current, an outlined number when to do) and the step's
// name.
class GuideHeader::Item : public QWidget {
public:
    explicit Item(int i) : i_(i) {
        const QFont f = Fonts::font(12, QFont::Normal, this);
        // The width is the 20 px badge, the 6 px gap before the name (drawn from x 26), the name's
        // advance in the same 12 px font, and 1 px more. A name 60 px wide gives 87 px.
        setFixedSize(20 + 6 + QFontMetrics(f).horizontalAdvance(name()) + 1, 22);
    }

    void setState(State state) {
        if (state != state_ || accessibleName().isEmpty()) {
            state_ = state;
            setAccessibleName(itemName(i_, state));
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        // A 19 px circle from y 1.5 to 20.5, centred in the 22 px height.
        const QRectF badge(0.5, 1.5, 19, 19);
        switch (state_) {
        case State::done:
            g.setPen(QPen(gLive, 1));
            g.setBrush(gLive);
            g.drawEllipse(badge);
            g.save();
            g.translate(badge.center());
            g.fillPath(Symbols::path("checkmark", 9, true), gGround);
            g.restore();
            break;
        case State::skipped:
            g.setPen(QPen(gWarn, 1.4));
            g.setBrush(Qt::NoBrush);
            g.drawEllipse(badge.adjusted(0.5, 0.5, -0.5, -0.5));
            g.setPen(QPen(gWarn, 2, Qt::SolidLine, Qt::RoundCap));
            g.drawLine(QPointF(badge.center().x() - 4, badge.center().y()),
                       QPointF(badge.center().x() + 4, badge.center().y()));
            break;
        case State::current:
        case State::toDo: {
            const bool current = state_ == State::current;
            QColor fill = gLive;
            fill.setAlphaF(0.18f);
            g.setPen(QPen(current ? gLive : gLine, 1));
            g.setBrush(current ? QBrush(fill) : QBrush(Qt::NoBrush));
            g.drawEllipse(badge);
            g.setPen(current ? gLive : gMuted);
            g.setFont(Fonts::font(10, QFont::Bold, this));
            g.drawText(badge, Qt::AlignCenter, QString::number(i_));
            break;
        }
        }
        g.setPen(state_ == State::current ? gInk : state_ == State::skipped ? gWarn : gMuted);
        g.setFont(Fonts::font(12, QFont::Normal, this));
        g.drawText(QRectF(26, 0, width() - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, name());
    }

private:
    // i_ is the step number itself (1 to 5) and indexes steps directly, as itemName does with i.
    QString name() const { return QString::fromUtf8(OnboardingModel::steps[i_]); }
    int i_;
    State state_ = State::toDo;
};

GuideHeader::GuideHeader(QWidget* parent) : QWidget(parent) {
    setFixedHeight(60);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(28, 0, 28, 0);
    h->setSpacing(18);
    auto* brand = new QHBoxLayout();
    brand->setSpacing(10);
    brand->addWidget(new Mark());
    brand->addWidget(GuideBlocks::text("Set up Helmvantor", 14, gInk, QFont::DemiBold));
    h->addLayout(brand);
    h->addStretch(1);
    for (int i = 1; i <= 5; ++i) {
        items_.push_back(new Item(i));
        items_.back()->setState(State::toDo);
        h->addWidget(items_.back());
    }
}

void GuideHeader::follow(const OnboardingModel& model) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        items_[i]->setState(state(static_cast<int>(i) + 1, model));
    }
}

GuideHeader::State GuideHeader::state(int i, const OnboardingModel& model) {
    // A step passed by Skip, or by Back and on, is only done when what it asks for is.
    const int step = model.step();
    return i > step            ? State::toDo
           : i == step         ? State::current
           : model.stepDone(i) ? State::done
                               : State::skipped;
}

QString GuideHeader::itemName(int i, State state) {
    // The words follow the enum's order, so casting a state gives its word's index: skipped is 1
    // and reads "skipped".
    const char* words[] = {"done", "skipped", "current", "to do"};
    return QString("Step %1, %2, %3")
        .arg(i)
        .arg(QString::fromUtf8(OnboardingModel::steps[i]),
             QString::fromUtf8(words[static_cast<int>(state)]));
}

} // namespace helm
