#include "app/DeskKeeper.h"

#include "app/HostName.h"
#include "app/Log.h"
#include "app/ScreenWatch.h"
#include "app/WindowPlace.h"
#include "desk/Defaults.h"
#include "desk/DisplayList.h"
#include "platform/DisplaySource.h"
#include "ui/CloseKeys.h"
#include "ui/DarkPalette.h"
#include "windows/DeskView.h"

#include <QApplication>
#include <QScrollArea>
#include <QString>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace helm {

namespace {

// The screens window where the screen has room for it.
constexpr QSize windowSize(920, 600);

// Spaces, tabs and the other Unicode space separators at both ends; line breaks stay.
std::string trimBlanks(const std::string& text) {
    const QString s = QString::fromStdString(text);
    auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && blank(s[from])) {
        ++from;
    }
    while (to > from && blank(s[to - 1])) {
        --to;
    }
    return s.mid(from, to - from).toStdString();
}

} // namespace

DeskKeeper::DeskKeeper(Services& services, Defaults& d, bool simOnly, DisplaySource* displays)
    : d_(d), simOnly_(simOnly), displays_(displays), services_(services), layout_(storedLayout()) {
    // Changes held back while the user drags or slides reach the file within a quarter of a
    // second, so a program killed a second later has lost nothing.
    storeTimer_ = std::make_unique<QTimer>();
    storeTimer_->setSingleShot(true);
    storeTimer_->setInterval(std::chrono::milliseconds(250));
    QObject::connect(storeTimer_.get(), &QTimer::timeout, storeTimer_.get(),
                     [this] { d_.flush(); });
    d_.onPending = [timer = storeTimer_.get()] {
        QMetaObject::invokeMethod(timer, qOverload<>(&QTimer::start));
    };
    d_.beforeStore = [this] { storeDesk(); };
}

DeskKeeper::~DeskKeeper() {
    storeDesk(); // what the timer still held back
    // The defaults outlive the keeper: nothing they do later may reach its timer or its desk.
    d_.onPending = nullptr;
    d_.beforeStore = nullptr;
}

Layout DeskKeeper::storedLayout() const {
    if (simOnly_) {
        return Layout();
    }
    std::optional<json::Json> stored = d_.value("layout2");
    if (!stored) {
        return Layout();
    }
    try {
        std::vector<std::string> dropped;
        Layout layout = Layout::fromJson(*stored, &dropped);
        if (!dropped.empty()) {
            // The next assignment stores the layout without what was dropped: keep the original.
            d_.set("layout2.unreadable", *stored);
        }
        for (const std::string& line : dropped) {
            log("layout2: " + line + ", kept as layout2.unreadable");
        }
        return layout;
    } catch (const json::DecodeError&) {
        return Layout(); // the next assignment replaces the unreadable copy
    }
}

void DeskKeeper::apply(Layout layout) {
    layout_ = std::move(layout);
    DeskModel& desk = model();
    desk.layout = layout_;
    desk.changed();
    emit screensChanged();
    setups().store(layout_);
    deskHeld_ = true;
}

void DeskKeeper::setLayout(Layout layout) {
    apply(std::move(layout));
    // A drag or slide changes the desk many times a second: its stored copies are encoded
    // with the next write of what the drag holds back, not at every step.
    if (!d_.live()) {
        storeDesk();
    } else if (!storeTimer_->isActive()) {
        storeTimer_->start();
    }
}

void DeskKeeper::mergePCDisplays(const std::string& pc, const std::string& shownName,
                                 const std::vector<DisplayInfo>& displays) {
    Layout merged = layout_;
    for (const std::string& line : merged.sync(pc, shownName, displays)) {
        log(line);
    }
    if (merged == layout_) {
        return;
    }
    apply(std::move(merged));
    // Within the timer's time of the last store, the timer stores it.
    const bool recent = std::chrono::steady_clock::now() - storedAt_ <
                        std::chrono::milliseconds(storeTimer_->interval());
    if (!d_.live() && !recent) {
        storeDesk();
    } else if (!storeTimer_->isActive()) {
        storeTimer_->start();
    }
}

