/*
 * Table-driven checks of the key translation tables, modifier-side detection, event flag
 * derivation and wheel accumulation. Each test builds a vector of cases and compares one call per
 * case with its expected value, streaming the inputs into the failure message so a failing row can
 * be identified. For every case with a PC code, the round trip checks that code undoes scan. Cases
 * without one only check that scan yields nullopt. The wheel steps run through a single
 * accumulator in order, so each expected output depends on the remainder left by the steps before
 * it.
 */
#include "input/KeyMap.h"
#include "input/InputEvent.h"
#include "input/WheelAccumulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <vector>

using namespace helm;

TEST(KeyMap, ReverseIsTheExactInverseAndNoPcCodeRepeats) {
    // Reverse having the same size as the 104-entry table means no two codes share a PC code: a
    // duplicate would collapse into one reverse key and the loop's at() would return the other
    // code.
    EXPECT_EQ(KeyMap::table().size(), 104u);
    EXPECT_EQ(KeyMap::reverse().size(), KeyMap::table().size());
    for (const auto& [code, pc] : KeyMap::table())
        EXPECT_EQ(KeyMap::reverse().at(pc), code) << code;
}

TEST(KeyMap, ScanAndCodeWithBothKeyboardKinds) {
    struct Case {
        int code;
        bool iso;
        std::optional<int> pc;
    };
    // Codes 10 and 50 swap PC codes 41 and 86 depending on iso, so the keyboard kind must reach
    // both directions; rows with no PC code are keys scan must refuse.
    const std::vector<Case> cases = {
        {0, false, 0x1E},    {55, false, 0x1D},   {59, false, 0xE05B}, {54, false, 57373},
        {62, false, 0xE05C}, {10, true, 41},      {10, false, 86},     {50, true, 86},
        {50, false, 41},     {126, true, 0xE048}, {63, false, {}},     {81, false, {}},
        {106, true, {}},     {52, false, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyMap::scan(c.code, c.iso), c.pc) << c.code << " iso " << c.iso;
        if (c.pc) { // every code sent comes back as the same key
            EXPECT_EQ(KeyMap::code(*c.pc, c.iso), c.code) << c.code << " iso " << c.iso;
        }
    }
    // The one-argument call uses code's default keyboard kind; an unmapped PC code and a negative
    // one both give nullopt rather than a guess.
    EXPECT_EQ(KeyMap::code(0x59), std::nullopt);
    EXPECT_EQ(KeyMap::code(-1, true), std::nullopt);
}

TEST(KeyMap, ModifierSidesReadFromTheirOwnBits) {
    struct Case {
        int code;
        std::uint64_t flags;
        std::optional<bool> down;
    };
    // Each key's state is read from its own side bit only: 56 with just 0x04 set reads as up even
    // though a Shift bit is held. 57 and 63 give no answer even with a flag set, so callers must
    // handle nullopt.
    const std::vector<Case> cases = {
        {56, 0x02, true},
        {60, 0x02, false}, // left held, right released: a right Shift up
        {60, 0x04, true},
        {56, 0x04, false},
        {62, 0x2000, true},
        {59, 0x2000, false},
        {61, 0x40 | InputEvent::option, true},
        {57, InputEvent::alphaShift, std::nullopt},
        {63, 0x800000, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyMap::modifierDown(c.code, c.flags), c.down) << c.code;
}

TEST(InputEvent, SideBitsTurnOnTheirFlags) {
    // Each expected value keeps the side bits and ORs in the flags they turn on. In the one row
    // with true as the second argument, 0x10000 is also present.
    EXPECT_EQ(InputEvent::flagsFor(0x01 | 0x20, false), 0x21 | 0xC0000u); // Super+Alt
    EXPECT_EQ(InputEvent::flagsFor(0x04, true), 0x04 | 0x20000u | 0x10000u);
    EXPECT_EQ(InputEvent::flagsFor(0x10, false), 0x10 | 0x100000u);
    EXPECT_EQ(InputEvent::flagsFor(0x2000, false), 0x2000 | 0x40000u);
    // Pinning typeMask to one constant makes any change to the event types it covers fail here.
    EXPECT_EQ(InputEvent::typeMask(), 0x0E401CFEu);
}

TEST(WheelAccumulator, CarriesFractionsAndDropsNonsense) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using Units = std::optional<std::pair<int, int>>;
    struct Step {
        double dy, dx;
        Units sent;
    };
    // One delta is worth 2.5 units, truncated toward zero. The first 1 sends 2 and keeps 0.5, so
    // the next makes exactly 3. Later, y 0.2 adds 0.5 to a stored 0.5, and x -1 (inverted to +2.5)
    // adds to -0.5, giving (1, 2). -0.3 then -0.2 reach -1.25 and send -1.
    const std::vector<Step> steps = {
        {1, 0, std::pair{2, 0}},
        {1, 0, std::pair{3, 0}}, // the half carries over
        {0, 1, std::pair{0, -2}},
        {0.2, 0, {}}, // horizontal inverted; 0.5 unit
        {nan, 0, {}},
        {0, 1e9, {}}, // dropped, fractions kept
        {0.2, -1, std::pair{1, 2}},
        {48, 0, std::pair{120, 0}},
        {-0.3, 0, {}},
        {-0.2, 0, std::pair{-1, 0}},
    };
    WheelAccumulator wheel;
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(wheel.add(steps[i].dy, steps[i].dx), steps[i].sent) << "step " << i;
    // The rejected NaN and 1e9 steps must not have leaked into the stored remainders.
    EXPECT_TRUE(std::isfinite(wheel.rest.x) && std::isfinite(wheel.rest.y));
}
