#pragma once

#include "desk/Angle.h"
#include "guide/CameraState.h"
#include "guide/OnboardingModel.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace helm {

class CalibrationRuns;
class CameraSwitch;
class DeskKeeper;
class DeskModel;
class Defaults;
class GazeFollow;
class GuideWindow;
class InputCapture;
class LocalOverlays;
class PcLink;
class Voice;
struct Platform;

// The set-up guide's side of the program: its model, its window (made on the first opening,
// then only hidden when closed), what the model's pages do with the parts below it, the
// refresh that copies the state of the system into the model, and the places that open it on
// a page. It hears the link's pairing news itself; what it has for the settings window goes
// out as its signals. It names this computer as the PCs list it. Everything here runs on the
// main thread.
class GuideHost : public QObject {
    Q_OBJECT

public:
    // simOnly: simulation mode, which makes no sound and has nobody to compare check codes.
    GuideHost(Defaults& d, Platform& platform, Voice& voice, LocalOverlays& overlays,
              DeskKeeper& desk, PcLink& link, CameraSwitch& camera, GazeFollow& gaze,
              InputCapture& input, CalibrationRuns& runs, bool simOnly);
    ~GuideHost() override;

    GuideHost(const GuideHost&) = delete;
    GuideHost& operator=(const GuideHost&) = delete;

    OnboardingModel& model() { return model_; }
    const OnboardingModel& model() const { return model_; }

    // Connects the model's hooks and starts the refresh timer; at launch.
    void setUp();
    // Shows the window on the model's page, made on first use, and brings it to the front.
    void open();
    // Another start on this desktop asked this copy to show itself: the guide while it has not
    // been walked through, the settings after. Answers "guide" or "settings".
    std::string showForAnotherStart();
    QWidget* window() const;
    // Copies camera, input leave, addresses, PCs and head angle into the model.
    void refresh();
    // Every half second: the model refreshed while the window shows.
    void tick();
    // The calibration page with a run of every screen; the connect page.
    void calibrate(bool precise);
    void addPC();
    // The hub's news for the guide: a PC paired; a PC waits for the user to compare its check
    // code (none: the wait is over).
    void paired(const std::string& pc);
    void confirm(const std::string& pc, const std::optional<std::string>& code);
    // The user confirmed, but the PC had left before pairing finished, or its key couldn't be
    // stored: both windows say so, and the connect page offers its code again.
    void pairLeft(const std::string& pc);
    void pairUnsaved(const std::string& pc);
    // The stored keys are in: when they can't be kept, the connect page says so and pairing
    // stays closed for the run.
    void keysIn();
    // The hub spent a code: the guide stops showing it.
    void codeSpent(const std::string& code, bool paired);

    // The guide's content over its model and the desk; the window stays empty without it.
    std::function<std::unique_ptr<QWidget>(OnboardingModel&, DeskModel&)> makeView;
    // Test seam: the camera nodes as the guide reads them (/dev and /proc when empty).
    std::function<std::vector<CameraNode>()> cameraNodes;

signals:
    // Another start asked for the settings window.
    void settingsAsked();
    // The pairing note the settings' Computers page shows (none: no note).
    void pairNote(const std::optional<std::string>& text);

private:
    Defaults& d_;
    Platform& platform_;
    Voice& voice_;
    LocalOverlays& overlays_;
    DeskKeeper& desk_;
    PcLink& link_;
    CameraSwitch& camera_;
    GazeFollow& gaze_;
    InputCapture& input_;
    CalibrationRuns& runs_;
    const bool simOnly_;

    OnboardingModel model_;
    std::unique_ptr<GuideWindow> window_; // after the model it shows
    std::unique_ptr<QTimer> timer_;       // also the context of the guide's posted work

    // A calibration run of every screen, with the warm-up.
    void startCalibration(bool precise);
    // The guide's stop: the run, the check and every overlay here and on connected PCs.
    void stopCalibration();
    // Hands the hub the guide's code while the connect page offers it, or closes pairing.
    void offerPairCode();
    // A pairing that did not finish: why, in both windows, and the code offered again.
    void pairFailed(const std::string& why);
};

} // namespace helm
