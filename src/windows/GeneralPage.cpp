/*
 * Builds the General tab: three switches backed by preferences, one for starting at login, the
 * login message under that switch, and a reset button. Each switch reads its state through a
 * getter and writes through a setter, and the final sync makes every control show the current
 * values.
 */
#include "windows/GeneralPage.h"

#include "ui/Palette.h"
#include "windows/SettingsRow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace helm {

GeneralPage::GeneralPage(SettingsModel& m, QWidget* parent) : SettingsPage(m, parent) {
    // The switch shows what the system reports; a refused change snaps back on the next sync.
    addSwitch(
        "Start Helmvantor when you log in", "Opens quietly in the tray.",
        [this] { return model.startAtLogin(); },
        [this](bool on) {
            model.setStartAtLogin(on);
            // Sync here as well, because setStartAtLogin emits changed only when the state or the
            // message differs. A refusal that leaves both as they were emits nothing, and the
            // switch would otherwise keep the clicked position.
            sync();
        });
    addMessage([this]() -> const std::optional<std::string>& { return model.loginMessage(); });
    addSwitch(
        "Floating panel",
        "A small panel in the bottom-right corner: which screen has your keys and mouse. The "
        "tray icon shows the same.",
        [this] { return prefs.panel(); }, [this](bool v) { prefs.set(PrefKey::panel, v); });
    addSwitch(
        "Sounds", "A soft chime during setup.", [this] { return prefs.sounds(); },
        [this](bool v) { prefs.set(PrefKey::sounds, v); });
    addSwitch(
        "Spoken instructions", "Helmvantor says where to look during setup.",
        [this] { return prefs.voice(); }, [this](bool v) { prefs.set(PrefKey::voice, v); });
    // The page resets nothing itself; it only calls the onReset callback the application filled
    // in.
    addButtonRow("Reset to defaults",
                 "Every setting above and in the other tabs goes back to how Helmvantor starts. "
                 "Your computers and screens stay.",
                 "Reset", [this] { model.onReset(); });
    // Without this the controls would show their construction defaults until the first model or
    // preference change.
    sync();
}

} // namespace helm
