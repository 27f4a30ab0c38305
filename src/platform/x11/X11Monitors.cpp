/*
 * Reads the X screen's active RandR monitors and turns them into display records in one fixed
 * order. monitors() gathers the raw list. sortPrimaryFirst() picks the primary, moves it to the
 * front and orders the rest by x, then y. listMonitors() then numbers the records and shifts every
 * frame so the primary's corner is (0, 0). primaryOrigin() makes the same pick without the
 * per-monitor round trips, and KeptOrigin keeps its answer on a connection, reading it again after
 * a RandR notice, after a second, or when asked afresh.
 */
#include "platform/x11/X11Monitors.h"

#include "platform/Edid.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <memory>

namespace helm {

namespace {

// The server's primary flag is kept apart from the record, because the sort decides which record
// ends up primary.
struct Monitor {
    DisplayInfo info;
    bool marked = false; // marked primary by the server
};

std::vector<std::uint8_t> edidOf(Display* dpy, RROutput output) {
    // With only_if_exists set, None comes back when the server has never made this atom, so no
    // output can carry the property.
    Atom edid = XInternAtom(dpy, RR_PROPERTY_RANDR_EDID, True);
    if (edid == None) {
        return {};
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // 256 longs: a base block and its extensions fit.
    if (XRRGetOutputProperty(dpy, output, edid, 0, 256, False, False, AnyPropertyType, &type,
                             &format, &count, &after, &data) != Success) {
        return {};
    }
    std::vector<std::uint8_t> out;
    // Only 8-bit data is copied, and for that format count is a byte count.
    if (data != nullptr && format == 8) {
        out.assign(data, data + count);
    }
    // The property data is freed whatever its format.
    if (data != nullptr) {
        XFree(data);
    }
    return out;
}

std::string atomName(Display* dpy, Atom atom) {
    if (atom == None) {
        return {};
    }
    char* text = XGetAtomName(dpy, atom);
    std::string out = text != nullptr ? text : "";
    if (text != nullptr) {
        XFree(text);
    }
    return out;
}

// The monitors in list order, frames still in root coordinates; keys, names and sizes only
// when identify is set, as they cost a round trip per monitor.
std::vector<Monitor> monitors(Display* dpy, bool identify) {
    // A null display or a failed monitor query gives an empty list, which the callers treat as no
    // monitors.
    std::vector<Monitor> out;
    if (dpy == nullptr) {
        return out;
    }
    Window root = DefaultRootWindow(dpy);
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(dpy, root, True, &count);
    if (list == nullptr) {
        return out;
    }
    // The screen resources are fetched once for all monitors, and only when identifying, since
    // only the millimetre fallback below uses them.
    XRRScreenResources* resources = identify ? XRRGetScreenResourcesCurrent(dpy, root) : nullptr;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = list[i];
        Monitor mon;
        DisplayInfo& d = mon.info;
        d.x = m.x;
        d.y = m.y;
        d.w = m.width;
        d.h = m.height;
        d.mmW = m.mwidth;
        d.mmH = m.mheight;
        d.name = identify ? atomName(dpy, m.name) : std::string();
        // The key stays unknown unless the first output's EDID can be read.
        d.key = Edid::unknownKey;
        mon.marked = m.primary != 0;
        if (identify && m.noutput > 0 && m.outputs != nullptr) {
            const RROutput first = m.outputs[0];
            // An EDID name replaces the RandR monitor name; without one the atom's name stays.
            if (std::optional<Edid> edid = Edid::read(edidOf(dpy, first))) {
                d.key = edid->key;
                if (edid->name) {
                    d.name = *edid->name;
                }
            }
            // The physical size falls back to the first output's figures when the monitor reports
            // zero or less.
            if ((d.mmW <= 0 || d.mmH <= 0) && resources != nullptr) {
                if (XRROutputInfo* info = XRRGetOutputInfo(dpy, resources, first)) {
                    d.mmW = double(info->mm_width);
                    d.mmH = double(info->mm_height);
                    XRRFreeOutputInfo(info);
                }
            }
        }
        out.push_back(std::move(mon));
    }
    // The resources are freed only after the loop, because each XRRGetOutputInfo call above reads
    // from them.
    if (resources != nullptr) {
        XRRFreeScreenResources(resources);
    }
    XRRFreeMonitors(list);
    return out;
}

// Puts the primary first and the rest by x, then y.
void sortPrimaryFirst(std::vector<Monitor>& list) {
    // The primary is the one the server marks; else the one holding the root point (0, 0); else
    // the first in the list.
    auto primary =
        std::find_if(list.begin(), list.end(), [](const Monitor& m) { return m.marked; });
    if (primary == list.end()) {
        primary = std::find_if(list.begin(), list.end(), [](const Monitor& m) {
            // For example, a monitor at x = -1920 with w = 1920 ends at 0 and does not hold the
            // point, while one at x = 0 with w = 1920 does.
            return m.info.x <= 0 && m.info.x + m.info.w > 0 && m.info.y <= 0 &&
                   m.info.y + m.info.h > 0;
        });
    }
    if (primary == list.end() && !list.empty()) {
        primary = list.begin();
    }
    if (primary != list.end()) {
        // The rotate moves the primary to the front and leaves the others in their order, so the
        // stable sort keeps list order for monitors with equal x and y.
        std::rotate(list.begin(), primary, primary + 1);
        std::stable_sort(list.begin() + 1, list.end(), [](const Monitor& a, const Monitor& b) {
            return a.info.x != b.info.x ? a.info.x < b.info.x : a.info.y < b.info.y;
        });
    }
}

} // namespace

std::vector<DisplayInfo> listMonitors(Display* dpy) {
    std::vector<Monitor> list = monitors(dpy, true);
    sortPrimaryFirst(list);
    std::vector<DisplayInfo> out;
    if (list.empty()) {
        return out;
    }
    // The shift is taken after the sort. For example, a primary at (1920, 0) and another monitor
    // at (0, 0) become (0, 0) with index 0 and (-1920, 0) with index 1.
    const double ox = list.front().info.x;
    const double oy = list.front().info.y;
    for (std::size_t i = 0; i < list.size(); ++i) {
        DisplayInfo d = std::move(list[i].info);
        d.index = int(i);
        d.primary = i == 0;
        d.x -= ox;
        d.y -= oy;
        out.push_back(std::move(d));
    }
    return out;
}

RootOrigin primaryOrigin(Display* dpy) {
    std::vector<Monitor> list = monitors(dpy, false);
    sortPrimaryFirst(list);
    if (list.empty()) {
        // Without monitors the origin is (0, 0).
        return {};
    }
    return {int(list.front().info.x), int(list.front().info.y)};
}

KeptOrigin::KeptOrigin(Display* dpy) : dpy_(dpy) {
    int errors = 0;
    // Without RandR, randrEvents_ stays -1, so get reads again only by age or when asked afresh.
    if (dpy_ != nullptr && XRRQueryExtension(dpy_, &randrEvents_, &errors)) {
        XRRSelectInput(dpy_, DefaultRootWindow(dpy_),
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask |
                           RROutputChangeNotifyMask);
    } else {
        randrEvents_ = -1;
    }
}

RootOrigin KeptOrigin::get(bool afresh) {
    if (dpy_ == nullptr) {
        return {};
    }
    // The server's notices, read without waiting for anything.
    while (XPending(dpy_) > 0) {
        XEvent e;
        XNextEvent(dpy_, &e);
        if (randrEvents_ >= 0 && e.type == randrEvents_ + RRScreenChangeNotify) {
            // Lets Xlib bring its own record of the screen up to date from the notice.
            XRRUpdateConfiguration(&e);
            stale_ = true;
        } else if (randrEvents_ >= 0 && e.type == randrEvents_ + RRNotify) {
            stale_ = true;
        }
    }
    const auto now = std::chrono::steady_clock::now();
    // readAt_ starts at the clock's epoch, and stale_ starts true, so the first call always reads.
    if (stale_ || afresh || now - readAt_ >= std::chrono::seconds(1)) {
        origin_ = primaryOrigin(dpy_);
        readAt_ = now;
        stale_ = false;
    }
    return origin_;
}

} // namespace helm
