#pragma once

#include "desk/Angle.h"
#include "overlays/JumpRecipe.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace helm {

class DeskKeeper;
class FeedModel;
class PcLink;
class Prefs;
class SettingsModel;
struct GazePicker;
struct Platform;

// The settings window's side of the program: its model (made on first use and kept), its window
// (made on the first opening and only hidden when closed), the actions the model asks for and
// the refresh that copies the state of the desk, the link and the camera into it. Everything
// here runs on the main thread.
class SettingsHost {
public:
    // What the settings ask of the rest of the program; each is filled in by the owner.
    struct Hooks {
        // A folder that could not be shown.
        std::function<void(const std::string& text)> problem;
        // The camera's picture the camera tab shows.
        std::function<FeedModel&()> feed;
        // The camera: it runs; switched on or off for a reason; it has a camera (the engine is
        // made for asking).
        std::function<bool()> cameraOn;
        std::function<void(bool on, const std::string& why)> setCamera;
        std::function<bool()> cameraAvailable;
        // The face reading: the head angle, the picture's brightness, the picker's choice.
        std::function<std::optional<Angle>()> angle;
        std::function<double()> brightness;
        std::function<const GazePicker&()> picker;
        // The one sentence that explains why following does not work, or nothing.
        std::function<std::optional<std::string>()> health;
        // The guide on its connect page; on its calibration page with a run of every screen.
        std::function<void()> addPC;
        std::function<void(bool precise)> calibrate;
        std::function<void()> startCheck;
        std::function<void()> startRecording;
        std::function<void()> resetDefaults;
        // The recipe file's recipes in file order; one tried at the pointer; the desktop asks
        // for less motion.
        std::function<std::vector<JumpRecipe>()> jumps;
        std::function<void(const JumpRecipe& recipe)> tryJump;
        std::function<bool()> reducedMotion;
    };

    // noCamera: the command line keeps the camera off, so opening the camera tab does not
    // switch it on.
    SettingsHost(Prefs& prefs, Platform& platform, DeskKeeper& desk, PcLink& link, bool noCamera,
                 Hooks hooks);
    ~SettingsHost();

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

    // Test seam: the question before a new secret (a question box when empty).
    std::function<bool()> confirmNewSecret;

private:
    Prefs& prefs_;
    Platform& platform_;
    DeskKeeper& desk_;
    PcLink& link_;
    const bool noCamera_;
    Hooks hooks_;

    std::unique_ptr<SettingsModel> model_;
    std::unique_ptr<QWidget> window_; // after the model it shows
};

} // namespace helm
