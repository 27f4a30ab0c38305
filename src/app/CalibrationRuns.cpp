// Calibration runs: one target at a time on this computer's screens and on the PCs', every
// frame fed to the calibrator, and at the end the fitted layout.
#include "app/CalibrationRuns.h"

#include "app/DeskKeeper.h"
#include "app/GazeFollow.h"
#include "app/Log.h"
#include "app/NumberText.h"
#include "app/PcLink.h"
#include "gaze/CalFit.h"
#include "guide/Voice.h"
#include "link/Wire.h"
#include "overlays/panels/LocalOverlays.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace helm {

namespace {

const std::string noFaceHelp =
    "I can't see your face. Sit in front of this computer, then look where the green dot is.";

} // namespace

CalibrationRuns::CalibrationRuns(Services& services, DeskKeeper& desk, PcLink& link,
                                 CameraSwitch& camera, GazeFollow& gaze, Prefs& prefs, Voice& voice,
                                 LocalOverlays& overlays)
    : desk_(desk), link_(link), camera_(camera), gaze_(gaze), prefs_(prefs), voice_(voice),
      overlays_(overlays), services_(services) {
    connect(&camera_, &CameraSwitch::runMustEnd, this, &CalibrationRuns::endRun);
    connect(&camera_, &CameraSwitch::framesCame, this, &CalibrationRuns::frameArrived);
    connect(&camera_, &CameraSwitch::runRefused, this, &CalibrationRuns::problemChanged);
    connect(&gaze_, &GazeFollow::frame, this, &CalibrationRuns::take);
    connect(&desk_, &DeskKeeper::setupSwitching, this,
            &CalibrationRuns::stopCalibrationForSetupChange);
    // The calibration's samples are kept with the desk: another mix of head and eyes refits it.
    listening_ = prefs_.listen({PrefKey::eyeMix}, [this] {
        const Layout& now = desk_.layout();
        if (now.cal && now.mix != prefs_.eyeMix()) {
            Layout refitted = now;
            helm::apply(*refitted.cal, refitted, prefs_.eyeMix());
            desk_.setLayout(std::move(refitted));
            log("head/eyes mix " + shortest(prefs_.eyeMix()));
        }
    });
}

CalibrationRuns::~CalibrationRuns() {
    prefs_.unlisten(listening_);
}

std::optional<std::string> CalibrationRuns::reachablePC(const Screen& s) const {
    if (!s.computer || link_.connected().count(*s.computer) == 0) {
        return std::nullopt;
    }
    return s.computer;
}

// A PC draws its own ring: it hears of roughly every tenth percent, the first that is not 0
// and the return to 0.
void CalibrationRuns::sendHold(double hold) {
    const std::optional<Calibrator::Step> step =
        calibrator_ ? calibrator_->current() : std::nullopt;
    if (!step || step->target.kind != CalTarget::Kind::corner) {
        return;
    }
    const std::optional<Screen> s = desk_.screen(step->target.screen);
    const std::optional<std::string> pc = s ? reachablePC(*s) : std::nullopt;
    if (!pc) {
        return;
    }
    const int percent = static_cast<int>(hold * 100);
    if (std::abs(percent - sentHold_) > 9 || ((percent == 0) != (sentHold_ == 0))) {
        sentHold_ = percent;
        link_.post(Wire::overlay(s->display, "p", percent), *pc);
    }
}

void CalibrationRuns::wire() {
    desk_.model().onRelearn = [this](const std::string& id) {
        startCalibration(std::vector<std::string>{id}, false, false);
    };
}

void CalibrationRuns::startCalibration(const std::optional<std::vector<std::string>>& only,
                                       bool warmUp, bool precise) {
    std::vector<Screen> screens;
    for (const Screen& s : desk_.layout().screens) {
        if (only && std::find(only->begin(), only->end(), s.id) == only->end()) {
            continue;
        }
        if (s.local() || reachablePC(s)) {
            screens.push_back(s);
        }
    }
    if (screens.empty()) {
        return;
    }
    if (!camera_.forRun([this, only, warmUp, precise] { startCalibration(only, warmUp, precise); },
                        "Calibration", "setup")) {
        return;
    }
    if (checking_) {
        checking_.reset(); // its targets give way to the run's own
        ++checkRun_;
    }
    preciseRun_ = precise;
    calibrator_.emplace(screens, warmUp, services_.now(), precise);
    holdCamera();
    ++calRun_;
    emit calibratingChanged(true);
    emit calibratedChanged(false);
    emit problemChanged(std::nullopt);
    log(format("calibration: %zu steps", calibrator_->steps.size()));
    lastFrameAt_ = services_.now();
    nextPrompt();
}

