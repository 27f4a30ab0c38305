#include "LowerParts.h"
#include "support/Until.h"

#include "link/Wire.h"
#include "platform/sim/MemoryClipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace helm {
namespace {

// The hand-over alone over the link: clipboard lines to the PCs land in `posted`, each written.
struct Parts : test::LowerParts {
    MemoryClipboard* pb = nullptr;

    Parts() {
        handOver->postDataLine = [this](std::string line, const std::string& pc,
                                        std::function<void(bool)> done) {
            posted.push_back(pc + ": " + line);
            if (done)
                done(true);
        };
        pb = dynamic_cast<MemoryClipboard*>(&handOver->clipboard());
    }
    int pushes(const std::string& pc, const std::string& text) const {
        return static_cast<int>(
            std::count(posted.begin(), posted.end(), pc + ": " + Wire::setClip(Clip::text(text))));
    }
};

// The link's news reaches the hand-over without anyone wiring it: a PC that was lost may come
// back without what it had, so it is offered the clipboard again.
TEST(ClipboardHandOver, APCThatWasLostIsOfferedTheClipboardAgain) {
    struct Case {
        const char* name;
        std::optional<std::string> lost;
        int pushes;
    } cases[] = {
        {"unchanged, the clipboard goes once", std::nullopt, 1},
        {"the PC was lost meanwhile", "pc1", 2},
        {"another PC was lost", "pc2", 1},
    };
    for (const Case& c : cases) {
        Parts p;
        ASSERT_NE(nullptr, p.pb);
        p.pb->setText("hello");
        p.handOver->handOff("mac/a", "pc1/x");
        ASSERT_TRUE(test::until([&] { return p.pushes("pc1", "hello") == 1; }, 3000)) << c.name;
        if (c.lost) {
            emit p.link->pcLost(*c.lost);
        }
        p.handOver->handOff("mac/a", "pc1/x");
        test::until([&] { return p.pushes("pc1", "hello") == 2; }, 300);
        EXPECT_EQ(c.pushes, p.pushes("pc1", "hello")) << c.name;
    }
}

} // namespace
} // namespace helm
