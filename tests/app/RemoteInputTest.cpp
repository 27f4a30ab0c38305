/*
 * Drives the remote-input part alone on a fresh test::LowerParts stack for each case, only through
 * what the link emits and what the focus is told, with nothing wired by hand. Each case starts
 * from the same state: every input allowed, pc1 and pc2 connected, focus on mac/a and pc1 made the
 * source by its activity and a key-down line. It then runs one act and compares the injected log,
 * the lines posted to PCs, the let-go signal, the named source and whether the router is paused.
 */
#include "LowerParts.h"
#include "platform/MediaClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace helm {
namespace {

// Joins with commas and no comma before the first, so {"a","b"} gives "a,b" and an empty list
// gives "". Posted and injected lists are compared as these strings.
std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) {
        out += (out.empty() ? "" : ",") + s;
    }
    return out;
}

// The PCs' own input alone over the focus moves: the link's news and the focus moves reach it
// without anyone wiring them. pc1, the input source, holds Shift down here when each case
// starts; pc2 is linked too.
TEST(RemoteInput, HearsTheLinkAndTheFocusMovesItself) {
    struct Case {
        const char* name;
        std::function<void(test::LowerParts&)> act;
        std::string posted;
        bool letGo; // every PC was told to let go
        std::string source;
    };
    const std::vector<Case> cases = {
        {"a line of the PC's input is played here",
         [](test::LowerParts& p) { emit p.link->remoteInput("pc1", "k 42 0"); }, "", false, "pc1"},
        {"the PC takes its capture back", [](test::LowerParts& p) { emit p.link->capOff("pc1"); },
         "", false, "pc1"},
        {"the source is lost: the others let go and focus starts afresh, paused",
         [](test::LowerParts& p) {
             // pc1 leaves the connected set before pcLost is emitted, so anything that reads the
             // set while handling the signal already finds it gone.
             p.link->connectedForTest().erase("pc1");
             emit p.link->pcLost("pc1");
         },
         "pc2: r", true, "-"},
        {"focus reaches the source's screen once its key is up: its capture ends",
         [](test::LowerParts& p) {
             p.prefs.set(PrefKey::mouseJump, false);
             p.focus->lookAt("pc1/x", 0, true);
             emit p.link->remoteInput("pc1", "k 42 0");
             p.focus->tick(mediaNow() + 1);
         },
         "pc1: cap 0", false, "pc1"},
        {"unstick", [](test::LowerParts& p) { p.focus->unstick(); }, "", false, "pc1"},
    };
    for (const Case& c : cases) {
        // A new stack per case, so the focus, router and logs of one case never carry into the
        // next.
        test::LowerParts p;
        p.prefs.set(PrefKey::allInputs, true);
        p.link->connectedForTest() = {"pc1", "pc2"};
        p.focus->lookAt("mac/a", 0, true);
        RemoteInput& remote = p.remote();
        p.gaze().setFollowEyes(false);
        // Checked before any link traffic: without this hook the source's moves would not be asked
        // of the part.
        ASSERT_TRUE(p.link->fastMove) << "the link's queue asks the part for the source's moves";
        emit p.link->activity("pc1");
        emit p.link->remoteInput("pc1", "k 42 1");
        // Activity and then the key-down line make pc1 the source, and the capture line it is sent
        // is checked before the logs are cleared, so a case's expectations count only what its act
        // caused.
        ASSERT_EQ(joined(p.posted), "pc1: cap 1 1 · Panel");
        p.posted.clear();
        remote.clearInjectLog();
        bool letGo = false;
        // Connected after the setup, so a let-go counts only when it comes from the act.
        QObject::connect(&remote, &RemoteInput::pcsLetGo, [&letGo] { letGo = true; });
        c.act(p);
        EXPECT_EQ(joined(remote.injectLog()), "key 56 0") << c.name;
        EXPECT_EQ(joined(p.posted), c.posted) << c.name;
        EXPECT_EQ(letGo, c.letGo) << c.name;
        EXPECT_EQ(remote.source().value_or("-"), c.source) << c.name;
        // Only the lost-source case expects the router paused, and it is also the only case that
        // expects a let-go, so the expected let-go value doubles as the expected pause.
        EXPECT_EQ(p.focus->router().paused, c.letGo) << c.name << ": a lost source's desk";
    }
}

} // namespace
} // namespace helm
