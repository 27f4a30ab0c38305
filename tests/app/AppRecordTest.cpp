/*
 * Tests the guided recording: a session that switches the camera on, speaks and shows a chain of
 * prompts on this computer's and a PC's screens, films a movie and saves it beside a cue list,
 * "script.json". The fixture replaces each outside part: FakeWriter counts frames into a shared
 * Film, StillCamera feeds grey frames, RecordingSpeech records sentences, postLine captures PC
 * lines, the recording's clock reads the fixture's now, and later queues prompts in waiting.
 * next() moves the clock on by the latest cue's length while filming frames at 30 a second, then
 * runs the oldest waiting prompt, so a test steps through the chain one prompt at a time;
 * finalised() then pumps events until the movie's end has been handled.
 */
#include "AppFixture.h"
#include "gaze/camera/GazeEngine.h"
#include "link/Wire.h"
#include "platform/sim/FakeDisplaySource.h"
#include "platform/sim/MemorySecretStore.h"
#include "support/RecordingSpeech.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using namespace helm;

namespace {

// What the movie of a test was given; shared with its writers.
struct Film {
    // What every writer's open returns; false makes the movie unable to start.
    bool opens = true;
    bool breaks = false; // every frame fails to be written
    // Atomic because frames are counted by the writers while the test reads the total.
    std::atomic<long> frames{0};
};

struct FakeWriter : MovieRecorder::Writer {
    std::shared_ptr<Film> film;
    explicit FakeWriter(std::shared_ptr<Film> f) : film(std::move(f)) {}
    bool open(const std::string&) override { return film->opens; }
    // A broken film fails each frame without counting it.
    bool write(const cv::Mat&) override {
        if (film->breaks)
            return false;
        ++film->frames;
        return true;
    }
    // Reports the frames written so far as the finished movie's length.
    long finish() override { return film->frames; }
};

// A camera that sends a small grey frame every 20 ms.
struct StillCamera : FrameSource {
    // Always opens and is always live, so the camera never reports trouble on its own.
    bool open() override { return true; }
    std::optional<Frame> next() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // A 64 by 48 single-channel frame of grey 90, with timestamp 0.
        return Frame{cv::Mat(48, 64, CV_8UC1, cv::Scalar(90)), 0};
    }
    void close() override {}
    bool live() const override { return true; }
    std::string problem() const override { return {}; }
};

struct AppRecordTest : ::testing::Test, test::AppFixture {
    // The constructor points XDG_DATA_HOME at this directory for the test's life and the
    // destructor unsets it again.
    QTemporaryDir data;
    std::shared_ptr<Film> film = std::make_shared<Film>();
    std::vector<std::function<void()>> waiting; // scheduled prompts, oldest first
    long frame = 0;                             // frames filmed so far
    // Starts at 100, so a step's time is reported as now - 100: a cue at 108.5 shows as 8.5.
    double now = 100;                           // the media clock
    std::vector<std::string> pcLines;           // "pc1 o 0 off 2"
    std::shared_ptr<test::RecordingSpeech::Record> speech =
        std::make_shared<test::RecordingSpeech::Record>();

    AppRecordTest() { qputenv("XDG_DATA_HOME", data.path().toUtf8()); }
    ~AppRecordTest() override { qunsetenv("XDG_DATA_HOME"); }

