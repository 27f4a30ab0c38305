/*
 * Builds the calibration page and refreshes it from the onboarding and desk models in sync. The
 * page holds a title, a desk map with a progress bar, and a card. The card lists the screens with
 * learned marks and portrait toggles, and holds the start, precise and stop buttons, a sound
 * toggle, the check result and any problem. Buttons only forward to the model, and sync reads the
 * model back. sync makes the map again only when the calibration target changes, and the rows only
 * when what they show changes; other refreshes keep the same widgets. space starts a calibration
 * from the keyboard when none runs.
 */
#include "guide/LookPage.h"

#include "desk/DeskModel.h"
#include "guide/GuideBlocks.h"
#include "guide/OnboardingModel.h"
#include "guide/PrimaryButton.h"
#include "guide/QuietButton.h"
#include "ui/FocusRing.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "windows/MapFrame.h"
#include "windows/MapSwitcher.h"
#include "windows/SettingsKit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace helm {

namespace {

// The screen's number on its computer's colour.
class NumberBadge : public QWidget {
public:
    // The fixed 24 px size keeps the badges lined up down the rows. The number is painted in the
    // ground colour on the computer's colour.
    NumberBadge(int n, QColor colour) : n_(n), colour_(colour) { setFixedSize(24, 24); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        g.setBrush(colour_);
        g.drawRoundedRect(QRectF(rect()), 6, 6);
        g.setPen(gGround);
        g.setFont(Fonts::font(13, QFont::Bold, this));
        g.drawText(rect(), Qt::AlignCenter, QString::number(n_));
    }

private:
    int n_;
    QColor colour_;
};

// The portrait toggle: the screen's shape on a grey tile.
class ShapeToggle : public QAbstractButton {
public:
    explicit ShapeToggle(bool portrait) : portrait_(portrait) {
        // The 30 by 26 tile plus a focus-ring margin on every side, so the ring drawn round the
        // full rect stays inside the widget.
        setFixedSize(30 + 2 * int(FocusRing::margin), 26 + 2 * int(FocusRing::margin));
        // With tab focus only, a click does not move keyboard focus onto the toggle.
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        g.setBrush(gLine);
        const QRectF tile = QRectF(rect()).adjusted(FocusRing::margin, FocusRing::margin,
                                                    -FocusRing::margin, -FocusRing::margin);
        g.drawRoundedRect(tile, 6, 6);
        if (FocusRing::shown(*this)) {
            FocusRing::draw(g, QRectF(rect()), 6);
        }
        // The shape is filled about the widget's centre. It turns muted while the toggle is
        // disabled during calibration.
        g.translate(width() / 2.0, height() / 2.0);
        g.fillPath(Symbols::path(portrait_ ? "rectangle.portrait" : "rectangle", 15),
                   isEnabled() ? gInk : gMuted);
    }

private:
    bool portrait_;
};

// The card takes its lines at the height they hint, which for a wrapped text is too few lines
// at the card's width: the line asks for the height its text takes at the width it got.
class FitHeight : public QObject {
public:
    using QObject::QObject;
    // Called both on resize and from sync, since new text at an unchanged width sends no resize
    // event.
    static void fit(QLabel* l) { GuideBlocks::fitHeight(l, l->width()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            fit(static_cast<QLabel*>(watched));
        }
        // Returning false lets the label still handle its own resize.
        return false;
    }
};

} // namespace

// Sorts its own copy, taken by value. The sort is stable, so screens with the same number keep the
// model's order.
std::vector<Screen> LookPage::sorted(std::vector<Screen> screens) {
    std::stable_sort(screens.begin(), screens.end(),
                     [](const Screen& a, const Screen& b) { return a.number < b.number; });
    return screens;
}

std::string LookPage::explanation(std::size_t n) {
    // About 4 s per screen plus 6: three screens give 18 seconds, and none give 6.
    return "Every screen goes dark except a green dot. Look at it and hold still while its ring "
           "fills. About " +
           std::to_string(4 * n + 6) +
           " seconds. Mark tall monitors as portrait first: they get extra points.";
}

