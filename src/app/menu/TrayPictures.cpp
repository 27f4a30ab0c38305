#include "app/menu/TrayPictures.h"

#include <QPixmap>

namespace helm {

TrayPictures::TrayPictures(std::function<QList<QImage>(const Look&)> draw)
    : draw_(std::move(draw)) {}

TrayPictures::~TrayPictures() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Set under the lock, so the waiting thread sees it when it wakes; a drawing already under
        // way finishes before join returns.
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TrayPictures::prepare(const std::vector<Look>& looks) {
    // Finished drawings are taken in first, so looks already drawn are not queued again.
    collect();
    wanted_.clear();
    std::deque<Look> todo;
    for (const Look& look : looks) {
        // A look listed twice is queued only once, and the given order is kept.
        if (wanted_.insert(key(look)).second && !kept_.contains(key(look))) {
            todo.push_back(look);
        }
    }
    std::erase_if(kept_, [this](const auto& kept) {
        return !wanted_.contains(kept.first) && kept.first != last_;
    });
    const bool any = !todo.empty();
    {
        std::lock_guard<std::mutex> hold(lock_);
        todo_ = std::move(todo);
    }
    if (any && !thread_.joinable()) {
        thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

bool TrayPictures::drawing() const {
    std::lock_guard<std::mutex> hold(lock_);
    return !todo_.empty() || busy_ > 0 || !done_.empty();
}

void TrayPictures::run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        wake_.wait(hold, [this] { return stop_ || !todo_.empty(); });
        if (stop_) {
            return;
        }
        const Look look = todo_.front();
        todo_.pop_front();
        ++busy_;
        hold.unlock();
        QList<QImage> sizes = draw_(look);
        hold.lock();
        --busy_;
        done_.emplace_back(look, std::move(sizes));
        // told_ lets only one collect be queued until collect runs and clears it.
        if (!told_) {
            told_ = true;
            QMetaObject::invokeMethod(
                &context_, [this] { collect(); }, Qt::QueuedConnection);
        }
    }
}

void TrayPictures::collect() {
    std::vector<std::pair<Look, QList<QImage>>> done;
    {
        std::lock_guard<std::mutex> hold(lock_);
        done.swap(done_);
        told_ = false;
    }
    for (auto& [look, sizes] : done) {
        // A look let go while it was drawn is not kept.
        if (wanted_.contains(key(look)) && !kept_.contains(key(look))) {
            keep(look, std::move(sizes));
        }
    }
}

void TrayPictures::keep(const Look& look, QList<QImage> sizes) {
    Pictures p;
    for (const QImage& size : sizes) {
        p.icon.addPixmap(QPixmap::fromImage(size));
    }
    p.sizes = std::move(sizes);
    kept_[key(look)] = std::move(p);
}

const TrayPictures::Pictures& TrayPictures::operator()(const Look& look) {
    const Key k = key(look);
    if (!kept_.contains(k)) {
        collect();
    }
    if (!kept_.contains(k)) {
        // A look nobody foresaw: drawn now, and kept while it shows.
        ++drawnHere_;
        std::erase_if(kept_, [this](const auto& kept) {
            return !wanted_.contains(kept.first) && kept.first != last_;
        });
        // The stale looks are dropped before this one is kept, so it is never dropped itself.
        keep(look, draw_(look));
    }
    last_ = k;
    return kept_.at(k);
}

} // namespace helm
