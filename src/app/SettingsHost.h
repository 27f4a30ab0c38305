#pragma once

#include "app/Services.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace helm {

class CalibrationRuns;
class CameraSwitch;
class DeskKeeper;
class FocusMoves;
class GazeFollow;
class JumpEffects;
class PcLink;
class Prefs;
class SessionRecorder;
class SettingsModel;
class StatusView;
struct Platform;

// The settings window's side of the program: its model (made on first use and kept), its window
// (made on the first opening and only hidden when closed), what the model's actions do with the
// parts below it, the refresh that copies the state of the desk, the link and the camera into
// it, and the reset of every setting. It answers the status menu's asking itself; what it asks
// of the guide goes out as its signals. Everything here runs on the main thread.
class SettingsHost : public QObject {
    Q_OBJECT

public:
    // noCamera: the command line keeps the camera off, so opening the camera tab or a reset
    // does not switch it on.
    SettingsHost(Services& services, Prefs& prefs, Platform& platform, DeskKeeper& desk,
                 PcLink& link, FocusMoves& focus, JumpEffects& jumps, CameraSwitch& camera,
                 GazeFollow& gaze, CalibrationRuns& runs, SessionRecorder& recording,
                 StatusView& status, bool noCamera);
    ~SettingsHost() override;

    SettingsHost(const SettingsHost&) = delete;
    SettingsHost& operator=(const SettingsHost&) = delete;

    // The model, made on first use and kept.
    SettingsModel& model();
    QWidget* window() const { return window_.get(); }
    // Connects the model's actions; at launch.
    void setUp();
    void refresh();
    // The model and its live-look line, only while the window shows.
    void refreshShown();
    // Shows the window, made on first use, and brings it to the front.
    void open();
    // Every setting back to its default: following resumes, focus starts afresh at home, and
    // the camera comes on unless the command line keeps it off.
    void resetDefaults();

    // Test seam: the question before a new secret (a question box when empty).
    std::function<bool()> confirmNewSecret;

signals:
    // The guide on its connect page; on its calibration page with a run of every screen.
    void addPCAsked();
    void calibrateAsked(bool precise);

private:
    Prefs& prefs_;
    Platform& platform_;
    DeskKeeper& desk_;
    PcLink& link_;
    FocusMoves& focus_;
    JumpEffects& jumps_;
    CameraSwitch& camera_;
    GazeFollow& gaze_;
    CalibrationRuns& runs_;
    SessionRecorder& recording_;
    StatusView& status_;
    const bool noCamera_;
    Services& services_;

    std::unique_ptr<SettingsModel> model_;
    std::unique_ptr<QWidget> window_; // after the model it shows
};

} // namespace helm