LookPage::LookPage(OnboardingModel& model, DeskModel& desk, Defaults& defaults, QWidget* parent)
    : GuidePage(model, parent), desk_(desk), defaults_(defaults) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(40, 28, 40, 0);
    v->setSpacing(20);
    // Both texts stay empty until sync sets them from the calibration state.
    title_ = new TitleBlock("", "");
    v->addWidget(title_);

    auto* content = new QHBoxLayout();
    content->setSpacing(16);
    auto* left = new QVBoxLayout();
    left->setSpacing(10);
    auto* ground = new MapFrame(gGround);
    ground->setFixedSize(540, 300);
    mapBox_ = ground->content();
    left->addWidget(ground);
    progress_ = new QProgressBar();
    // The range is 0 to 1000, so sync can map the model's 0 to 1 progress in steps of a tenth of a
    // percent.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    // Same width as the map frame above it.
    progress_->setFixedSize(540, 6);
    progress_->setAccessibleName("Setup progress");
    progress_->setStyleSheet(QString("QProgressBar { background: %1; border: none; "
                                     "border-radius: 3px; } QProgressBar::chunk { background: "
                                     "%2; border-radius: 3px; }")
                                 .arg(gLine.name(), gLive.name()));
    left->addWidget(progress_);
    left->addStretch(1);
    content->addLayout(left);

    auto* card = new Card();
    count_ = GuideBlocks::text("", 13, gMuted, QFont::DemiBold);
    card->content()->addWidget(count_);
    rows_ = new QVBoxLayout();
    rows_->setSpacing(12);
    card->content()->addLayout(rows_);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    start_ = new PrimaryButton("Start");
    precise_ = new QuietButton("Precise calibration");
    precise_->setToolTip("Nine points per screen, held a little longer, then an accuracy check. "
                         "About a minute. For when switching isn't reliable.");
    stop_ = new QuietButton("Stop");
    connect(start_, &QAbstractButton::clicked, this, [this] { this->model.onStartLook(); });
    connect(precise_, &QAbstractButton::clicked, this, [this] { this->model.onStartPrecise(); });
    connect(stop_, &QAbstractButton::clicked, this, [this] { this->model.onStopLook(); });
    buttons->addWidget(start_);
    buttons->addWidget(precise_);
    buttons->addWidget(stop_);
    buttons->addStretch(1);
    card->content()->addLayout(buttons);
    // The label shows the current state, not the action: sync sets it to Sound off while muted.
    sound_ = new QuietButton("Sound on");
    // A click flips the model's muted flag. The label and symbol follow on the next sync.
    connect(sound_, &QAbstractButton::clicked, this,
            [this] { this->model.setMuted(!this->model.muted()); });
    card->content()->addWidget(sound_);

    result_ = new QWidget();
    auto* resultLine = new QHBoxLayout(result_);
    resultLine->setContentsMargins(0, 0, 0, 0);
    resultLine->setSpacing(6);
    resultLine->addWidget(new SymbolIcon("scope", 13, gLive, 18), 0, Qt::AlignTop);
    resultText_ = GuideBlocks::text("", 13, gLive, QFont::DemiBold, true);
    resultLine->addWidget(resultText_, 1);
    card->content()->addWidget(result_);

    problem_ = new QWidget();
    auto* problemLine = new QHBoxLayout(problem_);
    problemLine->setContentsMargins(0, 0, 0, 0);
    problemLine->setSpacing(6);
    problemLine->addWidget(new SymbolIcon("exclamationmark.triangle.fill", 13, gWarn, 18), 0,
                           Qt::AlignTop);
    problemText_ = GuideBlocks::text("", 13, gWarn, QFont::DemiBold, true);
    // The filter is parented to the label, so it is deleted with it.
    problemText_->installEventFilter(new FitHeight(problemText_));
    problemLine->addWidget(problemText_, 1);
    card->content()->addWidget(problem_);

    auto* identify = new QPushButton("Show the numbers on my screens");
    identify->setFlat(true);
    identify->setFocusPolicy(Qt::TabFocus);
    identify->setCursor(Qt::PointingHandCursor);
    identify->setFont(Fonts::font(12, QFont::DemiBold));
    identify->setAccessibleName(identify->text());
    // A link in looks; the keyboard's focus rings it like the guide's other buttons.
    identify->setStyleSheet(QString("QPushButton { color: %1; border: %2px solid transparent; "
                                    "border-radius: 4px; text-align: left; padding: 0 2px; }"
                                    "QPushButton:focus { border-color: %1; }")
                                .arg(gLive.name())
                                .arg(FocusRing::width));
    connect(identify, &QAbstractButton::clicked, this, [this] { this->model.onIdentify(); });
    card->content()->addWidget(identify);
    content->addWidget(card, 1, Qt::AlignTop);
    v->addLayout(content);
    v->addStretch(1);
    sync();
}

