// Where a window opens inside a screen's work area: its frame whole on it, smaller where the
// area is, clear of the status box where there is room.
#include "app/WindowPlace.h"

#include <gtest/gtest.h>

#include <ostream>

// Rectangles in failures as x,y w×h.
void PrintTo(const QRect& r, std::ostream* out) {
    *out << r.x() << ',' << r.y() << ' ' << r.width() << "×" << r.height();
}

using namespace helm;

namespace {

TEST(WindowPlace, TheFrameFitsTheWorkAreaAndKeepsClearOfTheBox) {
    const QMargins frame(1, 20, 1, 5); // a title bar and thin borders
    const QSize guide(960, 720);
    const QSize least(640, 420);
    struct Case {
        const char* name;
        QRect area;
        QRect avoid;
        QSize least;
        QRect inner;
    };
    const Case cases[] = {
        {"1280×720 over a 30 px panel: title bar at the top, bottom on the panel",
         {0, 0, 1280, 690},
         {},
         least,
         {160, 20, 960, 665}},
        {"1366×768 at 125 % over a 52 px panel", {0, 0, 1093, 572}, {}, least, {67, 20, 960, 547}},
        {"a second monitor", {1280, 0, 1280, 1024}, {}, least, {1440, 159, 960, 720}},
        {"1366×768, the box in the corner: the window moves left of it",
         {0, 0, 1366, 768},
         {1066, 674, 280, 74},
         least,
         {105, 31, 960, 720}},
        {"1366×768 at 125 %, the box in the corner: the window ends above it",
         {0, 0, 1093, 614},
         {793, 520, 280, 74},
         least,
         {67, 20, 960, 495}},
        {"no room beside the box for the least size: centred over it",
         {0, 0, 1000, 700},
         {700, 606, 280, 74},
         {900, 650},
         {20, 20, 960, 675}},
        {"a screen smaller than the least size: the title bar stays on it",
         {0, 0, 600, 400},
         {},
         least,
         {1, 20, 640, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect inner = WindowPlace::fit(c.area, frame, guide, c.least, c.avoid);
        EXPECT_EQ(inner, c.inner);
        if (c.least.boundedTo(c.area.size()) == c.least && c.avoid.isEmpty()) {
            EXPECT_TRUE(c.area.contains(inner.marginsAdded(frame)));
        }
    }
}

} // namespace
