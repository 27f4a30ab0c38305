#pragma once

#include "app/Services.h"
#include "desk/Layout.h"
#include "guide/MovieRecorder.h"
#include "guide/Script.h"

#include <QObject>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace helm {

class CalibrationRuns;
class CameraSwitch;
class DeskKeeper;
class LocalOverlays;
class PcLink;
class Voice;

// The test-session recorder: films the user while prompts, spoken and shown on the screens of
// this computer and of the PCs, tell them where to look, into a dated folder under the
// recordings root, with the cue list of every prompt beside the movie. While it runs the camera
// knows it, and the camera going off ends it. Everything here runs on the main thread.
class SessionRecorder : public QObject {
    Q_OBJECT

public:
    // simOnly: simulation mode, where nothing is filmed. The runs' targets are taken down
    // between its prompts.
    SessionRecorder(Services& services, const DeskKeeper& desk, CameraSwitch& camera,
                    CalibrationRuns& runs, Voice& voice, LocalOverlays& overlays, PcLink& link,
                    bool simOnly);
    ~SessionRecorder() override;

    // Films the camera's frames into the movie; at launch, once the camera is wired.
    void wire();

    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Starts a recording, switching the camera on for it; does nothing while one runs.
    void start();
    // The camera went off during a recording: the prompts end now and the movie with why;
    // sentence, when given, says so when the movie has finished.
    void end(const std::string& why, std::optional<std::string> sentence);
    // True exactly while a recording runs or its movie is being finished.
    bool running() const { return recorder_ != nullptr; }

    // The movie of every recording; its frames come from the camera.
    const std::shared_ptr<MovieRecorder>& movie() const { return movie_; }
    // The latest recording's folder, kept after it ended, and the prompts it gave so far.
    const std::optional<std::string>& dir() const { return dir_; }
    const std::vector<Script::Cue>& cues() const { return cues_; }

    // Test seam: the media clock (mediaNow when empty).
    std::function<double()> clock;
    // Test seam: the movie, replaced before the camera is wired to it.
    std::shared_ptr<MovieRecorder>& movieForTest() { return movie_; }

private:
    Voice& voice_;
    LocalOverlays& overlays_;
    PcLink& link_;
    const bool simOnly_;
    Services& services_;
    const DeskKeeper& desk_;
    CameraSwitch& camera_;
    CalibrationRuns& runs_;

    std::shared_ptr<MovieRecorder> movie_;
    // Set exactly while a recording runs or its movie is being finished.
    MovieRecorder* recorder_ = nullptr;
    std::optional<std::string> endedBy_;
    std::optional<std::string> dir_;
    std::vector<Script::Cue> cues_;
    int run_ = 0; // numbers the recordings, so a step of an earlier one does nothing
    bool scriptSaved_ = false;
    double start_ = 0; // the movie's start on the media clock

    double now() const;
    void step(int run, std::size_t i, const std::shared_ptr<const std::vector<Script::Item>>& plan,
              const Layout& start);
    void finish(const Layout& layout);
    void movieStarted(double t);
    void movieFinished(const std::optional<std::string>& why);

    // Work posted for later holds this weakly, so it does nothing once the recorder is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace helm
