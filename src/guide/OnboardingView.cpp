#include "guide/OnboardingView.h"

#include "guide/CameraAccessPage.h"
#include "guide/ConnectPage.h"
#include "guide/DonePage.h"
#include "guide/FineTunePage.h"
#include "guide/GuideFooter.h"
#include "guide/GuideHeader.h"
#include "guide/KeyboardPage.h"
#include "guide/LookPage.h"
#include "guide/OnboardingModel.h"
#include "guide/WelcomePage.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace helm {

namespace {

QWidget* divider() {
    auto* line = new QWidget();
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, gLine);
    line->setPalette(p);
    return line;
}

} // namespace

OnboardingView::OnboardingView(OnboardingModel& model, DeskModel& desk, Defaults& defaults,
                               QWidget* parent)
    : QWidget(parent), model_(model), desk_(desk), defaults_(defaults) {
    // Held, so the footer's buttons coming and going never change what a window asks for.
    setMinimumSize(least);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, gGround);
    p.setColor(QPalette::WindowText, gInk);
    p.setColor(QPalette::Text, gInk);
    p.setColor(QPalette::ToolTipBase, gPanel);
    p.setColor(QPalette::ToolTipText, gInk);
    setPalette(p);
    setFont(Fonts::font(13, QFont::Normal));
    setFocusPolicy(Qt::StrongFocus);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    header_ = new GuideHeader();
    v->addWidget(header_);
    v->addWidget(divider());
    // On a screen too small for the whole page it scrolls, between a header and a footer that
    // always show. The keys stay with the view.
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    area_ = new QWidget();
    auto* a = new QVBoxLayout(area_);
    a->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(area_);
    v->addWidget(scroll, 1);
    v->addWidget(divider());
    footer_ = new GuideFooter(model_);
    v->addWidget(footer_);

    connect(&model_, &OnboardingModel::changed, this, [this] { schedule(); });
    pageStep_ = model_.step();
    page_ = makePage(pageStep_);
    area_->layout()->addWidget(page_);
    sync();
    // The window's first focus: otherwise its first button would take Return for itself.
    setFocus();
}

void OnboardingView::schedule() {
    if (pending_) {
        return;
    }
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        if (pending_) {
            sync();
        }
    });
}

GuidePage* OnboardingView::makePage(int step) {
    ++built_;
    GuidePage* page = nullptr;
    switch (step) {
    case 0:
        page = new WelcomePage(model_);
        break;
    case 1:
        page = new CameraAccessPage(model_);
        break;
    case 2:
        page = new KeyboardPage(model_);
        break;
    case 3:
        page = new ConnectPage(model_);
        break;
    case 4:
        page = new LookPage(model_, desk_, defaults_);
        break;
    case 5:
        page = new FineTunePage(model_, desk_, defaults_);
        break;
    default:
        page = new DonePage(model_);
        break;
    }
    // A scrolling box is no stop of its own: the buttons in it are, and scroll it to themselves.
    for (QAbstractScrollArea* box : page->findChildren<QAbstractScrollArea*>()) {
        box->setFocusPolicy(Qt::NoFocus);
    }
    return page;
}

void OnboardingView::sync() {
    pending_ = false;
    const int step = model_.step();
    if (step != pageStep_) {
        pageStep_ = step;
        GuidePage* next = makePage(step);
        delete area_->layout()->replaceWidget(page_, next); // the old page's item is ours
        // The new page is in place before the old one hides, so a focus that leaves with the
        // old page finds the new page's stops; then the window takes the keys again.
        GuidePage* old = std::exchange(page_, next);
        old->deleteLater();
        old->hide();
        if (hasFocus() || isActiveWindow()) {
            setFocus();
        }
    } else {
        page_->sync();
    }
    header_->follow(model_);
    footer_->sync();
}

std::vector<QWidget*> OnboardingView::tabStops() const {
    std::vector<QWidget*> stops;
    for (QWidget* w : findChildren<QWidget*>()) {
        if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isEnabled() && w->isVisibleTo(this) &&
            qobject_cast<QAbstractScrollArea*>(w) == nullptr) {
            stops.push_back(w);
        }
    }
    // Reading order: by the middle of each line, left to right along a line; pages add and
    // remake buttons as they go, so the order the widgets were made in says little.
    const auto at = [this](const QWidget* w) { return QRect(w->mapTo(this, QPoint()), w->size()); };
    std::stable_sort(stops.begin(), stops.end(), [&](const QWidget* a, const QWidget* b) {
        return at(a).center().y() < at(b).center().y();
    });
    for (auto line = stops.begin(); line != stops.end();) {
        const QRect first = at(*line);
        auto end = std::find_if(line, stops.end(), [&](const QWidget* w) {
            return at(w).top() > first.bottom() || at(w).bottom() < first.top();
        });
        std::stable_sort(line, end,
                         [&](const QWidget* a, const QWidget* b) { return at(a).x() < at(b).x(); });
        line = end;
    }
    return stops;
}

void OnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Opened again, the guide starts with the window holding the keys: a button focused when
    // it closed would take Return while its ring, gone with the window, no longer shows.
    setFocus();
}

bool OnboardingView::focusNextPrevChild(bool next) {
    const std::vector<QWidget*> stops = tabStops();
    if (stops.empty()) {
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    const auto at = std::find(stops.begin(), stops.end(), focusWidget());
    QWidget* to = nullptr;
    if (at == stops.end()) {
        to = next ? stops.front() : stops.back();
    } else if (next) {
        to = std::next(at) == stops.end() ? stops.front() : *std::next(at);
    } else {
        to = at == stops.begin() ? stops.back() : *std::prev(at);
    }
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Qt marks a focus moved by Tab alone; the arrows are the keyboard too.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    for (QWidget* up = to->parentWidget(); up != nullptr && up != this; up = up->parentWidget()) {
        if (auto* box = qobject_cast<QScrollArea*>(up)) {
            box->ensureWidgetVisible(to);
        }
    }
    return true;
}

void OnboardingView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Close)) {
        window()->close();
        return;
    }
    if (event->modifiers() & ~(Qt::KeypadModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (pending_) {
        sync();
    }
    // A button the keyboard moved to takes Return itself; Space it takes on its own.
    auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focused != nullptr && focused->isEnabled()) {
            focused->click();
        } else if (!page_->enter()) {
            footer_->activate();
        }
        return;
    case Qt::Key_Escape:
        // Escape ends what runs first: a calibration holds every screen dark until stopped.
        if (model_.calibrating()) {
            model_.onStopLook();
        } else {
            window()->close();
        }
        return;
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right:
        // Reached here with no button focused (a focused one moves on by itself): the arrows
        // step into the buttons as Tab and Shift+Tab do.
        focusNextPrevChild(event->key() == Qt::Key_Down || event->key() == Qt::Key_Right);
        return;
    case Qt::Key_Space:
        if (!page_->space()) {
            QWidget::keyPressEvent(event);
        }
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace helm
