// The program's windows under a real window manager (openbox, started here): on a small screen
// with a panel a window opens whole above the panel, title bar included; on two monitors it
// opens on the one under the pointer; one minimized by the window manager comes back. Each test
// wants a server of its own size (see tests/CMakeLists.txt), set up before Qt looks at it.
#include "app/GuideWindow.h"
#include "support/Until.h"

#include <QApplication>
#include <QCursor>
#include <QProcess>
#include <QScreen>

// gtest before Xlib: Xlib's macros (None, Bool) break gtest's templates.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace helm;

namespace {

// The server as a test wants it, set up before Qt looks at it, with openbox managing it.
struct Desk {
    Display* dpy = XOpenDisplay(nullptr);
    QProcess wm;

    // halves: two monitors side by side, each half of the server's screen.
    explicit Desk(bool halves) {
        if (dpy == nullptr) {
            return;
        }
        if (halves) {
            split();
        }
        wm.start("openbox", {});
    }
    ~Desk() {
        if (wm.state() != QProcess::NotRunning) {
            wm.terminate();
            wm.waitForFinished(2000);
        }
        if (dpy != nullptr) {
            XCloseDisplay(dpy);
        }
    }

    Atom atom(const char* name) const { return XInternAtom(dpy, name, False); }
    int width() const { return DisplayWidth(dpy, DefaultScreen(dpy)); }
    int height() const { return DisplayHeight(dpy, DefaultScreen(dpy)); }

    void split() {
        const Window root = DefaultRootWindow(dpy);
        int count = 0;
        XRRMonitorInfo* list = XRRGetMonitors(dpy, root, False, &count);
        for (int half = 0; half < 2; ++half) {
            XRRMonitorInfo m{};
            m.name = atom(half == 0 ? "LEFT" : "RIGHT");
            m.x = half * width() / 2;
            m.width = width() / 2;
            m.height = height();
            if (half == 0 && list != nullptr && count > 0) {
                m.noutput = list[0].noutput;
                m.outputs = list[0].outputs;
            }
            XRRSetMonitor(dpy, root, &m);
        }
        XRRFreeMonitors(list);
        XSync(dpy, False);
    }

    // Openbox frames windows: a probe window of ours, asked again and again to be mapped (one
    // asked while it starts is forgotten), got its frame.
    bool ready() const {
        const Window probe =
            XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 10, 10, 0, 0, 0);
        const bool framed = test::until(
            [&] {
                XMapWindow(dpy, probe);
                XSync(dpy, False);
                Window root = 0, parent = 0, *children = nullptr;
                unsigned int count = 0;
                XQueryTree(dpy, probe, &root, &parent, &children, &count);
                XFree(children);
                return parent != root;
            },
            5000);
        XDestroyWindow(dpy, probe);
        XSync(dpy, False);
        return framed;
    }

    // A dock along the bottom that keeps 30 px for itself, as a desktop's panel does.
    void addPanel() {
        const Window panel = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, height() - 30,
                                                 width(), 30, 0, 0, 0);
        const Atom dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        XChangeProperty(dpy, panel, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&dock), 1);
        const std::array<long, 12> strut{0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, width() - 1};
        XChangeProperty(dpy, panel, atom("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(strut.data()), int(strut.size()));
        XMapWindow(dpy, panel);
        XSync(dpy, False);
    }

    // The work area openbox publishes on the root window: x, y, width, height; empty until it
    // publishes one.
    std::vector<long> workArea() const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> area;
        if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), atom("_NET_WORKAREA"), 0, 4, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            data != nullptr && format == 32 && count >= 4) {
            const long* v = reinterpret_cast<const long*>(data);
            area.assign(v, v + 4);
        }
        XFree(data);
        return area;
    }
    // What a failed wait for the work area says: openbox's and Qt's view of it.
    std::string workAreaStory(const QScreen& screen) {
        std::string text =
            "openbox " + std::string(wm.state() == QProcess::Running ? "runs" : "ended");
        text += ", its work area:";
        for (long v : workArea()) {
            text += " " + std::to_string(v);
        }
        text += "; Qt's height " + std::to_string(screen.availableGeometry().height());
        text += "; openbox said: " + wm.readAllStandardError().toStdString();
        return text;
    }

    bool viewable(const QWidget& w) const {
        XWindowAttributes a{};
        XSync(dpy, False);
        XGetWindowAttributes(dpy, static_cast<Window>(w.winId()), &a);
        return a.map_state == IsViewable;
    }
    // Minimized by the window manager, as its title bar's button does.
    bool minimize(const QWidget& w) const {
        XIconifyWindow(dpy, static_cast<Window>(w.winId()), DefaultScreen(dpy));
        XSync(dpy, False);
        return test::until([&] { return w.isMinimized() && !viewable(w); }, 15000);
    }
};