void DeskKeeper::storeDesk() {
    if (!deskHeld_) {
        return;
    }
    deskHeld_ = false;
    storedAt_ = std::chrono::steady_clock::now();
    // "layout2" and "setups" reach the file in one write.
    Defaults::Batch together(d_);
    if (!simOnly_) {
        try {
            d_.set("layout2", layout_.toJson());
        } catch (const json::EncodeError& e) {
            // The stored copy stays as it was rather than becoming unreadable.
            log(std::string("layout not stored: ") + e.what());
        }
    }
    saveSetups();
}

std::optional<Screen> DeskKeeper::screen(const std::string& id) const {
    return layout_.screen(id);
}

std::string DeskKeeper::label(const std::string& id) const {
    if (std::optional<Screen> s = screen(id)) {
        return std::to_string(s->number) + " · " + s->name;
    }
    return id;
}

void DeskKeeper::setConnected(const std::set<std::string>& pcs) {
    connected_ = pcs;
    DeskModel& desk = model();
    desk.agents.assign(pcs.begin(), pcs.end());
    desk.changed();
}

void DeskKeeper::watchDisplays() {
    syncLocalDisplays();
    // The desktop's own notices and Qt's screen signals often come together for one change:
    // one zero-delay timer runs them as one merge.
    screenWatch_ = std::make_unique<ScreenWatch>([this] { syncLocalDisplays(); });
    if (displays_) {
        displays_->onChange = [this] { screenWatch_->changed(); };
    }
}

void DeskKeeper::syncLocalDisplays() {
    std::vector<DisplayInfo> all = displays_ ? displays_->displays() : std::vector<DisplayInfo>{};
    DisplayList listed = localDisplays(all);
    // While the desktop reconfigures it may list no display for a moment; that must neither
    // start a setup nor drop this computer's screens. Said only when there are screens to keep.
    if (listed.kept.empty() && listed.unplaced.empty()) {
        if (std::any_of(layout_.screens.begin(), layout_.screens.end(),
                        [](const Screen& s) { return s.local(); })) {
            log("displays: none listed, desk kept");
        }
        return;
    }
    std::set<std::string> ids;
    for (const auto* group : {&listed.kept, &listed.unplaced}) {
        for (const DisplayInfo& display : *group) {
            ids.insert("mac/" + display.key);
        }
    }
    checkSetup(ids);
    Layout merged = layout_;
    for (const std::string& line : merged.sync(std::nullopt, hostName("This computer"), all)) {
        log(line);
    }
    setLayout(std::move(merged));
    emit displaysMerged();
}

Setups& DeskKeeper::setups() {
    if (setups_) {
        return *setups_;
    }
    if (!simOnly_) {
        if (std::optional<json::Json> stored = d_.value("setups")) {
            try {
                std::vector<std::string> dropped;
                setups_ = Setups::fromJson(*stored, &dropped);
                if (!dropped.empty()) {
                    d_.set("setups.unreadable", *stored);
                }
                for (const std::string& line : dropped) {
                    log("setups: " + line + ", kept as setups.unreadable");
                }
                return *setups_;
            } catch (const json::DecodeError& e) {
                // The first save replaces it: keep a copy the user can still recover.
                log(std::string("setups unreadable, kept as setups.unreadable: ") + e.what());
                d_.set("setups.unreadable", *stored);
            }
        }
    }
    setups_.emplace();
    setups_->list.push_back({"Home", layout_});
    return *setups_;
}

void DeskKeeper::saveSetups() {
    if (simOnly_) {
        return;
    }
    try {
        std::string refused;
        if (!d_.set("setups", setups().toJson(), &refused)) {
            throw json::EncodeError(refused);
        }
    } catch (const json::EncodeError& e) {
        // The stored value stays as it was rather than becoming unreadable.
        log(std::string("setups not stored: ") + e.what());
    }
}

