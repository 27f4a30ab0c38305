#pragma once

#include <QWidget>

namespace helm {

class Prefs;
class SettingsModel;

// The settings' own top-level window, 820 × 560 where the screen has room, down to its least
// size where it has not: closing only hides it, so its pages and their state stay for the next
// opening.
class SettingsWindow : public QWidget {
public:
    SettingsWindow(SettingsModel& model, Prefs& prefs);

    static const QSize wanted;
    static const QSize least;
};

} // namespace helm
