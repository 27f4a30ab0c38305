/*
 * Builds the tracking settings page. A three-way choice and a finer slider both write the eye mix,
 * and a camera view beside a large label shows what is being looked at. Buttons hand calibration,
 * precise calibration and the accuracy check to the model, and a result line shows the last
 * check's text. Each onSync callback reads prefs or the model back into its widgets. The final
 * sync() fills them once, and each later sync refreshes the live label and the result line.
 */
#include "windows/TrackingPage.h"

#include "gaze/feed/CameraFeedView.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "windows/Segmented.h"
#include "windows/SettingsKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace helm {

TrackingPage::TrackingPage(SettingsModel& m, QWidget* parent) : SettingsPage(m, parent) {
    addText("People look differently: some turn their head, others mostly move their eyes. "
            "Choose what Helmvantor follows and watch the result live. No new setup needed when "
            "you change it.",
            13, gMuted);

    auto* follow = new Segmented(
        {"Head only", "Head and eyes", "Mostly eyes"}, 360,
        [this](int i) { prefs.set(PrefKey::eyeMix, i * 0.5); }, Fonts::font(12, QFont::Normal));
    follow->setAccessibleName("Follow");
    stack->addWidget(follow);

    auto* line = new QHBoxLayout();
    line->setSpacing(10);
    line->addWidget(SettingsKit::text("Head", 12, gMuted));
    // Whole steps of 0.05; a stored mix between steps is shown, not rewritten.
    auto* slider = new QSlider(Qt::Horizontal);
    // Steps of 1/20: 10 stores 0.5, and 11 stores 0.55.
    slider->setRange(0, 20);
    slider->setFixedWidth(260);
    slider->setAccessibleName("How much your eyes count");
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [this](int k) { prefs.set(PrefKey::eyeMix, k / 20.0); });
    // While the handle is held every step refits the desk: stored a few times a second, and
    // once more on release.
    QObject::connect(slider, &QSlider::sliderPressed, slider, [this] { prefs.d.setLive(true); });
    // The release undoes the live mode that the press began.
    QObject::connect(slider, &QSlider::sliderReleased, slider, [this] { prefs.d.setLive(false); });
    line->addWidget(slider);
    line->addWidget(SettingsKit::text("Eyes", 12, gMuted));
    QLabel* percent = SettingsKit::text("", 12, gInk, QFont::Medium);
    percent->setFixedWidth(40);
    percent->setAlignment(Qt::AlignCenter);
    line->addWidget(percent);
    line->addStretch(1);
    stack->addLayout(line);
    onSync([this, follow, slider, percent] {
        double mix = prefs.eyeMix();
        // Exact comparisons: only 0, 0.5 and 1.0 light a segment. A mix of 0.55 passes -1 while
        // the slider still shows it.
        follow->select(mix == 0.0 ? 0 : mix == 0.5 ? 1 : mix == 1.0 ? 2 : -1);
        QSignalBlocker block(slider);
        // The blocker stops the rounded value from being written back. A stored 0.53 gives
        // lround(10.6) = 11 on the slider, while 0.53 stays stored.
        slider->setValue(static_cast<int>(std::lround(mix * 20)));
        // The cast truncates toward zero: a mix of 0.057 gives 5.7, shown as "5%".
        percent->setText(QString::number(static_cast<int>(mix * 100)) + "%");
    });

    auto* camera = new CameraFeedView(*model.feed(), true);
    camera->setFixedSize(240, 180);
    auto* live = new QHBoxLayout();
    live->setSpacing(20);
    live->addWidget(camera, 0, Qt::AlignTop);
    auto* words = new QVBoxLayout();
    words->setSpacing(6);
    words->addWidget(SettingsKit::text("Looking at", 12, gMuted));
    // The large live label starts empty and is filled only by the sync callback below.
    QLabel* look = SettingsKit::text("", 28, gInk, QFont::DemiBold, true);
    look->setAccessibleName("Looking at");
    words->addWidget(look);
    words->addWidget(SettingsKit::text("Look at each screen, the bottom of a tall one, then your "
                                       "keyboard: it should say so here.",
                                       12, gMuted, QFont::Normal, true));
    words->addStretch(1);
    live->addLayout(words, 1);
    stack->addLayout(live);
    onSync([this, look] {
        QString s = QString::fromStdString(model.liveLook());
        // The label is set only when the name changes, so repeated syncs with the same look leave
        // it untouched.
        if (look->text() != s) {
            look->setText(s);
        }
    });

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(10);
    // Each button only forwards to the model; what a run does is decided there.
    buttons->addWidget(SettingsKit::button("Calibrate", [this] { model.onCalibrate(); }));
    QPushButton* precise =
        SettingsKit::button("Precise calibration", [this] { model.onPrecise(); });
    precise->setToolTip("Nine points per screen, held a little longer, then an accuracy check. "
                        "About a minute.");
    buttons->addWidget(precise);
    QPushButton* check = SettingsKit::button("Check accuracy", [this] { model.onCheck(); });
    check->setToolTip("Helmvantor shows each screen's centre twice and counts how often it picked "
                      "the right one.");
    buttons->addWidget(check);
    buttons->addStretch(1);
    stack->addLayout(buttons);

    // The result row is a widget of its own so its icon and text can be hidden together.
    auto* result = new QWidget();
    auto* resultLine = new QHBoxLayout(result);
    resultLine->setContentsMargins(0, 0, 0, 0);
    resultLine->setSpacing(6);
    resultLine->addWidget(new SymbolIcon("scope", 13, gLive, 18));
    QLabel* resultText = SettingsKit::text("", 13, gLive, QFont::DemiBold, true);
    resultLine->addWidget(resultText, 1);
    stack->addWidget(result);
    onSync([this, result, resultText] {
        const auto& r = model.checkResult();
        // With no check result the whole row is hidden. The label keeps its previous text but is
        // not seen.
        result->setVisible(r.has_value());
        if (r) {
            resultText->setText(QString::fromStdString(*r));
        }
    });
    // Fills the page once on creation; later syncs run the same callbacks.
    sync();
}

} // namespace helm
