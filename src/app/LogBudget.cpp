/*
 * Keeps one source's log share per minute. pass first closes a minute that is over, then opens a
 * new minute at its first line.
 */
#include "app/LogBudget.h"

#include "app/NumberText.h"

#include <utility>

namespace helm {

LogBudget::LogBudget(std::string who, std::size_t bytes) : who_(std::move(who)), bytes_(bytes) {}

void LogBudget::pass(std::string line, Clock::time_point now, std::vector<std::string>& out,
                     bool always) {
    expire(now, out);
    if (!open_) {
        open_ = true;
        start_ = now;
    }
    const std::size_t size = line.size() + 1; // with its line break
    // Each line costs its length plus one. With 20000 bytes and 19990 spent, a 9-character line
    // fits exactly; a 10-character line is held.
    if (!always && spent_ + size > bytes_) {
        // Only the first held line of a minute adds the notice.
        if (held_++ == 0)
            out.push_back(format("log: %s used its %zu KB of log for this minute, its lines are "
                                 "held back",
                                 who_.c_str(), bytes_ / 1000));
        return;
    }
    spent_ += size;
    out.push_back(std::move(line));
}

void LogBudget::expire(Clock::time_point now, std::vector<std::string>& out, bool all) {
    if (!open_ || (!all && now - start_ < window))
        return;
    // The count is reported only when something was held.
    if (held_ > 0)
        out.push_back(format("log: %lld %s from %s held back in the last minute", held_,
                             held_ == 1 ? "line" : "lines", who_.c_str()));
    open_ = false;
    spent_ = 0;
    held_ = 0;
}

} // namespace helm