void DeskKeeper::checkSetup(const std::optional<std::set<std::string>>& localScreens) {
    Setups& all = setups();
    const std::set<std::string> here =
        localScreens ? *localScreens : Setups::Setup{"", layout_}.localScreens();
    if (std::optional<std::string> name = all.better(here, connected_)) {
        useSetup(*name, true);
        return;
    }
    const bool learned = std::any_of(layout_.screens.begin(), layout_.screens.end(),
                                     [](const Screen& s) { return s.learned; });
    if (!localScreens || all.fits(here) || !learned) {
        return;
    }
    // A calibrated desk meets monitors no setup knows: it keeps its setup and the new desk
    // starts as a copy, which the caller's merge then fits to the new monitors.
    all.store(layout_);
    const std::string name =
        here.size() == 1 && !all.find("One monitor") ? "One monitor" : all.freshName();
    all.list.push_back({name, layout_});
    all.active = name;
    saveSetups();
    services_.note("New desk. Helmvantor started a \u201C" + name +
                   "\u201D setup: choose Calibrate to teach it these screens.");
    log("new desk → setup " + name);
}

void DeskKeeper::useSetup(const std::string& name, bool automatic) {
    Setups& all = setups();
    if (name == all.active) {
        return;
    }
    const Setups::Setup* found = all.find(name);
    if (!found) {
        return;
    }
    emit setupSwitching();
    Layout target = found->layout; // before the store below may move the list
    all.store(layout_);
    all.active = name;
    setLayout(std::move(target));
    emit setupSwitched();
    if (automatic) {
        services_.note("Using your " + name + " setup.");
    }
    log("setup → " + name + (automatic ? " (auto)" : ""));
    services_.refresh();
}

void DeskKeeper::newSetup() {
    Setups& all = setups();
    all.store(layout_);
    const std::string name = all.freshName();
    all.list.push_back({name, layout_});
    all.active = name;
    saveSetups();
    log("new setup " + name);
    services_.refresh();
    emit setupAdded();
}

void DeskKeeper::renameSetup(const std::string& old, const std::string& name) {
    Setups& all = setups();
    const std::string trimmed = trimBlanks(name);
    if (trimmed.empty() || all.find(trimmed)) {
        return;
    }
    Setups::Setup* s = all.find(old);
    if (!s) {
        return;
    }
    s->name = trimmed;
    if (all.active == old) {
        all.active = trimmed;
    }
    saveSetups();
    services_.refresh();
}

void DeskKeeper::deleteSetup(const std::string& name) {
    Setups& all = setups();
    if (all.list.size() < 2 || name == all.active) {
        return;
    }
    if (std::erase_if(all.list, [&](const Setups::Setup& s) { return s.name == name; }) == 0) {
        return;
    }
    saveSetups();
    services_.refresh();
}

DeskModel& DeskKeeper::model() {
    if (!model_) {
        model_ = std::make_unique<DeskModel>(layout_);
        // Made with the model, so an edit is never lost, whenever the first view appears.
        model_->onChange = [this](const Layout& layout) {
            setLayout(layout);
            emit edited();
        };
        // A drag's many edits are stored a few times a second, and once more when it ends.
        model_->onDragging = [this](bool on) { d_.setLive(on); };
    }
    return *model_;
}

void DeskKeeper::openWindow() {
    if (!window_) {
        // The program's windows are dark Fusion whatever the desktop's theme.
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
            QApplication::setStyle(fusion);
        }
        window_ = std::make_unique<QWidget>(
            nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
        QWidget& w = *window_;
        w.setWindowTitle(QStringLiteral("Helmvantor: screens"));
        w.setPalette(darkPalette());
        w.setAutoFillBackground(true);
        // Smaller screens get less of the view, which scrolls.
        w.setMinimumSize(640, 400);
        w.setMaximumSize(windowSize);
        w.resize(windowSize);
        // Closing only hides it; the next open shows the same window.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        auto* scroll = new QScrollArea(&w);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidget(new DeskView(model(), d_, true));
        auto* box = new QVBoxLayout(&w);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(scroll);
        closeOnKeys(w);
    }
    WindowPlace::present(*window_, windowSize);
}

} // namespace helm