    // A launched application with one screen of this computer, a camera that is on (or none),
    // the fake movie, the fake clock and prompts that wait for the test. Outside simulation
    // mode unless the arguments ask for it.
    std::unique_ptr<App> recorderApp(std::vector<std::string> args = {"--no-camera"},
                                     bool camera = true) {
        Platform p = simPlatform();
        p.displays = std::make_unique<FakeDisplaySource>(std::vector<DisplayInfo>{DisplayInfo{}});
        // Outside simulation mode the hub would listen on the real port, which a test running
        // beside this one may hold; it waits for keys that never come instead.
        static_cast<MemorySecretStore*>(p.secrets.get())->holdCalls = true;
        auto app = make(std::move(args), std::move(p));
        app->link().postLine = [this](const std::string& line, const std::string& pc) {
            pcLines.push_back(pc + " " + line);
        };
        // Every speech object records into the one shared speech record, so the test sees all
        // sentences in order.
        app->voice.makeSpeech = [s = speech] { return std::make_unique<test::RecordingSpeech>(s); };
        // The camera flag decides whether someone is present, StillCamera supplies frames, and the
        // face model path points nowhere.
        app->camera().makeGaze = [camera] {
            GazeEngine::Options o;
            o.present = [camera] { return camera; };
            o.source = [] { return std::make_unique<StillCamera>(); };
            o.face.modelPath = "/nonexistent/landmarks.dat";
            return std::make_unique<GazeEngine>(std::move(o));
        };
        app->recording().movieForTest() =
            std::make_shared<MovieRecorder>([f = film] { return std::make_unique<FakeWriter>(f); });
        app->later = [this](double secs, std::function<void()> fn) {
            if (secs != 5.1) { // a note's clear is not one of the recording's steps
                waiting.push_back(std::move(fn));
            }
        };
        app->recording().clock = [this] { return now; };
        app->launch();
        // Set after launch, so launching does not override the camera state the test chose.
        app->camera().onForTest() = camera;
        Screen s;
        s.id = "mac/1-1-1";
        s.number = 1;
        s.name = "Panel";
        Layout l;
        l.screens = {s};
        app->deskKeeper().setLayout(l);
        return app;
    }

    // Films the latest prompt's time at 30 frames a second, then gives the oldest waiting one.
    void next(App& app, bool filming = true) {
        // The length of the cue just given, end - start, sets how far the clock moves: a 4 s cue
        // from now = 100 films frames 0 to 119, timestamps 100 to about 103.97.
        const Script::Cue& cue = app.recording().cues().back();
        const double until = now + cue.end - cue.start;
        // The 1e-9 keeps a frame landing exactly on the boundary from being filmed twice across
        // two cues through rounding.
        for (; 100 + frame / 30.0 < until - 1e-9; ++frame)
            if (filming)
                app.recording().movie()->take(
                    Frame{cv::Mat(48, 64, CV_8UC1, cv::Scalar(90)), 100 + frame / 30.0});
        now = until;
        // Queued events run before the next prompt, so work from the last step is done first.
        QCoreApplication::processEvents();
        auto fn = std::move(waiting.front());
        waiting.erase(waiting.begin());
        fn();
    }

