#include "platform/x11/X11DisplaySource.h"

#include "platform/x11/X11Monitors.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <utility>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace helm {

X11DisplaySource::X11DisplaySource(const std::string& display)
    : dpy_(XOpenDisplay(display.empty() ? nullptr : display.c_str())) {
    if (dpy_ == nullptr) {
        return;
    }
    int errorBase = 0;
    if (!XRRQueryExtension(dpy_, &eventBase_, &errorBase)) {
        return;
    }
    randr_ = true;
    XRRSelectInput(dpy_, DefaultRootWindow(dpy_),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask |
                       RROutputPropertyNotifyMask);
    XFlush(dpy_);
    if (QCoreApplication::instance() == nullptr) {
        return; // no event loop to wake: the owner calls pump
    }
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(dpy_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { pump(); });
}

X11DisplaySource::~X11DisplaySource() {
    notifier_.reset();
    if (dpy_ != nullptr) {
        XCloseDisplay(dpy_);
    }
}

// The list is kept for a second at most: a pointer move at the outer edge and every jump ask
// for it, and reading it takes several round trips to the server. A RandR notice drops it at
// once; monitors set by hand (RRSetMonitor) announce nothing, so the age limit brings those in.
// Notices already on the connection are read first, so a change the event loop has not seen yet
// is not missed; they are reported from the event loop as usual.
std::vector<DisplayInfo> X11DisplaySource::displays() {
    if (dpy_ != nullptr && XPending(dpy_) > 0 && readNotices()) {
        kept_.reset();
        unreported_ = true;
        if (notifier_) {
            QTimer::singleShot(0, notifier_.get(), [this] { pump(); });
        }
    }
    const auto now = std::chrono::steady_clock::now();
    if (kept_ && now - keptAt_ < keepFor) {
        return *kept_;
    }
    std::vector<DisplayInfo> list = listMonitors(dpy_);
    if (randr_) {
        kept_ = list; // without RandR no notice would say when it changed
        keptAt_ = now;
    }
    // Xlib may have read notices off the socket while it waited for these replies; the socket
    // will not wake us for them.
    pumpLater();
    return list;
}

void X11DisplaySource::pump() {
    if (dpy_ == nullptr) {
        return;
    }
    const bool changed = readNotices();
    if (std::exchange(unreported_, false) || changed) {
        kept_.reset();
        if (onChange) {
            onChange();
        }
    }
}

bool X11DisplaySource::readNotices() {
    bool changed = false;
    while (XPending(dpy_) > 0) {
        XEvent e;
        XNextEvent(dpy_, &e);
        if (e.type == eventBase_ + RRScreenChangeNotify) {
            XRRUpdateConfiguration(&e);
            changed = true;
        } else if (e.type == eventBase_ + RRNotify) {
            changed = true;
        }
    }
    return changed;
}

void X11DisplaySource::pumpLater() {
    if (dpy_ != nullptr && notifier_ && XQLength(dpy_) > 0) {
        QTimer::singleShot(0, notifier_.get(), [this] { pump(); });
    }
}

} // namespace helm
