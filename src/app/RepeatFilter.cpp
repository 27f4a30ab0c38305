/*
 * Every entry point funnels into take, which runs under mutex_ through writeOutside and gathers
 * the lines to write into a vector passed to write_. take first lets expire close any windows that
 * are over, then counts a copy of a key already followed, admits a new key within the bounds, or
 * only counts it as left out. expire is where held counts and the left-out tally become lines, and
 * put sends each line through the budget when there is one.
 */
#include "app/RepeatFilter.h"

#include "app/LinesOutside.h"

#include <utility>
#include <vector>

namespace helm {

RepeatFilter::RepeatFilter(Write write, Clock::duration window, std::optional<LogBudget> budget)
    : write_(std::move(write)), window_(window), budget_(std::move(budget)) {}

void RepeatFilter::operator()(const std::string& line, Clock::time_point now) {
    take(line, line, now, true);
}

void RepeatFilter::oneKind(const std::string& kind, const std::string& line,
                           Clock::time_point now) {
    // Apart from every line that could be written: a kind is no line.
    take('\x01' + kind, line, now, true, true);
}

void RepeatFilter::always(const std::string& line, Clock::time_point now) {
    take(line, line, now, false);
}

void RepeatFilter::take(const std::string& key, const std::string& line, Clock::time_point now,
                        bool bounded, bool folded) {
    writeOutside(mutex_, write_, [&](std::vector<std::string>& out) {
        expire(now, out);
        if (auto it = seen_.find(key); it != seen_.end()) {
            ++it->second.held;
            // A kind keeps its latest line, so the line written at the window's end is the last
            // copy seen, not the first.
            if (folded)
                it->second.last = line;
        } else if (!bounded || (seen_.size() < maxKinds && fresh_ < maxNew)) {
            fresh_ += bounded ? 1 : 0;
            seen_.emplace(key, Seen{now, 0, !bounded, folded, {}});
            put(line, now, out, !bounded);
        } else if (left_++ == 0) {
            leftSince_ = now;
        }
    });
}

void RepeatFilter::put(std::string line, Clock::time_point now, std::vector<std::string>& out,
                       bool always) {
    if (budget_)
        budget_->pass(std::move(line), now, out, always);
    else
        out.push_back(std::move(line));
}

void RepeatFilter::flush(Clock::time_point now) {
    writeOutside(mutex_, write_, [&](std::vector<std::string>& out) { expire(now, out); });
}

void RepeatFilter::finish() {
    writeOutside(mutex_, write_, [&](std::vector<std::string>& out) {
        // With all set, every held count and the left-out tally come out at once, then the
        // budget's own expire with its all flag releases whatever the budget still holds.
        expire(Clock::now(), out, true);
        if (budget_)
            budget_->expire(Clock::now(), out, true);
    });
}

void RepeatFilter::expire(Clock::time_point now, std::vector<std::string>& out, bool all) {
    if (budget_)
        budget_->expire(now, out);
    // The window for fresh_ is not sliding: it restarts at the first expire at or past its end, or
    // always on finish.
    if (all || now - windowStart_ >= window_) {
        windowStart_ = now;
        fresh_ = 0;
    }
    if (left_ > 0 && (all || now - leftSince_ >= window_)) {
        put("log: " + std::to_string(left_) + " more lines left out", now, out);
        left_ = 0;
    }
    for (auto it = seen_.begin(); it != seen_.end();) {
        Seen& s = it->second;
        // Example, with a 1 s window: the line is written at 0 s and three copies arrive by 0.8 s;
        // an expire at 1.0 s writes "line (repeated 3 times)" and restarts written at 1.0 s; if no
        // copy arrives by 2.0 s, the entry is erased.
        if (!all && now - s.written < window_) {
            ++it;
        } else if (s.held > 0) {
            std::string held = s.folded ? std::move(s.last) : it->first;
            if (s.held > 1)
                held += s.folded ? " (and " + std::to_string(s.held - 1) + " more like it)"
                                 : " (repeated " + std::to_string(s.held) + " times)";
            put(std::move(held), now, out, s.always);
            s.last.clear();
            s.written = now;
            s.held = 0;
            ++it;
        } else {
            it = seen_.erase(it);
        }
    }
}

} // namespace helm
