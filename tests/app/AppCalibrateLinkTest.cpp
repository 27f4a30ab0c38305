// Calibration targets reach a logged-in PC through the application's own hub.
#include "CalFixture.h"
#include "PairedAgent.h"
#include "link/Hub.h"
#include "support/FakeAgent.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace helm;

namespace {

using CalLinkTest = test::CalFixture;

// Starts a calibration of one PC screen through the hub and reads, as the paired agent, the target
// lines that arrive.
TEST_F(CalLinkTest, APCReadsItsTargetsHoldAndTheEnd) {
    auto app = makeCal({"--test-port", "0", "--no-camera"});
    app->link().postLine = nullptr; // the real road: Hub.post
    app->launch();
    auto agent = test::pairedAgent(*app, "pc-cal");
    ASSERT_TRUE(agent);
    fake::FakeAgent& pc = *agent;
    // Pairing alone must show the agent as online before any layout is set.
    EXPECT_EQ(app->deskKeeper().model().agents,
              std::vector<std::string>{"pc-cal"}); // the desk shows it online

    Layout desk;
    desk.screens = {test::deskScreen("mac/1-1-1", 1, 0, 0),
                    test::deskScreen("pc-cal/2-2-2", 2, 0, 40, "pc-cal"),
                    test::deskScreen("pc-cal/3-3-3", 3, 1, 80, "pc-cal")};
    app->deskKeeper().setLayout(desk);
    // Only screen 2 is chosen. The PC's other screen is darkened, so the agent should get "o 0 tl
    // 2" for display 0 and "o 1 dark 3" for display 1.
    app->runs().startCalibration(std::vector<std::string>{"pc-cal/2-2-2"}, false, false);
    ASSERT_TRUE(app->runs().calibrator());
    // A hold of 0.5 is expected to arrive as "p 50", and the later 0 as "p 0".
    app->runs().sendHold(0.5);
    app->runs().sendHold(0);
    app->runs().stopCalibration();

    std::vector<std::string> lines;
    // Reads at most six lines, skipping anything not starting with "o ". It ends early on a
    // 3-second silence, so a missing line fails the comparison instead of hanging.
    while (lines.size() < 6) {
        std::optional<std::string> line = pc.readSealedPastPings(3000);
        if (!line)
            break;
        if (line->rfind("o ", 0) == 0)
            lines.push_back(*line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"o 0 tl 2", "o 1 dark 3", "o 0 p 50", "o 0 p 0",
                                               "o 0 off 2", "o 1 off 3"}));
    // Screen 1 is the local mac screen; under the test port its darkening is logged rather than
    // drawn.
    EXPECT_TRUE(wasLogged("target (test mode, not shown): screen 1 dark"));
    app->terminate();
}

} // namespace
