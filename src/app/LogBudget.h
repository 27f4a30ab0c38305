#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace helm {

// One PC's share of the log, in bytes per minute. A paired PC can send lines that all differ,
// which no repeat filter folds: once its share is spent, one line says so and its further lines
// are only counted; when the minute is over, one line says how many were held back. A plain
// record: the caller locks and gives the time.
class LogBudget {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t perMinute = 20'000;
    static constexpr Clock::duration window = std::chrono::minutes(1);

    explicit LogBudget(std::string who, std::size_t bytes = perMinute);

    // Adds line to out while the share lasts; a line that must not be left out (a PC's link
    // coming or going) is added all the same, and counts.
    void pass(std::string line, Clock::time_point now, std::vector<std::string>& out,
              bool always = false);
    // Ends a minute that is over, or the current one when all is set (at quit).
    void expire(Clock::time_point now, std::vector<std::string>& out, bool all = false);

private:
    const std::string who_;
    const std::size_t bytes_;
    bool open_ = false; // a minute is being counted
    Clock::time_point start_{};
    std::size_t spent_ = 0;
    long long held_ = 0;
};

} // namespace helm
