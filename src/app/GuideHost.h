#pragma once

#include "desk/Angle.h"
#include "guide/CameraState.h"
#include "guide/OnboardingModel.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace helm {

class DeskKeeper;
class DeskModel;
class Defaults;
class FeedModel;
class GuideWindow;
class LocalOverlays;
class PcLink;
class Voice;
struct Platform;

// The set-up guide's side of the program: its model, its window (made on the first opening,
// then only hidden when closed), the hooks the model calls, the refresh that copies the state
// of the system into the model, and the places that open it on a page. It names this computer
// as the PCs list it. Everything here runs on the main thread.
class GuideHost {
public:
    // What the guide asks of the rest of the program; each is filled in by the owner.
    struct Hooks {
        // The camera's picture the camera page shows.
        std::function<FeedModel&()> feed;
        // The camera: switched on or off for a reason; it runs; the engine was made and has a
        // camera (nothing is made for asking).
        std::function<void(bool on, const std::string& why)> setCamera;
        std::function<bool()> cameraOn;
        std::function<bool()> cameraAvailable;
        // The head angle, none without a face.
        std::function<std::optional<Angle>()> angle;
        // Asks for the leave to watch and post input.
        std::function<void()> askAccess;
        // A calibration run of every screen, with the warm-up; whether one runs; its end with
        // nothing stored; the accuracy check dropped as it stands.
        std::function<void(bool precise)> startCalibration;
        std::function<bool()> calibrating;
        std::function<void()> stopCalibration;
        std::function<void()> dropCheck;
        // The settings window, shown; the pairing note on its Computers page.
        std::function<void()> openSettings;
        std::function<void(const std::optional<std::string>& text)> settingsPairNote;
    };

    // simOnly: simulation mode, which makes no sound and has nobody to compare check codes.
    GuideHost(Defaults& d, Platform& platform, Voice& voice, LocalOverlays& overlays,
              DeskKeeper& desk, PcLink& link, bool simOnly, Hooks hooks);
    ~GuideHost();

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

private:
    Defaults& d_;
    Platform& platform_;
    Voice& voice_;
    LocalOverlays& overlays_;
    DeskKeeper& desk_;
    PcLink& link_;
    const bool simOnly_;
    Hooks hooks_;

    OnboardingModel model_;
    std::unique_ptr<GuideWindow> window_; // after the model it shows
    std::unique_ptr<QTimer> timer_;       // also the context of the guide's posted work

    // The guide's stop: the run, the check and every overlay here and on connected PCs.
    void stopCalibration();
    // Hands the hub the guide's code while the connect page offers it, or closes pairing.
    void offerPairCode();
    // A pairing that did not finish: why, in both windows, and the code offered again.
    void pairFailed(const std::string& why);
};

} // namespace helm
