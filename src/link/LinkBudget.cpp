/*
 * Keeps, per PC, a count of the bytes waiting to be sent and holds it under `limit`. Each share's
 * bytes are counted in when it is made or resized and taken out when it is destroyed, all under
 * the budget's one mutex. `newClip` marks earlier clips that have not started as replaced and
 * zeroes their bytes; `start` moves a clip from `clips_` to `going_`, after which nothing replaces
 * it. A newest clip that fits only once the going clips leave becomes the PC's single waiter, and
 * `fits` gives it its bytes whenever a share shrinks or goes.
 */
#include "link/LinkBudget.h"

#include <utility>

namespace helm {

// A nonzero clip starts out waiting; 0 makes a plain line. The constructor counts nothing: `take`
// and `count` have already added the bytes.
LinkBudget::Share::Share(std::shared_ptr<LinkBudget> budget, std::string pc, std::uint64_t bytes,
                         std::uint64_t clip)
    : budget_(std::move(budget)), pc_(std::move(pc)), clip_(clip), bytes_(bytes),
      state_(clip ? State::waiting : State::line) {}

// A waiter is told, and its share let go, after the mutex: each is declared before the lock.
LinkBudget::Share::~Share() {
    const std::shared_ptr<LinkBudget> budget = budget_.lock();
    if (!budget)
        return; // going with the budget, which counts nothing any more
    Waiter woken;
    {
        std::lock_guard lock(budget->mutex_);
        // Drops this share from `clips_` and `going_` so neither list keeps its pointer. A
        // replaced share holds 0 bytes, so the subtraction after it changes nothing.
        budget->forgetClip(this);
        budget->add(pc_, -static_cast<std::int64_t>(bytes_));
        woken = budget->fits(pc_);
    }
    if (woken.room)
        woken.room(true);
}

void LinkBudget::Share::resize(std::uint64_t bytes) {
    const std::shared_ptr<LinkBudget> budget = budget_.lock();
    if (!budget)
        return;
    Waiter woken;
    {
        std::lock_guard lock(budget->mutex_);
        if (state_ == State::replaced)
            return;
        // Not checked against the limit: a share of 900 resized to 1200 adds 300 whatever the
        // total.
        budget->add(pc_, static_cast<std::int64_t>(bytes) - static_cast<std::int64_t>(bytes_));
        bytes_ = bytes;
        woken = budget->fits(pc_);
    }
    if (woken.room)
        woken.room(true);
}

bool LinkBudget::Share::reserve(std::uint64_t bytes) {
    const std::shared_ptr<LinkBudget> budget = budget_.lock();
    if (!budget)
        return false;
    std::lock_guard lock(budget->mutex_);
    if (state_ == State::replaced)
        return false;
    // Everything else waiting for the PC. With limit 1000 and 700 used, 200 of it this share's:
    // others is 500, so reserve(400) fits at 900, while reserve(600) is refused and the share
    // keeps its 200.
    const std::uint64_t others = budget->used(pc_) - bytes_;
    if (others + bytes > budget->limit)
        return false;
    budget->add(pc_, static_cast<std::int64_t>(bytes) - static_cast<std::int64_t>(bytes_));
    bytes_ = bytes;
    return true;
}

LinkBudget::Share::Fit LinkBudget::Share::reserveOrWait(std::uint64_t bytes,
                                                        std::uint64_t meanwhile,
                                                        std::function<void(bool)> room) {
    const std::shared_ptr<LinkBudget> budget = budget_.lock();
    if (!budget)
        return Fit::refused;
    Waiter before; // let go after the mutex
    std::lock_guard lock(budget->mutex_);
    if (state_ == State::replaced)
        return Fit::refused;
    const std::uint64_t others = budget->used(pc_) - bytes_;
    if (others + bytes <= budget->limit) {
        budget->add(pc_, static_cast<std::int64_t>(bytes) - static_cast<std::int64_t>(bytes_));
        bytes_ = bytes;
        return Fit::held;
    }
    // Bytes of this PC's clips that have already started going out, which will leave by
    // themselves.
    std::uint64_t going = 0;
    if (auto it = budget->going_.find(pc_); it != budget->going_.end()) {
        for (const Share* s : it->second)
            going += s->bytes_;
    }
    // With limit 1000, others 800 of which 600 are going, and bytes 700: 800+700 does not fit now,
    // 800−600+700=900 fits later, and meanwhile 100 gives 900 now, so the clip waits holding 100.
    if (state_ != State::waiting || others - going + bytes > budget->limit ||
        others + meanwhile > budget->limit)
        return Fit::refused;
    budget->add(pc_, static_cast<std::int64_t>(meanwhile) - static_cast<std::int64_t>(bytes_));
    bytes_ = meanwhile;
    // Any earlier waiter for the PC is pushed out. `before` was declared before the lock, so that
    // waiter and its share are destroyed only after the mutex is released.
    before =
        std::exchange(budget->waiters_[pc_], Waiter{shared_from_this(), bytes, std::move(room)});
    return Fit::waits;
}

bool LinkBudget::Share::replaced() const {
    const std::shared_ptr<LinkBudget> budget = budget_.lock();
    if (!budget)
        return false;
    std::lock_guard lock(budget->mutex_);
    return state_ == State::replaced;
}

bool LinkBudget::Share::start() {
    const std::shared_ptr<LinkBudget> budget = budget_.lock();
    if (!budget)
        return true;
    std::lock_guard lock(budget->mutex_);
    if (state_ == State::replaced)
        return false;
    // Only a waiting clip changes lists; a plain line or an already started clip stays as it is.
    if (state_ == State::waiting) {
        budget->forgetClip(this);
        budget->going_[pc_].push_back(this);
        state_ = State::started;
    }
    return true;
}

LinkBudget::LinkBudget(std::uint64_t limit) : limit(limit) {}

LinkBudget::Hold LinkBudget::take(const std::string& pc, std::uint64_t bytes,
                                  std::uint64_t besides) {
    {
        std::lock_guard lock(mutex_);
        const std::uint64_t now = used(pc);
        // With 300 used, besides 200, bytes 600 and limit 1000, the total would be 1100, so
        // nothing is taken.
        if (now + besides + bytes > limit)
            return nullptr;
        waiting_[pc] = now + bytes;
    }
    return std::make_shared<Share>(shared_from_this(), pc, bytes);
}

LinkBudget::Hold LinkBudget::count(const std::string& pc, std::uint64_t bytes) {
    {
        std::lock_guard lock(mutex_);
        add(pc, static_cast<std::int64_t>(bytes));
    }
    return std::make_shared<Share>(shared_from_this(), pc, bytes);
}

LinkBudget::NewClip LinkBudget::newClip(const std::string& pc, std::uint64_t clip) {
    // Made before the lock. It starts with 0 bytes, so building it touches no count.
    NewClip out{std::make_shared<Share>(shared_from_this(), pc, 0, clip), {}};
    Waiter waited; // told after the mutex
    {
        std::lock_guard lock(mutex_);
        std::vector<Share*>& waiting = clips_[pc];
        // Every earlier unstarted clip loses its bytes at once. Its holder learns of this through
        // `replaced`, `reserve` or its waiter's `room(false)`.
        for (Share* old : waiting) {
            add(pc, -static_cast<std::int64_t>(old->bytes_));
            old->bytes_ = 0;
            old->state_ = Share::State::replaced;
            out.replaced.push_back(old->clip_);
        }
        waiting.assign(1, out.share.get());
        if (auto w = waiters_.find(pc); w != waiters_.end()) {
            waited = std::move(w->second);
            waiters_.erase(w);
        }
    }
    if (waited.room)
        waited.room(false);
    return out;
}

std::uint64_t LinkBudget::waiting(const std::string& pc) const {
    std::lock_guard lock(mutex_);
    return used(pc);
}

std::uint64_t LinkBudget::used(const std::string& pc) const {
    auto it = waiting_.find(pc);
    return it == waiting_.end() ? 0 : it->second;
}

void LinkBudget::add(const std::string& pc, std::int64_t delta) {
    std::uint64_t& now = waiting_[pc];
    // Clamped at zero: 100 with a delta of −150 gives 0. Entries that reach zero are erased, so
    // `used` finds only PCs that hold something.
    now = delta < 0 && static_cast<std::uint64_t>(-delta) > now
              ? 0
              : now + static_cast<std::uint64_t>(delta);
    if (now == 0)
        waiting_.erase(pc);
}

void LinkBudget::forgetClip(Share* share) {
    for (auto* lists : {&clips_, &going_}) {
        auto it = lists->find(share->pc_);
        if (it == lists->end())
            continue;
        std::erase(it->second, share);
        if (it->second.empty())
            lists->erase(it);
    }
}

LinkBudget::Waiter LinkBudget::fits(const std::string& pc) {
    auto w = waiters_.find(pc);
    if (w == waiters_.end())
        return {};
    Share& share = *w->second.share;
    // The waiter's own `meanwhile` bytes are left out, since they are about to be swapped for the
    // full amount.
    const std::uint64_t others = used(pc) - share.bytes_;
    if (others + w->second.bytes > limit)
        return {};
    add(pc, static_cast<std::int64_t>(w->second.bytes) - static_cast<std::int64_t>(share.bytes_));
    share.bytes_ = w->second.bytes;
    Waiter out = std::move(w->second);
    waiters_.erase(w);
    return out;
}

} // namespace helm
