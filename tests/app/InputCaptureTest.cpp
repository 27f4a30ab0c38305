/*
 * Checks that an InputCapture built directly over LowerParts and a SimInput reacts to the link's
 * edge hits, the focus moves' unstick and the remote input's let-go. The test does no wiring of
 * its own. Each case builds new parts, turns the edge switch on and mouse jumps off, and moves
 * focus to pc1/x so the keyboard is grabbed. It then clears the posted lines and acts. One summary
 * string is compared: the mouse's screen, the keyboard grab, and the lines posted to PCs joined by
 * commas.
 */
#include "LowerParts.h"

#include "app/InputCapture.h"
#include "platform/sim/SimInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace helm {
namespace {

// Builds a key-down event with the given code. All other fields keep InputEvent's defaults.
InputEvent keyDown(int code) {
    InputEvent e;
    e.type = InputEvent::Type::keyDown;
    e.code = code;
    return e;
}

// The input capture alone over the parts it acts on: a PC's edge, the focus moves, unstick and
// the PCs' release reach it without anyone wiring them. Focus starts on pc1's screen, 30
// degrees right of this computer's.
TEST(InputCapture, HearsTheLinkTheFocusMovesAndThePCsInputItself) {
    struct Case {
        const char* name;
        std::function<void(test::LowerParts&, SimInput&)> act;
        // Written as "screen grabbed=0|1 sent=line,line", e.g. "mac/a grabbed=0 sent=pc1: r".
        std::string after; // where the mouse is, whether the keyboard is grabbed, lines sent
    };
    const std::vector<Case> cases = {
        {"the PC's pointer pushed at its left edge: focus goes that way (the PC lets go first)",
         [](test::LowerParts& p, SimInput&) { emit p.link->edgeHit("pc1", false); },
         "mac/a grabbed=0 sent=pc1: r"},
        {"a push of a PC the mouse is not on",
         [](test::LowerParts& p, SimInput&) { emit p.link->edgeHit("pc2", false); },
         "pc1/x grabbed=1 sent="},
        {"a push with the edge switch off",
         [](test::LowerParts& p, SimInput&) {
             // The switch is turned off after setup turned it on. The same push as the first case
             // then leaves the focus and the grabs as they were.
             p.prefs.set(PrefKey::edgeBackup, false);
             emit p.link->edgeHit("pc1", false);
         },
         "pc1/x grabbed=1 sent="},
        {"unstick: what was sent is forgotten and the grabs go",
         [](test::LowerParts& p, SimInput& input) {
             // The key goes through the grabbed sim input and reaches pc1 as "pc1: k 30 1".
             // Unstick then adds no further line.
             input.send(keyDown(0));
             p.focus->unstick();
         },
         "mac/a grabbed=0 sent=pc1: k 30 1"},
        {"every PC was told to let go: a lost grab sends no release",
         [](test::LowerParts& p, SimInput& input) {
             input.send(keyDown(0));
             // After pcsLetGo, a refused keyboard grab (grantKeyboard false) drops the grab but
             // posts no release line.
             emit p.remote().pcsLetGo();
             input.grantKeyboard = false;
             input.wantGrabs(true, true);
         },
         "pc1/x grabbed=0 sent=pc1: k 30 1"},
    };
    for (const Case& c : cases) {
        Platform platform = simPlatform();
        // platform.input takes ownership through reset. The raw pointer is kept only to read and
        // steer the sim input.
        auto* input = new SimInput;
        platform.input.reset(input);
        test::LowerParts p(std::move(platform));
        // Mouse jumps are off so the focus moves post no warp lines. The edge switch is on as the
        // baseline that one case overrides.
        p.prefs.set(PrefKey::mouseJump, false); // no warp lines
        p.prefs.set(PrefKey::edgeBackup, true);
        InputCapture capture(p.services, p.platform, p.prefs, *p.link, *p.desk, *p.focus,
                             {*p.jumps, p.camera(), p.gaze(), p.runs(), p.remote()}, true, false);
        // Watching starts before the focus move, so the grabs can follow that move.
        capture.watchInput(false);
        p.focus->lookAt("pc1/x", 0, true);
        ASSERT_TRUE(input->keyboardGrabbed()) << "the grabs follow the focus moves";
        // Cleared after the initial look, so only the lines from the case are compared.
        p.posted.clear();
        c.act(p, *input);
        std::string sent;
        for (const std::string& line : p.posted) {
            sent += (sent.empty() ? "" : ",") + line;
        }
        EXPECT_EQ(c.after, p.focus->router().mouse + " grabbed=" +
                               std::to_string(input->keyboardGrabbed()) + " sent=" + sent)
            << c.name;
    }
}

} // namespace
} // namespace helm
