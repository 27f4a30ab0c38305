/*
 * Tests the calibration runs alone, built on the lower parts, by writing each signal they send as
 * a line of text. Each case builds fresh parts with every screen marked learned and a "Work" setup
 * added, starts a run on mac/a, and checks the seven lines a start sends and that the camera knows
 * a run holds it. The case's action follows, and the lines it causes, whether the camera is still
 * held, and that the picker chose nothing are compared. FakeServices writes notes into the same
 * list, so notes and signals are checked in one order.
 */
#include "LowerParts.h"

#include "app/CalibrationRuns.h"
#include "app/NumberText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace helm {
namespace {

// The runs alone, on the parts below them: what they tell the guide and the camera, and in
// which order, as a run starts, takes its frames and ends in each way.
TEST(CalibrationRuns, TellTheGuideAndTheCameraInOrder) {
    // The parts below, with a camera that runs until it is gone.
    struct Parts : test::LowerParts {
        // cameraThere is given this flag; the last case sets it to false before startCheck so the
        // camera counts as absent.
        bool there = true;
        Parts() { test::cameraThere(camera(), there); }
    };
    struct Case {
        const char* name;
        std::function<void(Parts&, CalibrationRuns&)> act; // after a run of mac/a started
        std::vector<std::string> told;
        // Compared with runGoing after the action: true only where the run is still going.
        bool held; // the camera knows a run holds it
    };
    const std::vector<Case> cases = {
        {"a frame is the run's, not the picker's",
         [](Parts& p, CalibrationRuns&) {
             p.gaze().saw(Angle{30, 0}, std::nullopt);
         },
         {"angle"},
         true},
        {"Escape ends it without a word",
         [](Parts&, CalibrationRuns& r) { r.stopRunByEscape(); },
         {"calibrating off", "prompt -", "escape off"},
         false},
        {"the camera switched off ends it and says why",
         [](Parts& p, CalibrationRuns&) { p.camera().set(false, "you asked"); },
         {"calibrating off", "prompt -", "escape off",
          "problem Camera switched off. Calibration stopped; nothing was stored.",
          "note Camera switched off. Calibration stopped; nothing was stored."},
         false},
        {"another setup ends it",
         [](Parts& p, CalibrationRuns&) { p.desk->useSetup("Work"); },
         {"calibrating off", "prompt -", "escape off"},
         false},
        {"without a camera the next start is refused in the camera's words",
         [](Parts& p, CalibrationRuns& r) {
             r.stopCalibration();
             p.there = false;
             r.startCheck();
         },
         {"calibrating off", "prompt -", "escape off",
          "problem No camera found. The accuracy check needs a picture from the camera."},
         false},
    };
    for (const Case& c : cases) {
        Parts p;
        // A second setup to switch to, used by the "another setup" case.
        p.desk->setups().list.push_back({"Work", p.desk->layout()});
        Layout learned = p.desk->layout();
        // Every screen is marked learned before the run starts.
        for (Screen& s : learned.screens) {
            s.learned = true;
        }
        p.desk->setLayout(learned);
        std::vector<std::string> told;
        test::FakeServices services(&told);
        CalibrationRuns runs(services, *p.desk, *p.link, p.camera(), p.gaze(), p.prefs, p.voice,
                             p.overlays);
        // Connects one signal to a lambda that writes the given word followed by the value turned
        // into text, such as "progress 0.00".
        auto tell = [&](auto signal, const std::string& what, auto text) {
            QObject::connect(&runs, signal, [&told, what, text](const auto& value) {
                told.push_back(what + " " + text(value));
            });
        };
        auto onOff = [](bool on) { return std::string(on ? "on" : "off"); };
        // An empty optional is written as "-", so "prompt -" means the prompt was cleared.
        auto maybe = [](const std::optional<std::string>& t) { return t.value_or("-"); };
        tell(&CalibrationRuns::calibratingChanged, "calibrating", onOff);
        tell(&CalibrationRuns::calibratedChanged, "calibrated", onOff);
        tell(&CalibrationRuns::instructionChanged, "prompt", maybe);
        tell(&CalibrationRuns::progressChanged, "progress",
             [](double v) { return format("%.2f", v); });
        tell(&CalibrationRuns::targetChanged, "target", maybe);
        tell(&CalibrationRuns::problemChanged, "problem", maybe);
        tell(&CalibrationRuns::escapeChanged, "escape", onOff);
        // Only that an angle came is noted, not its value.
        QObject::connect(&runs, &CalibrationRuns::calibrationAngle,
                         [&told] { told.push_back("angle"); });

        runs.startCalibration(std::vector<std::string>{"mac/a"}, false, false);
        // The prompt line is read from the calibrator's first step, so the test does not fix its
        // wording.
        const std::vector<std::string> started = {"calibrating on",
                                                  "calibrated off",
                                                  "problem -",
                                                  "escape on",
                                                  "prompt " + runs.calibrator()->current()->prompt,
                                                  "progress 0.00",
                                                  "target mac/a"};
        EXPECT_EQ(started, told) << c.name;
        EXPECT_TRUE(p.camera().runGoing()) << c.name;
        told.clear();
        c.act(p, runs);
        EXPECT_EQ(c.told, told) << c.name;
        EXPECT_EQ(c.held, p.camera().runGoing()) << c.name;
        // In every case the picker holds no choice: frames during a run never reach it.
        EXPECT_FALSE(p.gaze().picker().current) << c.name;
    }
}

} // namespace
} // namespace helm