    // Runs the main thread until the movie's end has been heard there.
    static void finalised(App& app) {
        // Up to two minutes, then gives up, leaving running() true for the test to catch.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (app.recording().running() && std::chrono::steady_clock::now() < limit)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Returns only the permission bits, such as 0700; a failed stat leaves the zeroed struct and
    // gives 0.
    static unsigned mode(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 0777;
    }
};

// Simulation mode and a missing camera refuse without a note or folder; an unopenable movie shows
// a note and has already made the session folder, though no dir, cue or prompt is kept. The folder
// is removed after each case.
TEST_F(AppRecordTest, RefusedStartsDoOnlyWhatTheySay) {
    struct Case {
        std::string what;
        std::vector<std::string> args;
        bool camera;
        bool opens;
        std::optional<std::string> note;
        bool folder; // the session folder was made
    };
    const Case cases[] = {
        {"simulation mode", {"--test-port", "0", "--no-camera"}, true, true, std::nullopt, false},
        {"no camera", {"--no-camera"}, false, true, std::nullopt, false},
        {"the movie cannot be written",
         {"--no-camera"},
         true,
         false,
         "The camera can't record right now.",
         true},
    };
    for (const Case& c : cases) {
        film->opens = c.opens;
        auto app = recorderApp(c.args, c.camera);
        app->recording().start();
        EXPECT_EQ(app->status().hud().note(), c.note) << c.what;
        EXPECT_FALSE(app->recording().running()) << c.what;
        EXPECT_FALSE(app->recording().dir()) << c.what;
        EXPECT_TRUE(app->recording().cues().empty()) << c.what;
        EXPECT_TRUE(waiting.empty()) << c.what;
        EXPECT_EQ(countLogged("recording"), 0) << c.what;
        EXPECT_EQ(std::filesystem::exists(Script::folder()), c.folder) << c.what;
        std::filesystem::remove_all(Script::folder());
    }
}

// The first pass tries a second start mid-chain: still one cue and one prompt waiting; then onAway
// leaves the camera on and the chain runs to its 17 cues. The second pass starts again while
// finishing, which must also change nothing. Only after the movie's end does onAway switch the
// camera off.
TEST_F(AppRecordTest, WhileRecordingNeitherASecondStartNorTheUsersAbsenceInterferes) {
    auto app = recorderApp();
    app->camera().onForTest() = false; // switched on for the recording
    app->recording().start();
    EXPECT_TRUE(app->camera().on());
    EXPECT_EQ(countLogged("camera on (recording)"), 1);
    ASSERT_TRUE(app->recording().running());
    EXPECT_EQ(app->recording().cues().size(), 1u);
    EXPECT_EQ(app->status().hud().note(), "Look at the camera.");
    const std::string dir = *app->recording().dir();
    EXPECT_EQ(mode(dir), 0700u);
    EXPECT_EQ(mode(Script::folder()), 0700u);

    for (int finishing = 0; finishing < 2; ++finishing) {
        app->recording().start();
        EXPECT_EQ(app->recording().cues().size(), finishing ? 17u : 1u);
        EXPECT_EQ(waiting.size(), finishing ? 0u : 1u);
        EXPECT_EQ(countLogged("recording → "), 1);
        // Nobody seen for 10 s: the prompts "away" and "gone" ask for it.
        app->camera().gaze().onAway();
        EXPECT_TRUE(app->camera().on());
        while (!finishing && !waiting.empty())
            next(*app);
        ASSERT_TRUE(app->recording().running()) << "finishing until the movie's end is heard";
    }
    finalised(*app);
    EXPECT_FALSE(app->recording().running());
    EXPECT_EQ(app->recording().dir(), dir) << "kept after the recording";
    EXPECT_TRUE(app->camera().on()) << "the camera stays on";
    app->camera().gaze().onAway();
    EXPECT_FALSE(app->camera().on());
    EXPECT_EQ(countLogged("camera off (nobody there for 10 s)"), 1);
}

// The PC's screen becomes screen 2; each step records the elapsed time, sentences begun since the
// last step, overlays shown here and lines sent to pc1.
TEST_F(AppRecordTest, EachPromptIsSpokenAndShownHereOrOnThePCAtItsTime) {
    auto app = recorderApp();
    Layout l = app->deskKeeper().layout();
    l.screens.push_back(test::pcScreen("pc1/9-9-9", 2, "pc1"));
    app->deskKeeper().setLayout(l);
    app->link().connectedForTest() = {"pc1"};
    // Each step as "time | sentences begun | targets shown here | lines to the PC".
    std::vector<std::string> steps;
    std::size_t heard = 0;
    auto look = [&] {
        std::ostringstream step;
        step << now - 100 << " |";
        for (; heard < speech->events.size(); ++heard)
            step << " " << speech->events[heard];
        step << " |";
        for (const auto& [display, t] : app->overlays.targets())
            if (t.visible)
                step << " " << display << " " << LocalOverlays::text(t.mode);
        step << " |";
        for (const std::string& line : pcLines)
            step << " " << line;
        pcLines.clear();
        steps.push_back(step.str());
    };
    app->recording().start();
    for (look(); !waiting.empty(); look())
        next(*app);
    // Screen 1 is this computer's, screen 2 the PC's; each step first hides both sides.
    const std::map<std::size_t, std::string> want = {
        {0, "0 | say Look at the camera. | 0 camera | pc1 o 0 off 2"},
        {3, "8.5 | say Screen 1, top left. | 0 corner(tl) | pc1 o 0 off 2"},
        {7, "20.5 | say Screen 2, top left. | | pc1 o 0 off 2 pc1 o 0 tl 2"},
        {11, "32.5 | say Look at the middle of screen 1. | 0 number | pc1 o 0 off 2"},
        {12, "36.5 | say Look at the middle of screen 2. | | pc1 o 0 off 2 pc1 o 0 id 2"},
        {37, "128.5 | say Done. Thank you! | | pc1 o 0 off 2"},
        {38, "130 | | | pc1 o 0 off 2"}, // finished
    };
    // 38 prompts make 38 steps, plus the one taken after the chain ends.
    ASSERT_EQ(steps.size(), 39u);
    for (const auto& [i, w] : want)
        EXPECT_EQ(steps[i], w) << i;
    // One sentence for every prompt, and each cue written at the time it was given.
    EXPECT_EQ(speech->events.size(), 38u);
    ASSERT_EQ(app->recording().cues().size(), 38u);
    for (std::size_t i = 0; i < 38; ++i)
        EXPECT_DOUBLE_EQ(std::stod(steps[i]), app->recording().cues()[i].start) << i;
    finalised(*app);
}

// Switching the camera off ends the movie while its chain still has a step queued; a new start
// adds a second chain. Running the old step must add no cue and queue nothing, and the new movie
// keeps recording.
TEST_F(AppRecordTest, AnEarlierRecordingsPromptsDoNothing) {
    auto app = recorderApp();
    app->recording().start();
    // The user's switch ends the movie; its prompt chain still has a step waiting.
    app->camera().set(false, "you asked");
    for (const auto& [display, t] : app->overlays.targets())
        EXPECT_FALSE(t.visible) << "no prompt stays up for a recording that ended";
    finalised(*app);
    EXPECT_EQ(app->status().hud().note(),
              "Camera switched off. The recording stopped; it wasn't saved.");
    EXPECT_EQ(countLogged("recording failed: the camera was switched off"), 1);
    app->camera().set(true, "you asked");
    app->recording().start();
    ASSERT_EQ(waiting.size(), 2u);
    auto old = std::move(waiting.front());
    waiting.erase(waiting.begin());
    old();
    EXPECT_EQ(app->recording().cues().size(), 1u);
    EXPECT_EQ(waiting.size(), 1u) << "the earlier chain ends";
    EXPECT_TRUE(app->recording().movie()->recording());
}

// Each case must fail with exactly one log line naming its reason; only a complete run is saved.
TEST_F(AppRecordTest, SavedOnlyWithTheCueListWrittenAndTheMovieComplete) {
    struct Case {
        std::string what;
        bool breaks;
        bool filming;        // frames arrive at all
        bool blockScript;    // "script.json" cannot be written
        bool cameraFails;    // the camera fails half way: the prompts stop
        std::string failure; // the log's reason, empty when saved
    };
    const Case cases[] = {
        {"complete", false, true, false, false, ""},
        {"cue list not written", false, true, true, false, "script.json could not be written"},
        {"movie not written", true, true, false, false, "the movie could not be written"},
        {"no frames", false, false, false, false, "the movie holds no frames"},
        {"camera failed", false, true, false, true, "the camera stopped"},
    };
    for (const Case& c : cases) {
        film->breaks = c.breaks;
        film->frames = 0;
        frame = 0;
        now = 100;
        auto app = recorderApp();
        const int before = countLogged("recording failed: ");
        app->recording().start();
        const Layout atStart = app->deskKeeper().layout();
        // A directory put where the cue list goes makes its write fail.
        if (c.blockScript)
            std::filesystem::create_directory(*app->recording().dir() + "/script.json");
        // The desk is moved after the start, so the saved script must hold the layout as it stood
        // at the start.
        Layout moved = atStart;
        moved.screens[0].yaw = 30;
        app->deskKeeper().setLayout(moved);
        while (!waiting.empty()) {
            // The camera fails once 8 cues are out, so the prompts stop there.
            if (c.cameraFails && app->recording().cues().size() == 8)
                app->camera().gaze().onFailure(CameraTrouble::stopped, "the camera sent nothing");
            next(*app, c.filming);
        }
        if (!c.cameraFails) {
            EXPECT_EQ(app->status().hud().note(), "Done. Thank you!")
                << c.what << ": saved only once finished";
        }
        finalised(*app);
        if (c.failure.empty()) {
            EXPECT_EQ(app->status().hud().note(), "Recording saved on this computer. Thank you!");
            const std::string path = *app->recording().dir() + "/script.json";
            EXPECT_EQ(mode(path), 0600u);
            std::ifstream in(path);
            const Script s = Script::decode(std::string(std::istreambuf_iterator<char>(in), {}));
            EXPECT_EQ(s.layout, atStart) << "the desk as it stood at the start";
            EXPECT_EQ(s.cues, app->recording().cues());
            ASSERT_EQ(s.cues.size(), 17u);
            EXPECT_DOUBLE_EQ(s.cues.back().start, 62.5);
            // The saved movie runs 64 s at 30 frames a second, 1920 frames, within one.
            EXPECT_NEAR(film->frames, 64 * 30, 1);
        } else {
            EXPECT_EQ(app->status().hud().note(), "The recording couldn't be saved.") << c.what;
            EXPECT_EQ(countLogged("recording failed: " + c.failure), 1) << c.what;
            EXPECT_EQ(countLogged("recording failed: "), before + 1) << c.what;
        }
        std::filesystem::remove_all(Script::folder());
    }
}

} // namespace
