/*
 * Reads the pointer and posts XTest pointer moves on a connection opened by the first call. Points
 * are shifted by the primary's root origin, which a KeptOrigin keeps on that same connection.
 */
#include "platform/x11/X11PointerPoster.h"

#include "platform/x11/PostedEvents.h"
#include "platform/x11/X11Monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cmath>

namespace helm {

X11PointerPoster::X11PointerPoster(std::string display) : name_(std::move(display)) {}

X11PointerPoster::~X11PointerPoster() {
    if (dpy_ != nullptr) {
        XCloseDisplay(dpy_);
    }
}

bool X11PointerPoster::open() {
    // Opening is tried once only: after a failure every later call returns at once.
    if (!tried_) {
        tried_ = true;
        dpy_ = XOpenDisplay(name_.empty() ? nullptr : name_.c_str());
        int event = 0, error = 0, major = 0, minor = 0;
        xtest_ = dpy_ != nullptr && XTestQueryExtension(dpy_, &event, &error, &major, &minor);
        // The KeptOrigin is made even without a connection, but location and moveTo reach it only
        // once open() succeeded.
        origin_ = std::make_unique<KeptOrigin>(dpy_);
    }
    return dpy_ != nullptr;
}

std::optional<Pointer::Point> X11PointerPoster::location() {
    if (!open()) {
        return std::nullopt;
    }
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(dpy_, DefaultRootWindow(dpy_), &root, &child, &rx, &ry, &wx, &wy, &mask)) {
        return std::nullopt;
    }
    // This is the kept corner, so it may be up to a second old when no RandR notice arrived.
    const RootOrigin o = origin_->get();
    return Pointer::Point{double(rx - o.x), double(ry - o.y)};
}

void X11PointerPoster::moveTo(Pointer::Point to) {
    // Non-finite values and values beyond 1e6 are dropped before lround and the int conversion.
    if (!open() || !xtest_ || !std::isfinite(to.x) || !std::isfinite(to.y) ||
        std::fabs(to.x) > 1e6 || std::fabs(to.y) > 1e6) {
        return;
    }
    const RootOrigin o = origin_->get();
    // The move is recorded in PostedEvents before it is sent.
    PostedEvents::shared().add(PostedEvents::Kind::motion, 0, false, PostedEvents::Clock::now());
    XTestFakeMotionEvent(dpy_, -1, int(std::lround(to.x + o.x)), int(std::lround(to.y + o.y)),
                         CurrentTime);
    // XFlush sends the request without waiting for any reply.
    XFlush(dpy_);
}

} // namespace helm
