// A hotkey jump's glide as the user sees it: the X pointer watched from another connection
// while the program handles the jump, its tray icon included. Every time is the X server's own
// stamp on the hotkey's press and on each move of the pointer, so a test thread that a busy
// machine lets run late still reads when things happened.
#include "AppFixture.h"
#include "app/menu/TrayStatusItem.h"
#include "overlays/JumpMotion.h"
#include "platform/sim/FakeDisplaySource.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11Pointer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace helm;

namespace {

// What the pointer did, in the server's milliseconds.
struct Watched {
    unsigned long hotkey = 0; // the press of the hotkey's key
    struct Move {
        unsigned long t;
        int x, y;
    };
    std::vector<Move> moves; // every move from the hotkey on
};

// Types Super+Alt+2 and records the key's press and every move of the pointer for 1.5 s after.
Watched hotkeyAndWatch(std::atomic<bool>& done) {
    Watched w;
    Display* dpy = XOpenDisplay(nullptr);
    int xi = 0, event = 0, error = 0;
    if (dpy == nullptr || !XQueryExtension(dpy, "XInputExtension", &xi, &event, &error)) {
        done = true;
        return w;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_Motion);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(dpy, DefaultRootWindow(dpy), &mask, 1);
    const KeyCode two = XKeysymToKeycode(dpy, XK_2);
    for (KeySym k : {XK_Super_L, XK_Alt_L}) {
        XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, k), True, CurrentTime);
    }
    XTestFakeKeyEvent(dpy, two, True, CurrentTime);
    for (KeySym k : {XK_2, XK_Alt_L, XK_Super_L}) {
        XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, k), False, CurrentTime);
    }
    XSync(dpy, False);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < until) {
        while (XPending(dpy) > 0) {
            XEvent e;
            XNextEvent(dpy, &e);
            XGenericEventCookie& c = e.xcookie;
            if (e.type != GenericEvent || c.extension != xi || !XGetEventData(dpy, &c)) {
                continue;
            }
            if (c.evtype == XI_RawKeyPress &&
                static_cast<const XIRawEvent*>(c.data)->detail == int(two)) {
                w.hotkey = static_cast<const XIRawEvent*>(c.data)->time;
            } else if (c.evtype == XI_Motion && w.hotkey != 0) {
                const auto* m = static_cast<const XIDeviceEvent*>(c.data);
                w.moves.push_back(
                    {m->time, int(std::lround(m->root_x)), int(std::lround(m->root_y))});
            }
            XFreeEventData(dpy, &c);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XCloseDisplay(dpy);
    done = true;
    return w;
}

struct AppX11GlideTest : ::testing::Test, test::AppFixture {
    // One hotkey jump from the left display to the right one; what failed, or nothing.
    std::string jumpOnce();
};

std::string AppX11GlideTest::jumpOnce() {
    Display* dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) {
        return "no display";
    }
    Platform p = simPlatform();
    p.input = X11Input::open("", [](const std::string& line) { helm::log(line); });
    p.pointer = std::make_unique<X11Pointer>();
    p.statusItem = std::make_unique<TrayStatusItem>();
    p.displays = std::make_unique<FakeDisplaySource>(
        std::vector<DisplayInfo>{test::display(0, 0, 640, 1024), test::display(1, 640, 640, 1024)});
    defaults.set("onboarded", true);
    auto app = make({"--no-camera"}, std::move(p));
    app->launch(); // the hotkeys, the main timer
    helm::Screen one = test::pcScreen("mac/a", 1);
    helm::Screen two = test::pcScreen("mac/b", 2);
    two.display = 1;
    two.yaw = -30;
    Layout l;
    l.screens = {one, two};
    app->deskKeeper().setLayout(l);
    app->prefs.set(PrefKey::jumpId, "glide");
    XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, 100, 500);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    // Whatever the program does ahead of a jump has its time.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
         std::chrono::steady_clock::now() < until;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    std::atomic<bool> done = false;
    Watched seen;
    std::thread watch([&] { seen = hotkeyAndWatch(done); });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    watch.join();
    if (seen.hotkey == 0 || seen.moves.empty()) {
        return "the pointer never moved";
    }

    const JumpRecipe recipe = *app->jumps().jump();
    std::string dir;
    auto path = [&](double at) {
        return Jumps::position(*recipe.motion, at, {960, 512}, dir, {640, 0, 640, 1024});
    };
    auto at = [](Jumps::Point p, const Watched::Move& m) {
        return std::abs(p.x - m.x) <= 1 && std::abs(p.y - m.y) <= 1;
    };
    // The glide's first step puts the pointer on the start of its path; the side it comes in
    // from is the router's business, and the start says which.
    const std::vector<Watched::Move>& moves = seen.moves;
    for (const char* side : {"L", "R", "U", "D"}) {
        dir = side;
        if (at(path(0), moves[0])) {
            break;
        }
    }
    if (!at(path(0), moves[0])) {
        return "the first move was not the glide's start";
    }
    // From the hotkey to the first step; the longest the pointer stood between two steps (each
    // step is a move, even one to the same place, so a stall shows where the eased start
    // hardly moves); and how far behind its own timetable it fell: each place is matched with
    // the latest point of the path it stands for.
    const double start = double(moves[0].t - seen.hotkey);
    double gap = 0;
    double late = 0;
    double reached = 0;
    for (std::size_t i = 1; i < moves.size() && reached < 1; ++i) {
        gap = std::max(gap, double(moves[i].t - moves[i - 1].t));
        for (double q = std::min(1.0, reached + 0.5); q > reached; q -= 0.001) {
            if (at(path(q), moves[i])) {
                reached = q;
                break;
            }
        }
        late = std::max(late, double(moves[i].t - moves[0].t) - reached * recipe.dur * 1000);
    }
    // The first step must come within 50 ms. Between steps and against the timetable the limit
    // sits well above a healthy frame (about 10 ms) and below what a blocking draw on the way
    // costs (a tray icon drawn in place took over 110 ms), so that a loaded machine's scheduler
    // does not fail the run.
    constexpr double limit = 100;
    std::ostringstream why;
    if (start >= 50) {
        why << "the first step came " << start << " ms after the hotkey; ";
    }
    if (gap >= limit) {
        why << "the pointer stood still for " << gap << " ms mid-glide; ";
    }
    if (late >= limit) {
        why << "the pointer fell behind its glide by " << late << " ms; ";
    }
    if (reached < 1) {
        why << "it did not land; ";
    }
    return why.str();
}

} // namespace

// The 0.6 s glide from the left display to the right one starts within 50 ms of the hotkey and
// keeps to its timetable while the keys follow (the tray icon takes the new screen's number)
// and the arrival effect plays. A busy machine may hold any process up now and then, the X
// server included; a slow path in the program holds up every jump: one of three clean is
// enough.
TEST_F(AppX11GlideTest, AHotkeyJumpsGlideMovesFromItsFirstFrames) {
    std::string failed;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::string why = jumpOnce();
        if (why.empty()) {
            return;
        }
        failed += "\n" + why;
    }
    ADD_FAILURE() << "every jump was slow:" << failed;
}
