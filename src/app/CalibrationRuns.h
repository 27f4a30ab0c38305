#pragma once

#include "app/CameraSwitch.h"
#include "app/Services.h"
#include "desk/Angle.h"
#include "desk/CalCorner.h"
#include "desk/Screen.h"
#include "desk/V3.h"
#include "gaze/AccuracyCheck.h"
#include "gaze/Calibrator.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace helm {

class DeskKeeper;
class LocalOverlays;
class OnboardingModel;
class PcLink;
class Prefs;
class Voice;
struct Platform;

// Calibration runs and the accuracy check: one target at a time on this computer's screens and
// on the connected PCs', every frame fed to the run instead of the picker, and at the end the
// fitted layout or the share of looks the picker got right. A run that loses its camera, gets
// no frame for frameWait or meets Escape ends with nothing stored; while one runs the camera
// knows it. Main thread only.
class CalibrationRuns : public QObject {
    Q_OBJECT

public:
    // What the runs ask of the rest of the program.
    struct Hooks {
        // The set-up guide's model, which shows a run's prompts, progress and problems.
        std::function<OnboardingModel&()> guide;
        // The settings show the latest check's sentence.
        std::function<void(const std::string& sentence)> checkResult;
        // A fresh gaze picker: the next frame may choose a screen at once.
        std::function<void()> restartPicker;
        // The face reading: when a face was last seen, whether its absence was told in this
        // absence, and that it now is.
        std::function<double()> lastFaceAt;
        std::function<bool()> toldNoFace;
        std::function<void()> noFaceTold;
        // The head's position, when known.
        std::function<std::optional<V3>()> headPos;
        // This computer's input is watched: a key reserved without being seen would be lost.
        std::function<bool()> inputWatched;
    };

    // Frames reach runs: a run that gets none for frameWait ends, checked on every tick of the
    // main timer.
    static constexpr double frameWait = CameraSwitch::frameWait;

    CalibrationRuns(Services& services, DeskKeeper& desk, PcLink& link, CameraSwitch& camera,
                    const Prefs& prefs, Voice& voice, LocalOverlays& overlays, Platform& platform,
                    Hooks hooks);
    ~CalibrationRuns() override;

    CalibrationRuns(const CalibrationRuns&) = delete;
    CalibrationRuns& operator=(const CalibrationRuns&) = delete;

    // Connects the desk views' re-learn of one screen; at launch.
    void wire();

    // The running calibration and the running check; at most one of them runs.
    const std::optional<Calibrator>& calibrator() const { return calibrator_; }
    const std::optional<AccuracyCheck>& checking() const { return checking_; }

    // only: the screen ids to learn, every screen when absent; PC screens only while their PC
    // is connected. No screen left: nothing happens.
    void startCalibration(const std::optional<std::vector<std::string>>& only, bool warmUp,
                          bool precise);
    // One frame of a run: the raw head and eye angles, mixed here with the preference.
    void calibrate(const std::optional<Angle>& head, const std::optional<Angle>& eye, double at);
    // The hold of the current point, 0 to 1, to the PC that shows it, when it has moved enough.
    void sendHold(double hold);
    // Ends a run and stores nothing.
    void stopCalibration();
    // A setup switch ends a run first: one desk's steps never fit another's layout.
    void stopCalibrationForSetupChange();

    void startCheck();
    // One frame of a check: the combined angle.
    void checkFeed(const std::optional<Angle>& angle, double at);
    // The check is dropped where it stands, nothing hidden or said: the caller clears up.
    void dropCheck();

    // Every overlay of a run off, here and on the connected PCs.
    void hideTargets();
    // A run the camera cannot serve ends at once: targets hidden, nothing stored, the sentence
    // in the guide and a note. another: a camera other than the one that went is there, so
    // the run can be started again with it.
    void endRun(const std::string& sentence, bool another = false);
    // A frame the camera sent, at that time: whether it was read or not, and whether or not it
    // showed a face.
    void frameArrived(double at) { lastFrameAt_ = at; }
    // Ends the run that got no frame for frameWait.
    void checkRunFrames();
    // Escape ends a run while its targets show; it is reserved only then.
    bool escapeHeld() const { return escapeHeld_; }
    void stopRunByEscape();

private:
    DeskKeeper& desk_;
    PcLink& link_;
    CameraSwitch& camera_;
    const Prefs& prefs_;
    Voice& voice_;
    LocalOverlays& overlays_;
    Platform& platform_;
    Services& services_;
    Hooks hooks_;

    std::optional<Calibrator> calibrator_;
    std::optional<AccuracyCheck> checking_;
    // Number the runs and the checks, so a timer or a spoken sentence's callback of one that
    // has ended or been replaced does nothing.
    int calRun_ = 0;
    int checkRun_ = 0;
    // The run goes on to a check when it is done.
    bool preciseRun_ = false;
    // The hold last sent to the PC that shows the target, in percent.
    int sentHold_ = 0;
    // The last frame's time.
    double lastFrameAt_ = 0;
    bool escapeHeld_ = false;

    // The PC that shows the screen, while it is connected.
    std::optional<std::string> reachablePC(const Screen& s) const;
    void nextPrompt();
    // The end of a run that captured every step: fit, store, tell.
    void finishCalibration();
    void nextCheck();
    void finishCheck();
    void stopCheck();
    // The dot at `at` on screen `on` and every other screen dark; camera: the camera prompt on
    // this computer's first screen.
    void showTarget(const std::optional<std::string>& on, CalCorner at, bool camera);
    void holdEscape(bool on);
    // The camera hears whether a calibration or a check runs, after every change of either.
    void holdCamera() { camera_.setRunGoing(calibrator_ || checking_); }

    // Work posted for later holds this weakly, so it does nothing once the runs are gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace helm