void CalibrationRuns::nextPrompt() {
    if (!calibrator_) {
        return;
    }
    const std::optional<Calibrator::Step> step = calibrator_->current();
    if (!step) {
        return;
    }
    const CalTarget& target = step->target;
    const bool corner = target.kind == CalTarget::Kind::corner;
    if (corner) {
        showTarget(target.screen, target.at, false);
    } else {
        // The camera step prompts on this computer's screen; the others darken every screen.
        showTarget(std::nullopt, CalCorner::c, target.kind == CalTarget::Kind::camera);
    }
    emit instructionChanged(step->prompt);
    emit progressChanged(calibrator_->progress());
    emit targetChanged(corner ? std::optional<std::string>(target.screen) : std::nullopt);
    desk_.model().message = step->prompt;
    desk_.model().changed();
    calibrator_->ready(services_.now());
    voice_.say(step->prompt);
}

void CalibrationRuns::showTarget(const std::optional<std::string>& on, CalCorner at, bool camera) {
    const std::vector<Screen>& screens = desk_.layout().screens;
    // The camera sits by this computer's first display.
    std::optional<std::size_t> cameraScreen;
    for (std::size_t k = 0; k < screens.size(); ++k) {
        if (screens[k].local() &&
            (!cameraScreen || screens[k].display < screens[*cameraScreen].display)) {
            cameraScreen = k;
        }
    }
    for (std::size_t k = 0; k < screens.size(); ++k) {
        const Screen& s = screens[k];
        const bool target = on && s.id == *on;
        if (s.local()) {
            LocalOverlays::Mode mode =
                target ? LocalOverlays::Mode::at(at) : LocalOverlays::Mode::dark();
            if (camera && cameraScreen == k) {
                mode = LocalOverlays::Mode::camera();
            }
            overlays_.show(s.display, s.number, s.name, mode);
        } else if (std::optional<std::string> pc = reachablePC(s)) {
            // A PC never shows the camera prompt: its screens are not by the camera.
            link_.post(Wire::overlay(s.display, target ? rawValue(at) : "dark", s.number), *pc);
        }
    }
    overlays_.progress.setValue(0);
    sentHold_ = 0;
    holdEscape(calibrator_.has_value() || checking_.has_value());
}

void CalibrationRuns::hideTargets() {
    holdEscape(false);
    overlays_.hideAll();
    for (const Screen& s : desk_.layout().screens) {
        if (std::optional<std::string> pc = reachablePC(s)) {
            link_.post(Wire::overlay(s.display, "off", s.number), *pc);
        }
    }
}

void CalibrationRuns::take(const std::optional<Angle>& head, const std::optional<Angle>& eye,
                           const std::optional<Angle>& gaze, double at, bool& taken) {
    frameArrived(at);
    // The run's frames are its own; the status is left alone frame by frame.
    if (calibrator_) {
        calibrate(head, eye, at);
        emit calibrationAngle(gaze);
        taken = true;
    } else if (checking_) {
        checkFeed(gaze, at);
        taken = true;
    }
}

