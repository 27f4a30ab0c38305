/*
 * Builds the switching settings page from SettingsPage helpers. Each control writes straight to
 * prefs under its PrefKey, and each onSync callback reads prefs back into its control. The closing
 * sync() fills every control once. The speed choice and the pointer slider register their own sync
 * callbacks. The switches are handed a getter and a setter instead.
 */
#include "windows/SwitchingPage.h"

#include "ui/Fonts.h"
#include "windows/Segmented.h"
#include "windows/SettingsKit.h"
#include "windows/SettingsRow.h"

#include <QSignalBlocker>
#include <QSlider>

#include <cmath>
#include <cstdio>

namespace helm {

SwitchingPage::SwitchingPage(SettingsModel& m, QWidget* parent) : SettingsPage(m, parent) {
    auto* speed = new Segmented(
        {"Fast", "Normal", "Steady"}, 220, [this](int i) { prefs.set(PrefKey::speed, i); },
        Fonts::font(12, QFont::Normal));
    addRow("How quickly it switches",
           "Steady ignores quick looks somewhere else; Fast reacts sooner.", speed);
    onSync([this, speed] {
        int s = prefs.speed();
        // A stored speed outside 0..2 is passed as -1 rather than as an index past the three
        // segments.
        speed->select(s >= 0 && s <= 2 ? s : -1);
    });
    addSwitch(
        "Use every computer's keyboard and mouse",
        "Type or move the mouse on any computer: it goes to the screen you're looking at. Turn "
        "off so a PC's keyboard and mouse only ever control that PC.",
        [this] { return prefs.allInputs(); }, [this](bool v) { prefs.set(PrefKey::allInputs, v); });
    addSwitch(
        "Mouse jumps to the monitor", "Back to where you left it on that monitor.",
        [this] { return prefs.mouseJump(); }, [this](bool v) { prefs.set(PrefKey::mouseJump, v); });

    // Whole steps of 0.1 from 0.5 to 2.0, so the stored value is always a step.
    auto* slider = new QSlider(Qt::Horizontal);
    // The slider works in tenths: 5 stores 0.5, 12 stores 1.2, 20 stores 2.0.
    slider->setRange(5, 20);
    slider->setFixedWidth(180);
    slider->setAccessibleName("Mouse speed on your PCs");
    // The help starts empty; the sync callback below fills it with the current speed.
    SettingsRow* row = addRow("Mouse speed on your PCs", "", slider);
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [this](int k) { prefs.set(PrefKey::pcPointer, k / 10.0); });
    onSync([this, slider, row] {
        // Without the blocker, setValue would emit valueChanged and store the rounded value. For
        // example, a stored 1.23 would show as 12 and then be overwritten with 1.2.
        QSignalBlocker block(slider);
        // lround picks the nearest tenth: 1.25 × 10 = 12.5 rounds away from zero to 13.
        slider->setValue(static_cast<int>(std::lround(prefs.pcPointer() * 10)));
        char help[160];
        // The help shows the multiplier to one decimal, for example "1.5× this computer's speed".
        // The buffer size bounds the text, and snprintf truncates anything longer.
        std::snprintf(help, sizeof help,
                      "%.1f× this computer's speed. Windows adds its own acceleration, so match it "
                      "here.",
                      prefs.pcPointer());
        row->setHelp(help);
    });
    addSwitch(
        "Mouse-to-edge backup",
        "Push the mouse past the side of a screen to go to the computer next to it. Works with "
        "the camera off.",
        [this] { return prefs.edgeBackup(); },
        [this](bool v) { prefs.set(PrefKey::edgeBackup, v); });
    // Fills every control from the stored prefs before the page is shown.
    sync();
}

} // namespace helm
