#include "app/GuideWindow.h"

#include "app/WindowPlace.h"
#include "guide/OnboardingView.h"
#include "ui/DarkPalette.h"

#include <QVBoxLayout>

namespace helm {

GuideWindow::GuideWindow(std::unique_ptr<QWidget> view)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Set up Helmvantor"));
    // Smaller screens get less of the page, which scrolls; the header and footer stay whole.
    setMinimumSize(OnboardingView::least);
    setMaximumSize(OnboardingView::made);
    resize(OnboardingView::made);
    // The standard fields and buttons of its pages take the dark scheme of the other windows.
    setPalette(darkPalette());
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (view) {
        layout->addWidget(view.release());
    }
}

void GuideWindow::activate() {
    WindowPlace::present(*this, OnboardingView::made);
}

void GuideWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    onHidden();
}

} // namespace helm
