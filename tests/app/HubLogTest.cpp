#include "app/HubLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace helm;

// A paired PC sending lines that all differ, 200 a second for 30 s, as a hostile PC could: what
// the log gains from it stays under 2 KB a second, and neither its own link's comings and goings
// nor another PC's lines are left out for it. Lines that would not parse are one kind, which
// leaves the PC's share of the log unspent; other lines spend it, once.
TEST(HubLog, AFloodOfDifferingLinesFromOnePCKeepsToItsShareOfTheLog) {
    struct Case {
        const char* what;
        LogSource from;
        std::function<std::string(int)> line;
        bool spent;
    };
    const Case cases[] = {
        {"bad JSON of 256 shapes", LogSource::parse,
         [](int i) {
             return "pc1: display list ignored: malformed JSON: syntax error while parsing "
                    "object key - invalid literal; last read: '{\"k" +
                    std::to_string(i % 256) + "'";
         },
         false},
        {"256 oversize lengths", LogSource::parse,
         [](int i) {
             return "pc1: display list ignored: " + std::to_string(65'537 + i % 256) +
                    " bytes, at most 65536 are taken";
         },
         false},
        {"lines its displays cause", LogSource::pc,
         [](int i) {
             return "pc1: display " + std::to_string(i) +
                    " (Dell U2720Q) left out: its size can't be used (0 × 0 points)";
         },
         true},
    };
    using Clock = HubLog::Clock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t bytes = 0;
        std::vector<std::string> out;
        HubLog log([&](const std::string& l) {
            bytes += l.size() + 27; // with the date and the line break
            out.push_back(l);
        });
        Clock::time_point now{};
        for (int i = 0; i < 30 * 200; ++i) {
            now = Clock::time_point(std::chrono::milliseconds(i * 5));
            log(c.from, "pc1", c.line(i), now);
            if (i % 20 == 0)
                log.flush(now);
        }
        EXPECT_LT(bytes / 30, 2048u);
        EXPECT_EQ(std::count(out.begin(), out.end(),
                             "log: pc1 used its 20 KB of log for this minute, its lines are held "
                             "back"),
                  c.spent ? 1 : 0);
        log(LogSource::event, "pc1", "agent pc1 lost: closed", now);
        log(LogSource::pc, "pc2", "pc2 has 1 monitor(s)", now);
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out[out.size() - 2], "agent pc1 lost: closed");
        EXPECT_EQ(out.back(), "pc2 has 1 monitor(s)");
    }
}
