#pragma once

#include "app/CameraSwitch.h"
#include "app/Services.h"
#include "desk/Angle.h"
#include "desk/CalCorner.h"
#include "desk/Prefs.h"
#include "desk/Screen.h"
#include "gaze/AccuracyCheck.h"
#include "gaze/Calibrator.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace helm {

class DeskKeeper;
class GazeFollow;
class LocalOverlays;
class PcLink;
class Voice;

// Calibration runs and the accuracy check: one target at a time on this computer's screens and
// on the connected PCs', every frame taken from the picker for the run, and at the end the
// fitted layout or the share of looks the picker got right. A run that loses its camera, gets
// no frame for frameWait, meets Escape or sees the desk switch to another setup ends with
// nothing stored; while one runs the camera knows it. What a run shows the user (its state,
// prompts, progress, problems and result) is told as its signals. Main thread only.
class CalibrationRuns : public QObject {
    Q_OBJECT

public:
    // Frames reach runs: a run that gets none for frameWait ends, checked on every tick of the
    // main timer.
    static constexpr double frameWait = CameraSwitch::frameWait;

    CalibrationRuns(Services& services, DeskKeeper& desk, PcLink& link, CameraSwitch& camera,
                    GazeFollow& gaze, Prefs& prefs, Voice& voice, LocalOverlays& overlays);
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

signals:
    // A calibration runs or not; the last one stored its fitted layout.
    void calibratingChanged(bool on);
    void calibratedChanged(bool done);
    // The step's prompt (none between runs), the run's progress from 0 to 1, and the screen the
    // current target shows on (none when the step has no screen).
    void instructionChanged(const std::optional<std::string>& text);
    void progressChanged(double progress);
    void targetChanged(const std::optional<std::string>& id);
    // Why a run ended or could not start; none once one starts.
    void problemChanged(const std::optional<std::string>& text);
    // Where the user looks, frame by frame while a calibration runs.
    void calibrationAngle(const std::optional<helm::Angle>& angle);
    // The latest check's sentence.
    void checkDone(const std::string& sentence);
    // Escape is reserved while a run's targets show, and let go after.
    void escapeChanged(bool held);

private:
    DeskKeeper& desk_;
    PcLink& link_;
    CameraSwitch& camera_;
    GazeFollow& gaze_;
    Prefs& prefs_;
    Prefs::Token listening_;
    Voice& voice_;
    LocalOverlays& overlays_;
    Services& services_;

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
    // The last frame's time, whether it showed a face or not.
    double lastFrameAt_ = 0;
    bool escapeHeld_ = false;

    // A frame: a running calibration or check takes it from the picker.
    void take(const std::optional<Angle>& head, const std::optional<Angle>& eye,
              const std::optional<Angle>& gaze, double at, bool& taken);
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
