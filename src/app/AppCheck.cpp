// The accuracy check: how often the picker names the screen the user is asked to look at.
#include "app/App.h"
#include "app/Log.h"
#include "app/NumberText.h"
#include "windows/SettingsModel.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

namespace helm {

// Only one kind of run at a time: while a calibration holds the frames, the check returns without
// starting.
void App::startCheck() {
    // A run's frames belong to the run; the check would measure a calibration half made.
    if (calibrator) {
        return;
    }
    std::vector<Screen> eligible;
    for (const Screen& s : desk_->layout().screens) {
        // A screen counts once it is learned and is either on this computer or on a connected PC.
        if (s.learned && (s.local() || link_->connected().count(*s.computer) > 0)) {
            eligible.push_back(s);
        }
    }
    if (eligible.size() < 2) {
        status_->note("Connect and learn at least two screens to check accuracy.");
        return;
    }
    // If cameraForRun returns false the check does not start now; startCheck itself is the
    // callback handed to it.
    if (!cameraForRun([this] { startCheck(); }, "The accuracy check", "accuracy check")) {
        return;
    }
    checking.emplace(std::move(eligible));
    // The run number changes with each new check, so a look timer left over from an earlier check
    // no longer matches.
    ++checkRun;
    guide_->model().setRunProblem(std::nullopt);
    log(format("accuracy check: %zu looks", checking->list.size()));
    lastFrameAt = gazeNow();
    nextCheck();
}

void App::nextCheck() {
    if (!checking) {
        return;
    }
    // i is advanced before the bounds test; stepping past the last screen ends the check.
    ++checking->i;
    if (static_cast<std::size_t>(checking->i) >= checking->list.size()) {
        finishCheck();
        return;
    }
    const Screen s = checking->list[static_cast<std::size_t>(checking->i)];
    checking->start = gazeNow();
    showTarget(s.id, CalCorner::c, false);
    voice.say(format("Screen %d.", s.number));
    guide_->model().setInstruction(format("Screen %d: look at the dot in the middle.", s.number));
    // The timer fires nextCheck only if this object still exists and the check and its run number
    // are unchanged. A check finished and started again has changed checkRun twice, so the old
    // timer does nothing.
    after(AccuracyCheck::lookSecs, [this, alive = std::weak_ptr<int>(alive_), run = checkRun] {
        if (alive.lock() && checking && checkRun == run) {
            nextCheck();
        }
    });
}

void App::checkFeed(const std::optional<Angle>& a, double at) {
    if (!checking) {
        return;
    }
    // feed returns a ring value only for some frames; the ring is left as it is otherwise.
    if (std::optional<double> ring = checking->feed(a, desk_->layout(), at, headPos)) {
        overlays.progress.setValue(*ring);
    }
}

void App::finishCheck() {
    if (!checking) {
        return;
    }
    // The check is moved out and cleared first, and checkRun is changed, so pending look timers
    // and feed calls find no check.
    const AccuracyCheck done = std::move(*checking);
    checking.reset();
    ++checkRun;
    hideTargets();
    guide_->model().setInstruction(std::nullopt);

    const int p = done.percent();
    std::string sentence = format("Helmvantor picked the right screen %d%% of the time.", p);
    // The hardest screen is named only if it is still in the layout.
    if (std::optional<std::string> id = done.hardest()) {
        if (std::optional<Screen> s = desk_->screen(*id)) {
            sentence += format(" Screen %d was the hardest: try more eyes in Settings › Head and "
                               "eyes, or re-learn it.",
                               s->number);
        }
    }
    guide_->model().setCheckResult(sentence);
    settings_->model().setCheckResult(sentence);
    voice.chime("Glass");
    voice.say(format("Accuracy %d percent.", p));
    status_->note(sentence);

    // The screens in layout order, then any that left the layout during the check.
    std::string entries;
    std::set<std::string> listed;
    // Entries look like "a=3/4 b=4/4": screens that are still in the layout come first in its
    // order, then those that left, and listed keeps any id from appearing twice.
    auto add = [&](const std::string& id, const AccuracyCheck::Hits& h) {
        entries += format("%s%s=%d/%d", entries.empty() ? "" : " ", id.c_str(), h.ok, h.n);
        listed.insert(id);
    };
    for (const Screen& s : desk_->layout().screens) {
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

} // namespace helm
