/*
 * Records a test session: start prepares a private dated folder, routes the movie's start and
 * finish callbacks back to the main thread, starts the movie, and walks a plan of prompts with
 * step. Each step shows its prompt on a local overlay or on a PC, speaks it, notes it, logs a cue,
 * and schedules the next step through services_.after. The last step calls finish, which writes
 * script.json and stops the movie, while end stops it early. movieFinished clears recorder_ and
 * tells the user whether the recording was saved. run_ makes steps of an earlier recording do
 * nothing, and the weak alive_ drops posted work once the recorder is gone.
 */
#include "app/SessionRecorder.h"

#include "app/CalibrationRuns.h"
#include "app/CameraSwitch.h"
#include "app/DeskKeeper.h"
#include "app/Log.h"
#include "app/PcLink.h"
#include "desk/CalCorner.h"
#include "gaze/camera/GazeEngine.h"
#include "guide/Voice.h"
#include "link/Wire.h"
#include "overlays/panels/LocalOverlays.h"
#include "platform/MediaClock.h"
#include "platform/OnMain.h"
#include "platform/WholeFile.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>
#include <utility>

namespace helm {

namespace {

// The folder name: the local date and time, "yyyy-MM-dd HH.mm.ss", in ASCII digits whatever
// the locale.
std::string folderName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // Numeric fields only: strftime writes them in ASCII digits in every locale.
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H.%M.%S", &local) == 0) {
        // If strftime fills nothing, the folder gets the fixed name "recording".
        return "recording";
    }
    return text;
}

} // namespace

SessionRecorder::SessionRecorder(Services& services, const DeskKeeper& desk, CameraSwitch& camera,
                                 CalibrationRuns& runs, Voice& voice, LocalOverlays& overlays,
                                 PcLink& link, bool simOnly)
    : voice_(voice), overlays_(overlays), link_(link), simOnly_(simOnly), services_(services),
      desk_(desk), camera_(camera), runs_(runs), movie_(std::make_shared<MovieRecorder>()) {
    // The camera asking for the recording to end takes the same path as any early end.
    connect(&camera_, &CameraSwitch::recordingMustEnd, this, &SessionRecorder::end);
}

SessionRecorder::~SessionRecorder() = default;

void SessionRecorder::wire() {
    // The lambda holds the shared movie object, not this, so frames keep going to whatever movie_
    // held when wire ran.
    camera_.gaze().subscribeFrames([movie = movie_](const Frame& frame) { movie->take(frame); });
}

double SessionRecorder::now() const {
    return clock ? clock() : mediaNow();
}

void SessionRecorder::start() {
    // Simulation, a recording already running, or no camera: start returns quietly without a note.
    if (simOnly_ || recorder_ || !camera_.gaze().available())
        return;
    if (!camera_.on())
        camera_.set(true, "recording");
    const std::string dir = Script::folder() + "/" + folderName();
    std::error_code error;
    // The error_code overload never throws; a folder that could not be made is not reported here.
    std::filesystem::create_directories(dir, error);
    // A film of the user's face: for their eyes only.
    ::chmod((Script::folder() + "/..").c_str(), 0700);
    ::chmod(Script::folder().c_str(), 0700);
    ::chmod(dir.c_str(), 0700);

    std::weak_ptr<int> alive = alive_;
    // The movie's callbacks are posted to the main thread and do nothing once alive_ is gone.
    movie_->onStarted = [this, alive](double t) {
        onMain([this, alive, t] {
            if (alive.lock())
                movieStarted(t);
        });
    };
    movie_->onFinished = [this, alive](std::optional<std::string> why) {
        onMain([this, alive, why] {
            if (alive.lock())
                movieFinished(why);
        });
    };
    const std::string clip = dir + "/clip.mov";
    if (!movie_->start(clip)) {
        services_.problem("The camera can't record right now.");
        return;
    }
    ::chmod(clip.c_str(), 0600);
    // recorder_ is set only after the movie started, so a refused start leaves running() false.
    recorder_ = movie_.get();
    camera_.setRecording(true);
    endedBy_.reset();
    dir_ = dir;
    cues_.clear();
    scriptSaved_ = false;
    // Bumping run_ makes any pending step of an earlier recording stale.
    const int run = ++run_;

    std::vector<Screen> screens;
    // Only this computer's screens and screens whose PC has an agent name get prompts.
    for (const Screen& s : desk_.layout().screens)
        if (s.local() || link_.agentName(s.id))
            screens.push_back(s);
    auto plan = std::make_shared<const std::vector<Script::Item>>(Script::plan(screens));
    const Layout start = desk_.layout();
    // start_ is this clock's time until movieStarted replaces it with the movie's own start time.
    start_ = now();
    log("recording → " + std::filesystem::path(dir).filename().string() + ", " +
        std::to_string(plan->size()) + " steps");
    step(run, 0, plan, start);
}