QApplication& qapp() {
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return new QApplication(argc, argv);
    }();
    return *app;
}

bool until(const std::function<bool()>& done) {
    return test::until(done, 15000);
}

// Whole on the screen's free area, its frame and title bar included.
bool whole(const QWidget& w, const QScreen& s) {
    return s.availableGeometry().contains(w.frameGeometry()) &&
           w.frameGeometry().top() < w.geometry().top(); // framed: the title bar counts
}

// Run on a 1280 × 720 server.
TEST(WindowsX11, OnA720PxScreenWithAPanelTheGuideEndsAboveItAndComesBackFromMinimized) {
    Desk desk(false);
    ASSERT_NE(desk.dpy, nullptr);
    ASSERT_TRUE(desk.ready()) << "openbox did not start";
    desk.addPanel();
    // Openbox has published the room left by the panel before Qt first reads it.
    const bool published = test::until(
        [&] {
            const std::vector<long> area = desk.workArea();
            return area.size() == 4 && area[3] == desk.height() - 30;
        },
        15000);
    QScreen* screen = qapp().primaryScreen();
    ASSERT_TRUE(published) << desk.workAreaStory(*screen);
    ASSERT_TRUE(until([&] { return screen->availableGeometry().height() == desk.height() - 30; }))
        << "the panel's room never reached Qt: " << desk.workAreaStory(*screen);

    GuideWindow w(nullptr); // wants 960 × 720
    w.activate();
    // Active too: an activation still on its way would bring it back from minimized.
    EXPECT_TRUE(until([&] { return desk.viewable(w) && w.isActiveWindow() && whole(w, *screen); }))
        << "frame " << w.frameGeometry().y() << "+" << w.frameGeometry().height();
    ASSERT_TRUE(desk.minimize(w));
    w.activate();
    EXPECT_TRUE(until([&] { return desk.viewable(w) && !w.isMinimized() && whole(w, *screen); }));
}

// Run on a 2560 × 720 server, made two monitors.
TEST(WindowsX11, AWindowOpensAndComesBackOnTheMonitorUnderThePointer) {
    Desk desk(true);
    ASSERT_NE(desk.dpy, nullptr);
    ASSERT_EQ(qapp().screens().size(), 2);
    ASSERT_TRUE(desk.ready()) << "openbox did not start";
    QScreen* left = QGuiApplication::screenAt({640, 360});
    QScreen* right = QGuiApplication::screenAt({1920, 360});
    ASSERT_TRUE(left && right && left != right);

    GuideWindow w(nullptr);
    QCursor::setPos(640, 360);
    w.activate();
    EXPECT_TRUE(until([&] { return desk.viewable(w) && w.isActiveWindow() && whole(w, *left); }));
    ASSERT_TRUE(desk.minimize(w));
    QCursor::setPos(1920, 360);
    w.activate();
    EXPECT_TRUE(until([&] { return desk.viewable(w) && !w.isMinimized() && whole(w, *right); }))
        << "frame x " << w.frameGeometry().x();
}

} // namespace
