/*
 * Builds the settings window's content: a fixed sidebar of tab rows, a 1 px divider, and a scroll
 * area holding the heading and the open tab's page. Rows and arrow steps only write the tab into
 * the model. Model changes and preference changes both lead to sync, which marks the open row,
 * keeps it the only Tab stop, rebuilds the page when the tab differs from the one shown, and
 * otherwise asks the existing page to refresh.
 */
#include "windows/SettingsView.h"

#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "windows/CameraPage.h"
#include "windows/ClipboardPage.h"
#include "windows/ComputersPage.h"
#include "windows/GeneralPage.h"
#include "windows/JumpPage.h"
#include "windows/SetupsPage.h"
#include "windows/ShortcutsPage.h"
#include "windows/SidebarRow.h"
#include "windows/SwitchingPage.h"
#include "windows/TrackingPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace helm {

// The table's order is the sidebar's order, and each id must match a branch in makePage to get a
// page.
const std::array<SettingsView::Tab, 9> SettingsView::tabs{{
    {"general", "General", "gearshape"},
    {"switching", "Switching", "arrow.left.arrow.right"},
    {"tracking", "Head and eyes", "eye.circle"},
    {"jump", "Mouse jump", "cursorarrow.motionlines"},
    {"camera", "Camera & privacy", "eye"},
    {"clipboard", "Clipboard", "doc.on.clipboard"},
    {"shortcuts", "Shortcuts", "keyboard"},
    {"computers", "Computers", "desktopcomputer"},
    {"setups", "Setups", "square.stack.3d.up"},
}};

namespace {

// Auto-fill makes the palette's Window colour paint the background.
QWidget* filled(QWidget* w, const QColor& c) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    return w;
}

// An unknown id yields nullptr, and the view then shows only the heading. New pages are created
// without a parent until they are inserted into the layout.
SettingsPage* makePage(const std::string& id, SettingsModel& m) {
    if (id == "general")
        return new GeneralPage(m);
    if (id == "switching")
        return new SwitchingPage(m);
    if (id == "tracking")
        return new TrackingPage(m);
    if (id == "jump")
        return new JumpPage(m);
    if (id == "camera")
        return new CameraPage(m);
    if (id == "clipboard")
        return new ClipboardPage(m);
    if (id == "shortcuts")
        return new ShortcutsPage(m);
    if (id == "computers")
        return new ComputersPage(m);
    if (id == "setups")
        return new SetupsPage(m);
    return nullptr;
}

} // namespace

SettingsView::SettingsView(SettingsModel& model, Prefs& prefs, QWidget* parent)
    : QWidget(parent), model_(model), prefs_(prefs) {
    filled(this, gGround);
    QPalette ink = palette();
    ink.setColor(QPalette::WindowText, gInk);
    setPalette(ink);
    setFont(Fonts::font(13, QFont::Normal));

    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);

    auto* side = filled(new QWidget(), QColor::fromRgbF(0.04f, 0.05f, 0.065f));
    side->setFixedWidth(210);
    auto* sideStack = new QVBoxLayout(side);
    sideStack->setContentsMargins(12, 12, 12, 12);
    sideStack->setSpacing(2);
    for (const Tab& t : tabs) {
        auto* row = new SidebarRow(t.id, QString::fromUtf8(t.title), t.symbol);
        // Every click writes the tab, the one already open too.
        QObject::connect(row, &QAbstractButton::clicked, row,
                         [this, id = std::string(t.id)] { model_.setTab(id); });
        // The index is captured before push_back, so it is this row's position in sidebar_.
        row->onStep = [this, at = sidebar_.size()](int by) { step(at, by); };
        sideStack->addWidget(row);
        sidebar_.push_back(row);
    }
    sideStack->addStretch(1);
    frame->addWidget(side);
    frame->addWidget(filled(new QWidget(), gLine));
    // Item 1 is the divider, the second widget added, set to 1 px wide.
    frame->itemAt(1)->widget()->setFixedWidth(1);

    scroll_ = new QScrollArea();
    scroll_->setFrameShape(QFrame::NoFrame);
    // Tab goes from the sidebar straight to the page's first control, which the area scrolls to.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = filled(new QWidget(), gGround);
    pageStack_ = new QVBoxLayout(content);
    pageStack_->setContentsMargins(28, 28, 28, 28);
    pageStack_->setSpacing(18);
    heading_ = new QLabel();
    heading_->setFont(Fonts::font(22, QFont::DemiBold));
    pageStack_->addWidget(heading_);
    // The stretch follows the heading, so pages inserted at index 1 sit between the two, pushed to
    // the top.
    pageStack_->addStretch(1);
    scroll_->setWidget(content);
    frame->addWidget(scroll_, 1);

    QObject::connect(&model_, &SettingsModel::changed, this, [this] { sync(); });
    // The token is kept so the destructor can unregister and preferences never call sync on a
    // destroyed view.
    prefsToken_ = prefs_.observers.add([this] { sync(); });
    sync();
}

SettingsView::~SettingsView() {
    prefs_.observers.remove(prefsToken_);
}

QString SettingsView::heading() const {
    return heading_->text();
}

void SettingsView::step(std::size_t from, int by) {
    // The sum is formed in signed long long so a step above row 0 clamps to 0 rather than
    // wrapping. With 9 rows, from 8 by +1 clamps to 8.
    const auto last = static_cast<long long>(sidebar_.size()) - 1;
    const auto to = static_cast<std::size_t>(
        std::clamp(static_cast<long long>(from) + static_cast<long long>(by), 0LL, last));
    // The row's tab opens as the focus reaches it, as in a list.
    model_.setTab(sidebar_[to]->id());
    sidebar_[to]->setFocus(by < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    // Qt marks a focus moved by Tab alone; the arrows are the keyboard too.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

void SettingsView::sync() {
    const std::string& tab = model_.tab();
    // Only the open tab's row is a Tab stop: one Tab leaves the sidebar for the page.
    SidebarRow* focused = nullptr;
    SidebarRow* open = nullptr;
    for (SidebarRow* row : sidebar_) {
        row->setSelected(row->id() == tab);
        row->setFocusPolicy(row->selected() ? Qt::StrongFocus : Qt::ClickFocus);
        focused = row->hasFocus() ? row : focused;
        open = row->selected() ? row : open;
    }
    if (focused != nullptr && open != nullptr && focused != open) {
        // When the tab changes elsewhere while another row holds focus, focus follows to the open
        // row so it stays on the only Tab stop.
        open->setFocus(Qt::OtherFocusReason);
    }
    // The page is rebuilt only when the tab differs from the one shown.
    if (tab != shownTab_) {
        shownTab_ = tab;
        QString title;
        for (const Tab& t : tabs) {
            if (tab == t.id) {
                title = QString::fromUtf8(t.title);
                break;
            }
        }
        heading_->setText(title);
        // Deleting the old page also removes it from the layout; on the first sync page_ is null
        // and the delete does nothing.
        delete page_;
        page_ = makePage(tab, model_);
        if (page_ != nullptr) {
            pageStack_->insertWidget(1, page_);
        }
        // A new page starts scrolled to its top, not at the previous page's offset.
        scroll_->verticalScrollBar()->setValue(0);
        return; // a new page has just read everything
    }
    // Same tab: the existing page rereads the model and preferences itself.
    if (page_ != nullptr) {
        page_->sync();
    }
}

} // namespace helm