void SessionRecorder::step(int run, std::size_t i,
                           const std::shared_ptr<const std::vector<Script::Item>>& plan,
                           const Layout& start) {
    // A step of an earlier recording does nothing, also when a new one runs meanwhile.
    if (!recorder_ || run != run_)
        return;
    if (i == plan->size()) {
        finish(start);
        return;
    }
    const Script::Item& item = (*plan)[i];
    runs_.hideTargets();
    if (!item.screen) {
        // The camera sits by this computer's screens; the layout of this moment says which.
        if (item.kind == "camera")
            for (const Screen& s : desk_.layout().screens)
                if (s.local()) {
                    overlays_.show(s.display, s.number, s.name, LocalOverlays::Mode::camera());
                    break;
                }
    } else {
        // A kind "corner-" plus a name passes that name to calCorner; any other kind passes an
        // empty string, and a screen without a corner shows its number.
        const std::string rest =
            item.kind.rfind("corner-", 0) == 0 ? item.kind.substr(7) : std::string();
        const std::optional<CalCorner> corner = calCorner(rest);
        const Screen& s = *item.screen;
        if (s.local()) {
            overlays_.show(s.display, s.number, s.name,
                           corner ? LocalOverlays::Mode::at(*corner)
                                  : LocalOverlays::Mode::number());
        } else if (std::optional<std::string> pc = link_.agentName(s.id)) {
            // A PC screen gets an overlay message naming the corner, or "id" when there is none.
            link_.post(Wire::overlay(s.display, corner ? rest : "id", s.number), *pc);
        }
    }
    voice_.say(item.say);
    services_.note(item.say);
    const double at = now();
    // Cue times count from start_: with start_ 10, at 13.5 and secs 4, the cue spans 3.5 to 7.5.
    Script::Cue cue{at - start_, at - start_ + item.secs, item.kind, std::nullopt};
    if (item.screen)
        cue.screen = item.screen->id;
    cues_.push_back(cue);
    // The next step holds copies of the shared plan and the starting layout, so both live as long
    // as a step is pending.
    services_.after(item.secs, [this, alive = std::weak_ptr<int>(alive_), run, i, plan, start] {
        if (alive.lock())
            step(run, i + 1, plan, start);
    });
}

void SessionRecorder::finish(const Layout& layout) {
    runs_.hideTargets();
    if (dir_) {
        const std::string path = *dir_ + "/script.json";
        try {
            // The script pairs the layout taken at start with every cue given; scriptSaved_ is
            // what movieFinished later checks.
            const std::optional<WriteFailure> failed =
                wholeFile::write(path, Script{layout, cues_}.encode(), 0600);
            scriptSaved_ = !failed;
            if (failed) {
                log("recording: script.json not saved (" + failed->problem + ")");
            }
        } catch (const json::EncodeError& e) {
            scriptSaved_ = false;
            log(std::string("recording: script.json not saved (") + e.what() + ")");
        }
    }
    // The closing note waits for the movie: only a finished movie makes a saved recording.
    if (recorder_)
        recorder_->stop();
}

void SessionRecorder::end(const std::string& why, std::optional<std::string> sentence) {
    if (!recorder_)
        return;
    // The sentence is kept for movieFinished, which shows it once the movie has stopped.
    endedBy_ = std::move(sentence);
    ++run_; // its waiting prompt does nothing, and no target stays up
    runs_.hideTargets();
    voice_.say("");
    recorder_->stop(why);
}

void SessionRecorder::movieStarted(double t) {
    if (recorder_)
        start_ = t;
}

void SessionRecorder::movieFinished(const std::optional<std::string>& why) {
    // A finish with no recording running is only logged.
    const bool wasRecording = recorder_ != nullptr;
    recorder_ = nullptr;
    camera_.setRecording(false);
    log("recording finished" + (why ? ": " + *why : std::string()));
    if (!wasRecording)
        return;
    // Only a movie that ended without a reason, with its script written, counts as saved; an early
    // end always passes a reason.
    if (!why && scriptSaved_) {
        services_.note("Recording saved on this computer. Thank you!");
        return;
    }
    services_.problem(endedBy_ ? *endedBy_ + ". The recording stopped; it wasn't saved."
                               : "The recording couldn't be saved.");
    log("recording failed: " + (why ? *why : std::string("script.json could not be written")));
}

} // namespace helm
