#pragma once

#include "app/CameraRetry.h"
#include "app/Services.h"
#include "platform/CameraTrouble.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace helm {

class CommandLine;
class GazeEngine;
struct Platform;

// The camera's switch: on and off at the user's and the runs' asking (the user's off ends a run
// or a recording at once), off when nobody is there outside a run, and a camera that is
// missing, failing or silent tried again, later each time, until it runs; a busy one every few
// seconds, and at once when its holder lets it go. A calibration or a check that would get no
// picture is refused before its screens go dark. Owns the camera engine. The runs and the
// recorder tell it while they hold the camera; what it does to them is told as its signals.
// Main thread only.
class CameraSwitch : public QObject {
    Q_OBJECT

public:
    // Frames reach runs: a run that gets none for frameWait ends; outside a run, the camera
    // that sends none for as long is tried again.
    static constexpr double frameWait = 5;

    CameraSwitch(Services& services, Platform& platform, const CommandLine& commandLine);
    ~CameraSwitch() override;

    CameraSwitch(const CameraSwitch&) = delete;
    CameraSwitch& operator=(const CameraSwitch&) = delete;

    // on: it runs. wanted: it is switched on, running or waiting for a camera that is missing
    // or failed; the user's toggles flip it and only the user, a run or a recording sets it.
    // away: it went off because nobody was there, and the next key or pointer use brings it
    // back.
    bool on() const { return on_; }
    bool wanted() const { return wanted_; }
    bool away() const { return away_; }
    // The switch as the user's toggles show it: on, or waiting to come on.
    bool switchedOn() const { return on_ || wanted_; }
    // While it is wanted and does not run: why, in the health line's words.
    const std::optional<std::string>& trouble() const { return trouble_; }
    static std::string sentence(CameraTrouble trouble);

    void set(bool on, const std::string& why);

    // Whether a run may start now. Without a camera it is refused; a camera that failed
    // before is tried at once and `again` runs once it opens. what: "Calibration" or "The
    // accuracy check"; why: the reason for turning the camera on.
    bool forRun(std::function<void()> again, const std::string& what, const std::string& why);
    // A run waiting for the camera to open is stopped.
    void dropWaitingRun() { afterOpens_ = {}; }
    // A calibration or an accuracy check runs; a recording runs or its movie is finishing.
    // While either holds the camera, nobody there and a camera gone quiet leave it on: the
    // run ends first, in its own words.
    void setRunGoing(bool going) { runGoing_ = going; }
    void setRecording(bool recording) { recording_ = recording; }
    bool runGoing() const { return runGoing_; }
    bool recording() const { return recording_; }

    // Outside a run, a camera that is open and sends no frame for the runs' frameWait counts as
    // stopped and is tried again as a failing one is; on every tick of the main timer.
    void checkFrames();

    // The camera and its reading, created on first use.
    GazeEngine& gaze();
    // The engine when it was made, else null; nothing is made for asking.
    const GazeEngine* madeGaze() const { return gaze_.get(); }
    // Wires the engine's reports of the camera itself (opened, failed, devices, let go, nobody
    // there); at launch, before the parts above take its faces, angles and frames.
    void wire();

    // Test seam: makes the camera engine on first use (the platform's camera when empty).
    std::function<std::unique_ptr<GazeEngine>()> makeGaze;
    // Test seam: whether it runs, arranged without a camera.
    bool& onForTest() { return on_; }

signals:
    // It started or stopped running: the previews show it.
    void switched(bool on);
    // A running calibration or check ends in the sentence's words; another: a camera other
    // than the one that went is there.
    void runMustEnd(const std::string& sentence, bool another);
    // A recording ends with why; sentence, when given, is told once its movie has finished.
    void recordingMustEnd(const std::string& why, const std::optional<std::string>& sentence);
    // The camera's frame count grew: the runs count that as a frame.
    void framesCame(double at);
    // A run could not start, in the words the guide and a note give.
    void runRefused(const std::string& text);
    // Cameras were plugged in or out.
    void camerasChanged();

private:
    Platform& platform_;
    const CommandLine& commandLine_;
    Services& services_;

    bool on_ = false;
    bool runGoing_ = false;
    bool recording_ = false;
    bool wanted_ = false;
    bool away_ = false;
    std::optional<std::string> trouble_;
    CameraRetry retry_;
    std::unique_ptr<GazeEngine> gaze_;

    // Asks the engine for the camera. A start that has neither opened nor failed after
    // frameWait (its driver does not answer) counts as a failure; asked_ holds when it was
    // asked for while it has neither opened nor failed.
    void start();
    std::optional<double> asked_;
    // Since the camera last opened: the frames it had sent when they were last counted, and
    // when that count last grew (or it opened). None while it is not open.
    struct FrameCount {
        long frames = 0;
        double at = 0;
    };
    std::optional<FrameCount> frames_;
    // Numbers the tries, so a retry timer of an earlier one does nothing.
    int try_ = 0;
    // The reason logged when a retry brings the camera on.
    std::string retryWhy_;
    // A run that waits for the camera to open, and its name.
    std::function<void()> afterOpens_;
    std::string waitingRun_;

    // The camera is wanted and cannot run: the reason kept, and logged when it changes.
    void troubled(CameraTrouble trouble, const std::string& why);
    void failed(CameraTrouble trouble, const std::string& why);
    void opened();
    void devicesChanged();
    // Another program let go of the camera: a busy one is tried at once. ours: a reader left
    // behind in a stuck call did, which a driver that streams to one reader refused meanwhile.
    void letGo(bool ours = false);
    void retryNow();
    void scheduleRetry(CameraTrouble trouble);
    void nobodyThere();
    // The run `what` does not start, for the camera's reason why.
    void refuseRun(const std::string& what, const std::string& why);

    // Work posted for later holds this weakly, so it does nothing once the switch is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace helm
