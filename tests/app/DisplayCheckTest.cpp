/*
 * Tests the start-up check for a usable display. Each row gives command-line arguments, a
 * QT_QPA_PLATFORM value and how an X11 server answers, and expects either the refusal line or
 * nothing from missingDisplay. The lines at the end check refusedPlatform, which judges the
 * platform Qt chose by itself.
 */
#include "app/DisplayCheck.h"

#include <gtest/gtest.h>

using namespace helm;

TEST(DisplayCheck, RefusesWithoutAnXServerAndOnOtherPlatformsOutsideSimulation) {
    const std::string noDisplay =
        "Helmvantor needs an X11 display (or QT_QPA_PLATFORM=offscreen with --test-port).";
    auto notX11 = [](const std::string& p) {
        return "Helmvantor needs X11, not Qt's \"" + p +
               "\" platform (use QT_QPA_PLATFORM=xcb, or offscreen with --test-port).";
    };
    // A silent server would hold Qt for good, even where a plugin after xcb could run.
    const std::string hung = "The X11 display \":7\" took the connection but did not answer "
                             "within 5 s (a hung X server?): Helmvantor can't start on it.";
    // The three ways an X11 server can answer: it replied, nothing is there, or it took the
    // connection and never replied.
    constexpr X11Answer yes = X11Answer::answered, no = X11Answer::absent,
                        silent = X11Answer::silent;
    struct Case {
        std::vector<std::string> args;
        std::string qpa;
        X11Answer x11;
        std::optional<std::string> line;
    };
    // The rows show the platform name matched without regard to case ("XCB"), a refusal naming the
    // value in lower case ("wayland;offscreen"), spaces kept as given, and --test-port allowing
    // offscreen and other platforms when there is no X server.
    const Case cases[] = {
        {{}, "", no, noDisplay},
        {{}, "", yes, std::nullopt},
        {{}, "xcb", no, noDisplay},
        {{}, "xcb:nograb", no, noDisplay},
        {{"--test-port", "0"}, "", no, noDisplay},
        {{"--test-port", "0"}, "offscreen", no, std::nullopt},
        {{"--test-port"}, "wayland", no, std::nullopt},
        {{"-platform", "offscreen"}, "", yes, notX11("offscreen")},
        {{"--platform", "xcb"}, "offscreen", no, noDisplay},
        {{}, "wayland", yes, notX11("wayland")},
        {{}, "minimal:enable_fonts", yes, notX11("minimal")},
        // Lists Qt tries in order: it ends on xcb where an X server answers.
        {{}, "wayland;xcb", yes, std::nullopt},
        {{}, "XCB;wayland", yes, std::nullopt},
        {{}, "wayland;xcb", no, noDisplay},
        {{}, "wayland;Offscreen", yes, notX11("wayland;offscreen")},
        {{}, "wayland; xcb", yes, notX11("wayland; xcb")}, // Qt trims nothing
        {{"--test-port", "0"}, "xcb;offscreen", no, std::nullopt},
        {{}, "", silent, hung},
        {{"--test-port", "0"}, "xcb;offscreen", silent, hung},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"helmvantor"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The trace prints each row's platform, answer and full command line, so a failure names
        // its row.
        SCOPED_TRACE(testing::Message() << "qpa=" << c.qpa << " x11=" << static_cast<int>(c.x11)
                                        << " args " << CommandLine(args).startLine(false));
        // ":7" is the display name the hung message quotes; the answer comes from the lambda.
        EXPECT_EQ(c.line, missingDisplay(CommandLine(args), c.qpa, ":7", [&] { return c.x11; }));
    }
    // The platform Qt picked by itself.
    EXPECT_EQ(notX11("wayland"), refusedPlatform(CommandLine({"helmvantor"}), "wayland"));
    // xcb passes without a test port, and offscreen passes only with one.
    EXPECT_EQ(std::nullopt, refusedPlatform(CommandLine({"helmvantor"}), "xcb"));
    EXPECT_EQ(std::nullopt,
              refusedPlatform(CommandLine({"helmvantor", "--test-port", "0"}), "offscreen"));
}
