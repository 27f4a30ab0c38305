#pragma once

#include <QWidget>

namespace helm {

class Prefs;
class SettingsModel;

// The settings' own top-level window: closing only hides it, so its pages and their state
// stay for the next opening.
class SettingsWindow : public QWidget {
public:
    SettingsWindow(SettingsModel& model, Prefs& prefs);
};

} // namespace helm
