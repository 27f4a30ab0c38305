// The accuracy check: how often the picker names the screen the user is asked to look at.
#include "app/CalibrationRuns.h"

#include "app/DeskKeeper.h"
#include "app/GazeFollow.h"
#include "app/Log.h"
#include "app/NumberText.h"
#include "app/PcLink.h"
#include "guide/Voice.h"
#include "overlays/panels/LocalOverlays.h"

#include <memory>
#include <set>
#include <utility>

namespace helm {

// Each screen is looked at in turn; the check ends once every one has had its turn, or earlier on
// Escape, a camera failure or a quiet camera.
void CalibrationRuns::startCheck() {
    // A run's frames belong to the run; the check would measure a calibration half made.
    if (calibrator_) {
        return;
    }
    // The check's screens are the learned ones on this computer or on a connected PC, in layout
    // order.
    std::vector<Screen> eligible;
    for (const Screen& s : desk_.layout().screens) {
        if (s.learned && (s.local() || link_.connected().count(*s.computer) > 0)) {
            eligible.push_back(s);
        }
    }
    // With fewer than two, a problem tells the user and nothing starts.
    if (eligible.size() < 2) {
        services_.problem("Connect and learn at least two screens to check accuracy.");
        return;
    }
    // When the camera failed before, forRun keeps this lambda and returns false, so the check
    // starts from it once the camera opens.
    if (!camera_.forRun([this] { startCheck(); }, "The accuracy check", "accuracy check")) {
        return;
    }
    checking_.emplace(std::move(eligible));
    holdCamera();
    // A new number makes any timer posted for an earlier check do nothing.
    ++checkRun_;
    emit problemChanged(std::nullopt);
    log(format("accuracy check: %zu looks", checking_->list.size()));
    // The frame clock starts now, so checkRunFrames does not count the time before the check.
    lastFrameAt_ = services_.now();
    nextCheck();
}

void CalibrationRuns::nextCheck() {
    if (!checking_) {
        return;
    }
    // Each call moves on by one screen; past the last, the check finishes.
    ++checking_->i;
    if (static_cast<std::size_t>(checking_->i) >= checking_->list.size()) {
        finishCheck();
        return;
    }
    const Screen s = checking_->list[static_cast<std::size_t>(checking_->i)];
    checking_->start = services_.now();
    showTarget(s.id, CalCorner::c, false);
    voice_.say(format("Screen %d.", s.number));
    emit instructionChanged(format("Screen %d: look at the dot in the middle.", s.number));
    // After lookSecs the next screen comes, but only while this same check runs and the runs still
    // exist.
    services_.after(AccuracyCheck::lookSecs,
                    [this, alive = std::weak_ptr<int>(alive_), run = checkRun_] {
                        if (alive.lock() && checking_ && checkRun_ == run) {
                            nextCheck();
                        }
                    });
}

void CalibrationRuns::checkFeed(const std::optional<Angle>& a, double at) {
    if (!checking_) {
        return;
    }
    // The ring moves only on frames where feed returns a value.
    if (std::optional<double> ring = checking_->feed(a, desk_.layout(), at, gaze_.headPos())) {
        overlays_.progress.setValue(*ring);
    }
}

void CalibrationRuns::finishCheck() {
    if (!checking_) {
        return;
    }
    // Taken out and reset before anything is said or emitted, so the camera and any listener
    // already see no check running.
    const AccuracyCheck done = std::move(*checking_);
    checking_.reset();
    holdCamera();
    ++checkRun_;
    hideTargets();
    emit instructionChanged(std::nullopt);

    const int p = done.percent();
    std::string sentence = format("Helmvantor picked the right screen %d%% of the time.", p);
    // The hardest screen is named only while it is still in the layout.
    if (std::optional<std::string> id = done.hardest()) {
        if (std::optional<Screen> s = desk_.screen(*id)) {
            sentence += format(" Screen %d was the hardest: try more eyes in Settings › Head and "
                               "eyes, or re-learn it.",
                               s->number);
        }
    }
    emit checkDone(sentence);
    voice_.chime("Glass");
    voice_.say(format("Accuracy %d percent.", p));
    services_.note(sentence);

    // The screens in layout order, then any that left the layout during the check.
    std::string entries;
    // This keeps a screen from being logged twice: for layout A, B and hits for B and C, the log
    // reads B first, then C.
    std::set<std::string> listed;
    auto add = [&](const std::string& id, const AccuracyCheck::Hits& h) {
        entries += format("%s%s=%d/%d", entries.empty() ? "" : " ", id.c_str(), h.ok, h.n);
        listed.insert(id);
    };
    for (const Screen& s : desk_.layout().screens) {
        auto it = done.hits.find(s.id);
        if (it != done.hits.end() && listed.count(s.id) == 0) {
            add(s.id, it->second);
        }
    }
    for (const auto& [id, h] : done.hits) {
        if (listed.count(id) == 0) {
            add(id, h);
        }
    }
    log(format("accuracy check: %d%% ", p) + entries);
}

void CalibrationRuns::stopCheck() {
    if (!checking_) {
        return;
    }
    checking_.reset();
    holdCamera();
    ++checkRun_;
    emit instructionChanged(std::nullopt);
    voice_.say("");
    hideTargets();
}

// Only the state and the camera's flag change; overlays, Escape and the prompt are left as they
// were.
void CalibrationRuns::dropCheck() {
    checking_.reset();
    holdCamera();
}

} // namespace helm
