#pragma once

#include "platform/StatusItem.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace helm {

// The tray icon of each look at every size a tray may ask for. Drawing a look's sizes takes
// longer than a frame, and a focus change shows its new look on the main thread: the looks the
// desk can reach are drawn ahead on a thread of their own (painting into images is safe off the
// main thread), and no look is drawn twice while it stays reachable.
class TrayPictures {
public:
    using Look = StatusItem::Look;
    struct Pictures {
        QIcon icon;
        QList<QImage> sizes;
    };
    // draw gives a look's sizes; it is called on the drawing thread and on the main one.
    explicit TrayPictures(std::function<QList<QImage>(const Look&)> draw);
    ~TrayPictures();
    TrayPictures(const TrayPictures&) = delete;
    TrayPictures& operator=(const TrayPictures&) = delete;

    // The looks that may be shown next, drawn ahead in this order; kept looks not among them
    // are let go, but for the one shown last.
    void prepare(const std::vector<Look>& looks);
    // The look's pictures, drawn here and now when the thread has not drawn them yet.
    const Pictures& operator()(const Look& look);

    // Looks still to be drawn ahead.
    bool drawing() const;
    // Looks the main thread had to draw itself.
    int drawnHere() const { return drawnHere_; }

private:
    using Key = std::tuple<StatusItem::Symbol, StatusItem::Tint, std::string>;
    static Key key(const Look& look) { return {look.symbol, look.tint, look.title}; }
    void run();
    // Takes in what the thread has drawn.
    void collect();
    void keep(const Look& look, QList<QImage> sizes);

    std::function<QList<QImage>(const Look&)> draw_;
    std::map<Key, Pictures> kept_;
    std::set<Key> wanted_;
    Key last_;
    int drawnHere_ = 0;

    // Shared with the drawing thread.
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<Look> todo_;
    std::vector<std::pair<Look, QList<QImage>>> done_;
    int busy_ = 0; // looks the thread took and has not handed back
    bool told_ = false;
    bool stop_ = false;
    QObject context_; // the main thread's: the thread's hand-overs are queued on it
    std::thread thread_;
};

} // namespace helm
