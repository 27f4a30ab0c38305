#include "LowerParts.h"

#include "app/CalibrationRuns.h"
#include "app/SessionRecorder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace helm {
namespace {

// A movie that opens and takes whatever it is given.
struct NoMovie : MovieRecorder::Writer {
    bool open(const std::string&) override { return true; }
    bool write(const cv::Mat&) override { return true; }
    long finish() override { return 0; }
};

// The recorder alone, on the parts below it: the camera knows while a recording holds it, and
// the camera going off ends the recording.
TEST(SessionRecorder, HoldsTheCameraAndEndsWithIt) {
    using Parts = test::LowerParts;
    const bool there = true;
    struct Case {
        const char* name;
        std::function<void(Parts&)> act; // while a recording runs
        bool running;                    // once the main thread has heard of the movie's end
        bool cameraOn;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"nobody there leaves the camera on for it",
         [](Parts& p) { p.camera().gaze().onAway(); },
         true,
         true,
         {}},
        {"the camera switched off ends it and says why once the movie is done",
         [](Parts& p) { p.camera().set(false, "you asked"); },
         false,
         false,
         {"note Camera switched off. The recording stopped; it wasn't saved."}},
    };
    for (const Case& c : cases) {
        QTemporaryDir data;
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        Parts p;
        test::cameraThere(p.camera(), there);
        p.camera().wire();
        std::vector<std::string> asked;
        test::FakeServices services(&asked);
        SessionRecorder recorder(services, *p.desk, p.camera(), p.runs(), p.voice, p.overlays,
                                 *p.link, false);
        recorder.movieForTest() =
            std::make_shared<MovieRecorder>([] { return std::make_unique<NoMovie>(); });
        recorder.start();
        ASSERT_TRUE(recorder.running()) << c.name;
        EXPECT_TRUE(p.camera().recording()) << c.name;
        asked.clear();
        c.act(p);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        } while (!c.running && recorder.running() && std::chrono::steady_clock::now() < limit);
        EXPECT_EQ(c.running, recorder.running()) << c.name;
        EXPECT_EQ(c.running, p.camera().recording()) << c.name;
        EXPECT_EQ(c.cameraOn, p.camera().on()) << c.name;
        EXPECT_EQ(c.asked, asked) << c.name;
        qunsetenv("XDG_DATA_HOME");
    }
}

} // namespace
} // namespace helm
