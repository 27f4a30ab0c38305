/*
 * Implements the model's tab change, the start-at-login change with its read-back, and the list of
 * computers derived from a layout's screens.
 */
#include "windows/SettingsModel.h"

#include "platform/Autostart.h"

#include <map>

namespace helm {

// The login state is read once here; with no autostart it starts as off.
SettingsModel::SettingsModel(Prefs& p, Autostart* autostart)
    : prefs(p), autostart_(autostart), startAtLogin_(autostart != nullptr && autostart->enabled()) {
}

void SettingsModel::setTab(const std::string& tab) {
    set(tab_, tab);
    // onTab runs even when set found the same tab and emitted nothing.
    onTab(tab);
}

void SettingsModel::setStartAtLogin(bool on) {
    // A missing autostart becomes a failure like any other, so the refusal is shown the same way.
    std::optional<std::string> failure = autostart_ != nullptr
                                             ? autostart_->setEnabled(on)
                                             : std::optional<std::string>("no login items here");
    std::optional<std::string> message;
    if (failure) {
        // The sentence the window shows, kept as the program has always worded it.
        message = "The desktop didn't allow it: " + *failure;
    }
    // The state is read back rather than taken from on, so the switch shows what the system
    // actually holds.
    bool now = autostart_ != nullptr && autostart_->enabled();
    // Both fields are stored before the single emit, so observers never see a new message with an
    // old state.
    bool differs = message != loginMessage_ || now != startAtLogin_;
    loginMessage_ = message;
    startAtLogin_ = now;
    if (differs) {
        emit changed();
    }
}

} // namespace helm

namespace helm {

std::vector<SettingsModel::Computer>
SettingsModel::computersOf(const Layout& layout, const std::set<std::string>& connected) {
    std::vector<Computer> list;
    std::map<std::string, std::size_t> at;
    for (const Screen& s : layout.screens) {
        // A screen with no computer belongs to this computer, under the key "mac".
        std::string key = s.computer.value_or("mac");
        auto it = at.find(key);
        if (it != at.end()) {
            ++list[it->second].monitors;
            continue;
        }
        bool local = !s.computer.has_value();
        at.emplace(key, list.size());
        // Screens [local, "a", local] give mac with 2 monitors, then a with 1, online only if "a"
        // is in connected.
        list.push_back({key, s.computerName, 1, local || connected.count(key) != 0, local});
    }
    return list;
}

} // namespace helm
