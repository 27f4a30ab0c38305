/*
 * Sends each hub log line, by its source, to one of three sinks that share a single write
 * function: a repeat filter of its own per PC, the hub's filter, or a noise summary. filterFor
 * makes PC filters lazily under the mutex. flush and finish first copy the list of filters under
 * the lock, then drive each one, then the noise summary.
 */
#include "app/HubLog.h"

#include <utility>
#include <vector>

namespace helm {

// write_ is declared before hub_ and noise_, so it is already built when they take it.
HubLog::HubLog(Write write) : write_(std::move(write)), hub_(write_), noise_(write_) {}

void HubLog::operator()(LogSource from, const std::string& pc, const std::string& line,
                        Clock::time_point now) {
    switch (from) {
    case LogSource::noise:
        noise_(line, now);
        return;
    case LogSource::event:
        filterFor(pc).always(line, now);
        return;
    case LogSource::pc:
        filterFor(pc)(line, now);
        return;
    case LogSource::parse:
        // Bad lines can be made to differ without end: each PC's are one kind.
        filterFor(pc).oneKind("parse", line, now);
        return;
    case LogSource::hub:
        hub_(line, now);
        return;
    }
}

RepeatFilter& HubLog::filterFor(const std::string& pc) {
    std::lock_guard lock(mutex_);
    // Lines with no PC name share the hub's filter.
    if (pc.empty()) {
        return hub_;
    }
    if (auto it = pcs_.find(pc); it != pcs_.end()) {
        return *it->second;
    }
    // With 64 PCs already filtered, the lines of a 65th PC go to the hub's filter.
    if (pcs_.size() >= maxPCs) {
        return hub_;
    }
    auto filter = std::make_unique<RepeatFilter>(write_, std::chrono::seconds(1), LogBudget(pc));
    return *pcs_.emplace(pc, std::move(filter)).first->second;
}

std::vector<RepeatFilter*> HubLog::filters() {
    std::vector<RepeatFilter*> all{&hub_};
    // The filters are driven after this lock is released.
    std::lock_guard lock(mutex_);
    for (const auto& [pc, filter] : pcs_) {
        all.push_back(filter.get());
    }
    return all;
}

void HubLog::flush(Clock::time_point now) {
    for (RepeatFilter* f : filters()) {
        f->flush(now);
    }
    noise_.flush(now);
}

void HubLog::finish() {
    for (RepeatFilter* f : filters()) {
        f->finish();
    }
    noise_.finish();
}

} // namespace helm
