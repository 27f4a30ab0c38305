/*
 * Checks how computerColor picks each screen's colour. The local computer, which has no computer
 * set, takes gLive, and an unknown name also falls to gLive. Named PCs take colours by their place
 * in id order: pc-a to pc-d get blue, purple, gWarn and gLive, whatever order the screens are in,
 * and pc-a's second screen does not move the others along.
 */
#include "ui/Palette.h"

#include <gtest/gtest.h>

using namespace helm;

namespace {

// The id is the computer's name, or "mac" when there is none, followed by "/0-0-0".
Screen on(std::optional<std::string> computer) {
    Screen s;
    s.id = computer.value_or("mac") + "/0-0-0";
    s.computer = std::move(computer);
    return s;
}

} // namespace

TEST(Palette, EveryComputerGetsItsColourInIdOrder) {
    const QColor blue = QColor::fromRgbF(0.35f, 0.62f, 1.0f);
    const QColor purple = QColor::fromRgbF(0.75f, 0.52f, 1.0f);
    Layout desk;
    // Screens in an order other than the ids' order.
    desk.screens = {on("pc-c"), on(std::nullopt), on("pc-a"), on("pc-d"), on("pc-b"), on("pc-a")};
    const std::pair<std::optional<std::string>, QColor> cases[] = {
        {std::nullopt, gLive}, {"pc-a", blue},  {"pc-b", purple},
        {"pc-c", gWarn},       {"pc-d", gLive}, {"pc-unknown", gLive},
    };
    for (const auto& [computer, colour] : cases) {
        EXPECT_EQ(colour, computerColor(on(computer), desk)) << computer.value_or("mac");
    }
    Layout localOnly;
    localOnly.screens = {on(std::nullopt), on(std::nullopt)};
    // A layout of local screens alone still gives gLive, here for its second screen.
    EXPECT_EQ(gLive, computerColor(localOnly.screens[1], localOnly));
}
