/*
 * A settings page with switches for text, pictures and files, a button row that shows received
 * files, and the model's message. Every control reads and writes the shared prefs, and sync() at
 * the end fills them in.
 */
#include "windows/ClipboardPage.h"

namespace helm {

ClipboardPage::ClipboardPage(SettingsModel& m, QWidget* parent) : SettingsPage(m, parent) {
    addSwitch(
        "Text", "Copy here, look there, paste.", [this] { return prefs.clipText(); },
        [this](bool v) { prefs.set(PrefKey::clipText, v); });
    addSwitch(
        "Pictures", "Screenshots and copied images.", [this] { return prefs.clipPictures(); },
        [this](bool v) { prefs.set(PrefKey::clipPictures, v); });
    addSwitch(
        "Files",
        "Up to 100 MB per copy. Paste in your file manager or File Explorer. Folders aren't "
        "sent yet.",
        [this] { return prefs.clipFiles(); }, [this](bool v) { prefs.set(PrefKey::clipFiles, v); });
    addButtonRow("Files from your PCs go to", "Cleared after a day; they're copies.",
                 "Show received files", [this] { model.onShowReceived(); });
    // The message is fetched from the model on every sync, so it follows the model's current
    // state.
    addMessage([this]() -> const std::optional<std::string>& { return model.receivedMessage(); });
    sync();
}

} // namespace helm
