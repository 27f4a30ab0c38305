#include "app/CameraSwitch.h"

#include "app/CommandLine.h"
#include "app/Log.h"
#include "app/NumberText.h"
#include "gaze/camera/GazeEngine.h"
#include "platform/Platform.h"

#include <utility>

namespace helm {

namespace {

// The user's own switch: a run that needs the camera ends with it.
const std::string switchedOff = "Camera switched off";

} // namespace

CameraSwitch::CameraSwitch(Services& services, Platform& platform, const CommandLine& commandLine)
    : platform_(platform), commandLine_(commandLine), services_(services) {}

CameraSwitch::~CameraSwitch() = default;

std::string CameraSwitch::sentence(CameraTrouble trouble) {
    switch (trouble) {
    case CameraTrouble::missing:
        return "No camera found";
    case CameraTrouble::unplugged:
        return "Camera unplugged";
    case CameraTrouble::refused:
        return "Camera not allowed for this user";
    case CameraTrouble::busy:
        return "Camera in use by another program";
    case CameraTrouble::stopped:
        return "Camera stopped sending pictures";
    case CameraTrouble::failed:
        break;
    }
    return "Camera can't be opened";
}

GazeEngine& CameraSwitch::gaze() {
    if (!gaze_) {
        if (makeGaze) {
            gaze_ = makeGaze();
        } else {
            GazeEngine::Options options;
            options.camera = platform_.camera;
            gaze_ = std::make_unique<GazeEngine>(std::move(options));
        }
    }
    return *gaze_;
}

void CameraSwitch::wire() {
    GazeEngine& engine = gaze();
    engine.onLog = [](const std::string& line) { log(line); };
    engine.onAway = [this] { nobodyThere(); };
    engine.onFailure = [this](CameraTrouble trouble, const std::string& why) {
        failed(trouble, why);
    };
    engine.onOpen = [this] { opened(); };
    engine.onDevices = [this] { devicesChanged(); };
    engine.onReleased = [this] { letGo(); };
    engine.onFreed = [this] { letGo(true); };
}

void CameraSwitch::set(bool on, const std::string& why) {
    if (on) {
        away_ = false;
        if (on_) {
            return;
        }
        wanted_ = true;
        ++try_; // asked for now: whatever retry was due waits no longer
        retry_.reset();
        frames_.reset();
        if (!gaze().available()) {
            troubled(CameraTrouble::missing, "camera: none found");
            scheduleRetry(CameraTrouble::missing);
            services_.refresh();
            return;
        }
        on_ = true;
        emit switched(true);
        start();
    } else {
        away_ = false;
        if (!on_ && !wanted_) {
            return;
        }
        wanted_ = false;
        trouble_.reset();
        ++try_;
        retry_.reset();
        on_ = false;
        frames_.reset();
        asked_.reset();
        emit switched(false);
        gaze().stop();
        // A run or a recording without its camera would only wait for frames that never come.
        if (std::exchange(afterOpens_, {})) {
            refuseRun(waitingRun_, switchedOff);
        }
        emit runMustEnd(switchedOff, false);
        emit recordingMustEnd("the camera was switched off", switchedOff);
    }
    log("camera " + std::string(on ? "on" : "off") + " (" + why + ")");
    services_.refresh();
}

void CameraSwitch::troubled(CameraTrouble trouble, const std::string& why) {
    const std::string text = sentence(trouble);
    if (trouble_ != text) {
        log(why);
    }
    trouble_ = text;
}

// Capture has already ended: the camera shows as off, and is tried again while it is wanted.
void CameraSwitch::failed(CameraTrouble trouble, const std::string& why) {
    if (!switchedOn()) {
        return; // switched off meanwhile
    }
    const std::string text = sentence(trouble);
    // With no camera left the health line says what to do about it; with another one there,
    // what happened to this one until the other opens. The one pulled out may still be listed.
    const bool another = trouble == CameraTrouble::unplugged && gaze().another();
    const CameraTrouble health =
        trouble == CameraTrouble::unplugged && !another ? CameraTrouble::missing : trouble;
    frames_.reset();
    asked_.reset();
    if (on_) {
        on_ = false;
        emit switched(false);
        gaze().stop();
        // The movie ends with the camera; a cut-off film is no recording.
        emit recordingMustEnd("the camera stopped", std::nullopt);
        log("camera off (" + why + ")");
        trouble_ = sentence(health);
    } else {
        // Each failed retry is no news; a new reason is.
        troubled(health, "camera off (" + why + ")");
    }
    if (afterOpens_) {
        afterOpens_ = {};
        refuseRun(waitingRun_, text);
    } else {
        // Calibrated with one camera and checked or finished with another, the angles would
        // not fit together: the run ends, and the other camera serves the next one.
        emit runMustEnd(text, another);
    }
    scheduleRetry(trouble);
    services_.refresh();
}

void CameraSwitch::scheduleRetry(CameraTrouble trouble) {
    const double wait = retry_.failed(trouble);
    services_.after(wait, [this, alive = std::weak_ptr<int>(alive_), attempt = ++try_] {
        if (alive.lock() && attempt == try_) {
            retryNow();
        }
    });
}

void CameraSwitch::retryNow() {
    if (!wanted_ || on_) {
        return;
    }
    if (!gaze().available()) {
        // Nothing to open; a camera plugged in is noticed, and looked for again later too.
        troubled(CameraTrouble::missing, "camera: none found");
        scheduleRetry(CameraTrouble::missing);
        services_.refresh();
        return;
    }
    retryWhy_ = "tried again";
    start(); // it opens or fails, and says which
}

void CameraSwitch::start() {
    asked_ = services_.now();
    gaze().start();
}

void CameraSwitch::opened() {
    if (!switchedOn()) {
        return;
    }
    ++try_;
    asked_.reset();
    // The retries wait as long as before until frames come: a camera that opens and sends
    // nothing is tried again later each time, as one that fails to open.
    frames_ = FrameCount{gaze().captured, services_.now()};
    if (!on_) {
        on_ = true;
        emit switched(true);
        log("camera on (" + retryWhy_ + ")");
    }
    trouble_.reset();
    if (auto run = std::exchange(afterOpens_, {})) {
        run();
    }
    services_.refresh();
}

void CameraSwitch::devicesChanged() {
    emit camerasChanged();
    if (!switchedOn()) {
        return;
    }
    if (!gaze().available()) {
        if (on_) {
            failed(CameraTrouble::unplugged, "camera unplugged");
        } else {
            troubled(CameraTrouble::missing, "camera: none found");
            services_.refresh();
        }
        return;
    }
    if (!on_) {
        ++try_;
        retry_.reset();
        retryWhy_ = "plugged in";
        start();
    }
}

void CameraSwitch::letGo(bool ours) {
    // Our own reader let go whatever the fresh one was refused with.
    if (!wanted_ || on_ || (!ours && trouble_ != sentence(CameraTrouble::busy))) {
        return;
    }
    ++try_; // this try takes the place of the one that was due
    retryWhy_ = "free again";
    start();
}

void CameraSwitch::checkFrames() {
    // An open held by its driver would keep the camera waiting for good: counted as a
    // failure, it is tried again as one, on a fresh reader.
    if (asked_ && services_.now() - *asked_ >= frameWait && !runGoing_) {
        failed(CameraTrouble::stopped, "the camera did not answer for 5 s");
        return;
    }
    if (!on_ || !frames_) {
        return;
    }
    const long frames = gaze().captured;
    const double now = services_.now();
    if (frames != frames_->frames) {
        frames_ = FrameCount{frames, now};
        emit framesCame(now);
        retry_.reset(); // it works: a later failure starts the waits afresh
        return;
    }
    // A driver may hold a read for good without an error; only the count tells. A run ends
    // first, in its own words, and the camera goes on the next tick.
    if (now - frames_->at >= frameWait && !runGoing_) {
        failed(CameraTrouble::stopped, "no picture from the camera for 5 s");
    }
}

void CameraSwitch::nobodyThere() {
    if (!on_) {
        return;
    }
    // A recording asks the user to look away and leave for up to 12 s, and a calibration or a
    // check waits on its target while no face is seen; switching off would end either. Once
    // they are over, an absence that goes on still switches it off.
    if (recording_ || runGoing_) {
        gaze().watchAbsence();
        return;
    }
    on_ = false;
    wanted_ = false;
    away_ = true;
    frames_.reset();
    asked_.reset();
    emit switched(false);
    gaze().stop();
    log("camera off (nobody there for 10 s)");
    services_.refresh();
}

bool CameraSwitch::forRun(std::function<void()> again, const std::string& what,
                          const std::string& why) {
    if (commandLine_.simOnly()) {
        // The test port's angle and noface lines stand in for the camera.
        if (!on_ && !commandLine_.noCamera()) {
            set(true, why);
        }
        return true;
    }
    if (!gaze().available()) {
        refuseRun(what, sentence(CameraTrouble::missing));
        return false;
    }
    if (!on_ && trouble_) {
        // It failed before: tried at once, the run starts once it opens and is refused if not,
        // so the screens never go dark for a camera that gives no picture.
        afterOpens_ = std::move(again);
        waitingRun_ = what;
        set(true, why);
        return false;
    }
    if (!on_) {
        set(true, why);
    }
    return true;
}

void CameraSwitch::refuseRun(const std::string& what, const std::string& why) {
    const std::string text = why + ". " + what + " needs a picture from the camera.";
    emit runRefused(text);
    services_.problem(text);
    log(std::string(what == "Calibration" ? "calibration" : "accuracy check") +
        " not started: " + lowerFirst(why));
}

} // namespace helm