void LookPage::sync() {
    // Sorted once here, so the rows, the count and the time in the explanation all come from the
    // same list.
    const std::vector<Screen> screens = sorted(model.screens());
    const bool calibrating = model.calibrating();
    const auto learned =
        std::count_if(screens.begin(), screens.end(), [](const Screen& s) { return s.learned; });
    if (calibrating) {
        // While calibrating, the model's instruction leads the title, with Listen… until there is
        // one.
        title_->set(model.instruction().value_or("Listen…"),
                    "Turn your head to the green dot and hold still until you hear the chime.");
    } else {
        title_->set(model.stepDone() ? "Every screen is calibrated."
                                     : "Calibrate: look where the dot is.",
                    explanation(screens.size()));
    }
    syncMap();
    // Clamped, then scaled to the bar's 0 to 1000 range: 0.25 gives 250, 1.3 gives 1000, and the
    // cast drops any fraction.
    progress_->setValue(static_cast<int>(std::clamp(model.progress(), 0.0, 1.0) * 1000));
    GuideBlocks::setText(count_, std::to_string(learned) + " of " + std::to_string(screens.size()) +
                                     " screens calibrated");
    syncRows(screens);

    start_->setVisible(!calibrating);
    precise_->setVisible(!calibrating);
    stop_->setVisible(calibrating);
    const QString start = learned > 0 ? "Start again" : "Start";
    // Set only on a change. The new label can change the button's width, so its geometry is
    // updated too.
    if (start_->text() != start) {
        start_->setText(start);
        start_->setAccessibleName(start);
        start_->updateGeometry();
    }
    sound_->setLabel(model.muted() ? "Sound off" : "Sound on");
    sound_->setSymbol(model.muted() ? "speaker.slash" : "speaker.wave.2");
    // The check result stays shown even while calibrating, but a problem is hidden during a run.
    result_->setVisible(model.checkResult().has_value());
    GuideBlocks::setText(resultText_, model.checkResult().value_or(""));
    problem_->setVisible(!calibrating && model.runProblem().has_value());
    GuideBlocks::setText(problemText_, model.runProblem().value_or(""));
    // Runs after setText so the label's height matches the new text.
    FitHeight::fit(problemText_);
}

// The map is made with its target; a new target makes a new map.
void LookPage::syncMap() {
    // There is no target while not calibrating, so the map shown then has none.
    std::optional<std::string> target;
    if (model.calibrating()) {
        target = model.targetID();
    }
    // nullopt equals nullopt, so an idle page keeps its map across refreshes. Calibration moving
    // from one target to the next, or ending, gives a different target and so a new map.
    if (map_ != nullptr && mapTarget_ == target) {
        return;
    }
    mapTarget_ = target;
    // Deleting the old map takes it out of mapBox_ before the new one is added, so the frame holds
    // one map at a time.
    delete map_;
    map_ = new MapSwitcher(desk_, defaults_, false, target);
    mapBox_->addWidget(map_);
}

// Rows are made again only when what they show changes, so a refresh keeps hover and press.
void LookPage::syncRows(const std::vector<Screen>& screens) {
    const bool calibrating = model.calibrating();
    const Layout& layout = desk_.layout;
    std::string shown;
    for (const Screen& s : screens) {
        // One group of newline-split fields per screen, so fields cannot run together: names a+bc
        // and ab+c give different strings. The colour is included, so a change of computer colour
        // also rebuilds the rows.
        shown += s.id + '\n' + std::to_string(s.number) + '\n' + s.computerName + '\n' + s.name +
                 '\n' + (s.learned ? "L" : "-") + (s.isPortrait() ? "P" : "-") +
                 computerColor(s, layout).name().toStdString() + '\n';
    }
    // Nothing shown has changed. Only the toggles' enabled state follows the calibrating flag,
    // which is not part of the string.
    if (shown == rowsShown_) {
        for (QAbstractButton* b : toggles_) {
            b->setEnabled(!calibrating);
        }
        return;
    }
    rowsShown_ = shown;
    // toggles_ points into the widgets about to be deleted, so it is emptied first.
    toggles_.clear();
    // Each item in rows_ is a row widget. Deleting it also deletes its badge, labels, mark and
    // toggle, which are its children.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Screen& s : screens) {
        auto* row = new QWidget();
        row->setObjectName(QString::fromStdString(s.id));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        h->addWidget(new NumberBadge(s.number, computerColor(s, layout)));
        auto* names = new QVBoxLayout();
        names->setSpacing(0);
        names->addWidget(GuideBlocks::text(s.computerName, 13, gInk, QFont::DemiBold));
        names->addWidget(GuideBlocks::text(s.name, 11, gMuted));
        h->addLayout(names, 1);
        if (s.learned) {
            auto* mark = new SymbolIcon("checkmark.circle.fill", 15, gLive, 18);
            mark->setFixedHeight(18);
            mark->setAccessibleName("learned");
            h->addWidget(mark);
        }
        const bool portrait = s.isPortrait();
        auto* toggle = new ShapeToggle(portrait);
        toggle->setToolTip(portrait ? "Portrait (tall). Click for landscape."
                                    : "Landscape (wide). Click for portrait.");
        toggle->setAccessibleName(QString("Screen %1 is %2. Switch")
                                      .arg(s.number)
                                      .arg(portrait ? "portrait" : "landscape"));
        toggle->setEnabled(!calibrating);
        // id and portrait are copied into the lambda, and a click asks for the opposite shape. The
        // changed P flag then rebuilds the rows with a new toggle.
        connect(toggle, &QAbstractButton::clicked, this,
                [this, id = s.id, portrait] { model.onPortrait(id, !portrait); });
        h->addWidget(toggle);
        toggles_.push_back(toggle);
        rows_->addWidget(row);
    }
}

// Space starts a normal calibration, not the precise one, when none runs, and returns true. During
// a run it starts nothing and returns false.
bool LookPage::space() {
    if (model.calibrating()) {
        return false;
    }
    model.onStartLook();
    return true;
}

} // namespace helm