void CalibrationRuns::calibrate(const std::optional<Angle>& head, const std::optional<Angle>& eye,
                                double at) {
    if (!calibrator_) {
        return;
    }
    if (!head && at - gaze_.lastFaceAt() > 3 && !gaze_.toldNoFace()) {
        gaze_.markNoFaceTold();
        // The step starts over once the help has been spoken, in this run only.
        voice_.say(noFaceHelp, [this, alive = std::weak_ptr<int>(alive_), run = calRun_] {
            if (alive.lock() && calibrator_ && calRun_ == run) {
                calibrator_->ready(services_.now());
            }
        });
    }
    const std::optional<Calibrator::Event> event =
        calibrator_->feed(head, eye, prefs_.eyeMix(), at, gaze_.headPos());
    overlays_.progress.setValue(calibrator_->hold);
    sendHold(calibrator_->hold);
    if (!event) {
        return;
    }
    if (event->kind == Calibrator::Event::Kind::captured) {
        voice_.chime();
        log(format("calibration step %d/%zu", calibrator_->index, calibrator_->steps.size()));
        nextPrompt();
        return;
    }
    finishCalibration();
}

void CalibrationRuns::finishCalibration() {
    Layout fitted = desk_.layout();
    calibrator_->apply(fitted, prefs_.eyeMix());
    desk_.setLayout(std::move(fitted));
    gaze_.restartPicker(); // the next frame may choose a screen at once
    calibrator_.reset();
    holdCamera();
    ++calRun_;
    hideTargets();
    emit calibratingChanged(false);
    emit instructionChanged(std::nullopt);
    emit progressChanged(1);
    emit calibratedChanged(true);
    desk_.model().message =
        "Every screen is calibrated. In Flat view you can drag or resize a box if "
        "one is a little off.";
    desk_.model().changed();
    voice_.chime("Glass");
    voice_.say("All set. Helmvantor knows where every screen is.");

    std::string entries;
    for (const Screen& s : desk_.layout().screens) {
        entries += (entries.empty() ? "" : ", ") +
                   format("%d %.0f°/%.0f° %.0f×%.0f", s.number, s.yaw, s.pitch, s.width, s.height);
    }
    log("calibration done: " + entries);

    if (preciseRun_) {
        preciseRun_ = false;
        // The check belongs to this run: a run started meanwhile takes its place.
        services_.after(2.5, [this, alive = std::weak_ptr<int>(alive_), run = calRun_] {
            if (alive.lock() && !calibrator_ && calRun_ == run) {
                startCheck();
            }
        });
    }
}

void CalibrationRuns::stopCalibration() {
    camera_.dropWaitingRun(); // a run waiting for the camera is stopped too
    calibrator_.reset();
    holdCamera();
    ++calRun_;
    emit calibratingChanged(false);
    emit instructionChanged(std::nullopt);
    voice_.say("");
    hideTargets();
}

void CalibrationRuns::stopCalibrationForSetupChange() {
    if (!calibrator_) {
        return;
    }
    stopCalibration();
    log("calibration stopped: setup changed");
}

// What a calibration or an accuracy check does without a camera picture: ended when the camera
// fails, is switched off or sends nothing for 5 s, and Escape that stops either.
void CalibrationRuns::endRun(const std::string& sentence, bool another) {
    std::string text;
    if (calibrator_) {
        stopCalibration();
        text = sentence + ". Calibration stopped; nothing was stored.";
        if (another) {
            text += " Another camera is connected: start the calibration again to use it.";
        }
        log("calibration stopped: " + lowerFirst(sentence));
    } else if (checking_) {
        stopCheck();
        text = sentence + ". The accuracy check stopped.";
        if (another) {
            text += " Another camera is connected: start the check again to use it.";
        }
        log("accuracy check stopped: " + lowerFirst(sentence));
    } else {
        return;
    }
    emit problemChanged(text);
    services_.problem(text);
}

// A run whose camera went quiet ends by itself, so no screen stays dark for good. Frames without
// a face keep it going: its steps wait for the face themselves.
void CalibrationRuns::checkRunFrames() {
    if ((calibrator_ || checking_) && services_.now() - lastFrameAt_ >= frameWait) {
        endRun("No picture from the camera for 5 s");
    }
}

void CalibrationRuns::holdEscape(bool on) {
    if (on == escapeHeld_) {
        return;
    }
    escapeHeld_ = on;
    emit escapeChanged(on);
}

void CalibrationRuns::stopRunByEscape() {
    if (calibrator_) {
        stopCalibration();
        log("calibration stopped: Escape");
    } else if (checking_) {
        stopCheck();
        log("accuracy check stopped: Escape");
    }
}

} // namespace helm
