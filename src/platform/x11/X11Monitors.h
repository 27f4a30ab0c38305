#pragma once

#include "desk/DisplayInfo.h"

#include <chrono>
#include <vector>

struct _XDisplay;

namespace helm {

// The X screen's active RandR monitors as display records, in the one order every display
// index refers to: the primary first (when none is marked, the one holding the root origin),
// the rest by x, then y. Frames are root coordinates shifted so that the primary's top-left is
// (0, 0); keys and names come from the EDID of each monitor's first output.
std::vector<DisplayInfo> listMonitors(_XDisplay* dpy);

// The primary monitor's top-left corner in root coordinates: where the shared frame starts.
struct RootOrigin {
    int x = 0;
    int y = 0;
};
RootOrigin primaryOrigin(_XDisplay* dpy);

// The primary's corner on a connection of its own, kept between RandR's notices and for a
// second at most (monitors set by hand announce nothing): what moves the pointer many times a
// second takes it without a round trip. It reads every event waiting on the connection.
class KeptOrigin {
public:
    // Asks for RandR's notices on the connection's root window.
    explicit KeptOrigin(_XDisplay* dpy);
    // The corner, read again when a notice came, when it is a second old, or when afresh.
    RootOrigin get(bool afresh = false);

private:
    _XDisplay* dpy_;
    int randrEvents_ = -1; // RandR's first event number, -1 without it
    bool stale_ = true;
    std::chrono::steady_clock::time_point readAt_;
    RootOrigin origin_;
};

} // namespace helm
