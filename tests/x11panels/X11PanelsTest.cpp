// The overlay panels on a real X server (Xvfb, 1920 × 1080), with and without a compositing
// manager (xcompmgr, started here).
#include "app/App.h"
#include "app/Log.h"
#include "overlays/draw/JumpPreview.h"
#include "overlays/draw/JumpsLoad.h"
#include "overlays/panels/LocalOverlays.h"
#include "overlays/panels/StatusPanel.h"
#include "platform/x11/X11DesktopWindows.h"
#include "platform/x11/X11DisplaySource.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11Pointer.h"
#include "support/Until.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

// gtest before Xlib: Xlib's macros (None, Bool) break gtest's templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace helm;

namespace {

// QApplication keeps references to argc and argv for its whole lifetime, so they live at namespace
// scope rather than on a test's stack.
int argc = 1;
char name[5] = "test";
char* argv[2] = {name, nullptr};

// Built on the first call and never deleted, so every test in the binary shares one QApplication;
// the platform is forced to xcb before construction because Qt reads it only at start-up.
QApplication& qapp() {
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Two seconds unless a wait passes its own limit; tests that expect a wait to fail pass a shorter
// one.
bool until(const std::function<bool()>& done, int ms = 2000) {
    return test::until(done, ms);
}

// The fixture talks to the server on its own Xlib connection, apart from Qt's, so its checks see
// what the server holds; list and windows are lent to each LocalOverlays through setUp, and lines
// gathers every message they log.
struct X11PanelsTest : ::testing::Test {
    Display* dpy = nullptr;
    X11DisplaySource list;
    X11DesktopWindows windows;
    std::vector<std::string> lines;

    void SetUp() override {
        qapp();
        // The shared QApplication exists before this connection opens; without a reachable server
        // the test stops here.
        dpy = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, dpy);
    }
    void TearDown() override {
        if (dpy != nullptr) {
            XCloseDisplay(dpy);
        }
    }

    void setUp(LocalOverlays& o) {
        o.displays = &list;
        o.windows = &windows;
        // Tests compare lines against exact expected messages, so a message logged twice makes
        // them fail.
        o.log = [this](const std::string& l) { lines.push_back(l); };
    }

    XWindowAttributes attributes(unsigned long w) {
        XWindowAttributes a{};
        // XSync makes the server handle this connection's queued requests before the query; it
        // does not order Qt's requests, which is why tests poll with until.
        XSync(dpy, False);
        XGetWindowAttributes(dpy, w, &a);
        return a;
    }
    // IsViewable needs the window and all of its ancestors mapped, not only the window itself.
    bool mapped(unsigned long w) { return attributes(w).map_state == IsViewable; }
    Window focus() {
        Window f = 0;
        int revert = 0;
        XGetInputFocus(dpy, &f, &revert);
        return f;
    }
    // Translates a window's origin to root coordinates.
    QPoint rootOf(unsigned long w) {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
        return {x, y};
    }
};

// Calls back when the widget hides.
class HideWatch : public QObject {
public:
    // The filter stays installed for the widget's life; the callback runs on each Hide event
    // before the widget handles it.
    HideWatch(QWidget& w, std::function<void()> hidden) : hidden_(std::move(hidden)) {
        w.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide) {
            hidden_();
        }
        // Returning the base result, which is false, lets the Hide event go on to the widget.
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> hidden_;
};

// A compositing manager for the length of a test.
struct Compositor {
    QProcess p;
    // The wait's result is dropped; each test asserts compositing() itself, so a compositor that
    // never starts fails there.
    explicit Compositor(X11DesktopWindows& w) {
        p.start("xcompmgr", {});
        until([&w] { return w.compositing(); }, 3000);
    }
    ~Compositor() {
        // Terminated at scope end, so later tests start without a compositing manager again.
        p.terminate();
        p.waitForFinished(2000);
    }
};

// One layer of type ring, lasting 0.5 s, under the id ring.
JumpRecipe heaviest() {
    JumpRecipe r;
    r.id = "ring";
    r.dur = 0.5;
    JumpRecipe::Layer l;
    l.type = "ring";
    r.layers = {l};
    return r;
}

} // namespace

TEST_F(X11PanelsTest, ATargetPanelCoversItsScreenTakesNoFocusAndLetsClicksThrough) {
    // A plain window below, listening for clicks.
    Window below = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1920, 1080, 0, 0, 0);
    // Only this window's button events are selected, so the check below reads exactly the clicks
    // the panel let through.
    XSelectInput(dpy, below, ButtonPressMask | ButtonReleaseMask);
    XMapWindow(dpy, below);
    XSetInputFocus(dpy, below, RevertToParent, CurrentTime);
    XSync(dpy, False);
    const Window before = focus();

    LocalOverlays o;
    setUp(o);
    o.show(0, 1, "Main", TargetMode::number());
    ASSERT_EQ(1u, o.panels().size());
    const auto w = static_cast<unsigned long>(o.panels().at(0)->winId());
    ASSERT_TRUE(until([&] { return mapped(w); }));
    const XWindowAttributes a = attributes(w);
    // Override-redirect keeps the window manager out, which is also how the panel avoids taking
    // the focus.
    EXPECT_TRUE(a.override_redirect);
    EXPECT_EQ(1920, a.width);
    EXPECT_EQ(1080, a.height);
    EXPECT_EQ(QPoint(0, 0), rootOf(w));
    EXPECT_EQ(before, focus());

    // A real click inside both lands on the window below, and the focus stays where it was.
    XTestFakeMotionEvent(dpy, -1, 300, 300, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    std::vector<int> got;
    // The wait's result is ignored, so the following EXPECT_EQ reports whatever events did arrive
    // when fewer than two came.
    until([&] {
        XEvent e;
        while (XCheckWindowEvent(dpy, below, ButtonPressMask | ButtonReleaseMask, &e)) {
            got.push_back(e.type);
        }
        return got.size() >= 2;
    });
    EXPECT_EQ((std::vector<int>{ButtonPress, ButtonRelease}), got);
    EXPECT_EQ(before, focus());

    // Hiding and then showing in another mode must reuse the same native window, which the winId
    // check below confirms.
    o.hideAll();
    EXPECT_TRUE(until([&] { return !mapped(w); }));
    o.show(0, 1, "Main", TargetMode::camera());
    EXPECT_TRUE(until([&] { return mapped(w); }));
    EXPECT_EQ(w, static_cast<unsigned long>(o.panels().at(0)->winId()));
    XDestroyWindow(dpy, below);
}

TEST_F(X11PanelsTest, WithoutACompositorATargetPanelIsCutToWhatItDraws) {
    // A grey window stands for the desktop, which must stay in view around the content.
    const unsigned long grey = 0x808080;
    Window below = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1920, 1080, 0, 0, grey);
    XMapWindow(dpy, below);
    // The area's pixels, as the screen shows them.
    auto pixels = [this](QRect area) {
        XSync(dpy, False);
        std::vector<unsigned long> out;
        if (XImage* shot = XGetImage(dpy, DefaultRootWindow(dpy), area.x(), area.y(), area.width(),
                                     area.height(), AllPlanes, ZPixmap)) {
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x)
                    out.push_back(XGetPixel(shot, x, y) & 0xFFFFFF);
            XDestroyImage(shot);
        }
        return out;
    };
    // True when green exceeds red by more than 60: for 0x30D158, 0xD1 = 209 > 0x30 + 60 = 108; for
    // the grey 0x808080, 128 > 188 is false.
    auto green = [](unsigned long p) { return ((p >> 8) & 0xFF) > ((p >> 16) & 0xFF) + 60; };
    struct Case {
        const char* name;
        TargetMode mode;
        QRect drawn;              // holds some of its content (in logical pixels' reach too)
        std::vector<QPoint> away; // points well clear of it
    };
    const Case cases[] = {
        {"number",
         TargetMode::number(),
         {860, 380, 200, 200},
         {{100, 100}, {1800, 980}, {500, 540}}},
        {"corner", TargetMode::at(CalCorner::br), {1841, 1001, 7, 7}, {{100, 100}, {960, 540}}},
        {"camera", TargetMode::camera(), {957, 57, 7, 70}, {{100, 100}, {960, 540}, {300, 60}}},
        {"dark", TargetMode::dark(), {}, {{100, 100}, {960, 540}}},
    };
    LocalOverlays o;
    setUp(o);
    ASSERT_FALSE(windows.compositing());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o.show(0, 7, "Main", c.mode);
        const auto w = static_cast<unsigned long>(o.panels().at(0)->winId());
        // A dark panel never maps, so its wait is cut to 200 ms and must time out, while the other
        // modes must map within 2 s.
        const bool shows = c.mode.kind != TargetMode::Kind::dark;
        ASSERT_EQ(shows, until([&] { return mapped(w); }, shows ? 2000 : 200));
        if (shows) {
            EXPECT_TRUE(until([&] {
                auto all = pixels(c.drawn);
                return std::any_of(all.begin(), all.end(), green);
            }));
        }
        // Each far point must still show the grey window, proving the panel is cut to its content
        // there and not merely drawn transparent.
        for (QPoint at : c.away) {
            EXPECT_EQ(std::vector<unsigned long>{grey}, pixels(QRect(at, QSize(1, 1))))
                << at.x() << "," << at.y();
        }
        o.hideAll();
        until([&] { return !mapped(w); });
    }
    // All four cases together must log exactly this one message.
    EXPECT_EQ(std::vector<std::string>{"screens not dimmed: dimming needs a compositing manager"},
              lines);
    XDestroyWindow(dpy, below);
    XSync(dpy, False);
}

TEST_F(X11PanelsTest, TheLandingPanelPlaysOnlyWithACompositor) {
    {
        LocalOverlays o;
        setUp(o);
        ASSERT_FALSE(windows.compositing());
        // Called twice without a compositor, the arrival creates no landing panel and logs its
        // message only once.
        o.arrival({500, 500}, heaviest(), "L", 1, "");
        o.arrival({500, 500}, heaviest(), "L", 1, "");
        EXPECT_EQ(nullptr, o.landing());
        EXPECT_EQ(std::vector<std::string>{"jump effect skipped: no compositing manager"}, lines);
    }
    // Started after the inner scope, so the first LocalOverlays is already destroyed before
    // compositing begins.
    Compositor c(windows);
    ASSERT_TRUE(windows.compositing());
    auto pixel = [this] {
        XSync(dpy, False);
        XImage* shot = XGetImage(dpy, DefaultRootWindow(dpy), 1500, 900, 1, 1, AllPlanes, ZPixmap);
        // Samples (1500, 900), well away from the arrival point at (500, 500); a failed capture
        // yields 1 << 30, which no 24-bit pixel equals.
        const unsigned long p = shot != nullptr ? XGetPixel(shot, 0, 0) & 0xFFFFFF : 1u << 30;
        if (shot != nullptr) {
            XDestroyImage(shot);
        }
        return p;
    };
    LocalOverlays o;
    setUp(o);
    o.arrival({500, 500}, heaviest(), "L", 1, "");
    // The order-out is timed from the end of the arrival, against a 0.6 s timer of the test's
    // started at the same moment: a busy machine that lets this event loop run late delays
    // both alike, where a clock on the wall would count the delay against the panel.
    QElapsedTimer t;
    t.start();
    qint64 due = -1;
    qint64 hidden = -1;
    // A precise timer, so its firing time is not rounded the way a coarse timer's may be.
    QTimer::singleShot(600, Qt::PreciseTimer, [&] { due = t.elapsed(); });
    ASSERT_NE(nullptr, o.landing());
    // Records when the landing panel receives its Hide event, measured on the same clock as due.
    HideWatch hides(*o.landing(), [&] { hidden = t.elapsed(); });
    const auto w = static_cast<unsigned long>(o.landing()->winId());
    ASSERT_TRUE(until([&] { return mapped(w); }));
    // Mid-effect the desktop still shows away from the landing point: the panel is see-through.
    until([] { return false; }, 100);
    const unsigned long during = pixel();
    ASSERT_TRUE(until([&] { return !mapped(w); }, 3000));
    ASSERT_TRUE(until([&] { return due >= 0; }));
    ASSERT_GE(hidden, 0);
    // The panel must hide within 50 ms of the 600 ms mark.
    EXPECT_NEAR(due, hidden, 50);
    // After the effect the compositor shows the bare desktop: the same as during it.
    until([] { return false; }, 100);
    EXPECT_EQ(pixel(), during);
}

TEST_F(X11PanelsTest, TheStatusBoxSitsInItsCornerAndTakesNoFocus) {
    Compositor c(windows);
    const Window before = focus();
    HUDModel model;
    StatusPanel box(model, &windows);
    box.front();
    const auto w = static_cast<unsigned long>(box.winId());
    ASSERT_TRUE(until([&] { return mapped(w); }));
    const XWindowAttributes a = attributes(w);
    // At 280 × 74, the origin (1620, 986) leaves 1920 − 280 − 1620 = 20 px on the right and 1080 −
    // 74 − 986 = 20 px below.
    EXPECT_EQ(280, a.width);
    EXPECT_EQ(74, a.height);
    EXPECT_EQ(QPoint(1620, 986), rootOf(w));
    // Unlike the target panels, the box is left to the window manager, which must still not give
    // it the focus.
    EXPECT_FALSE(a.override_redirect) << "a managed window";
    EXPECT_EQ(before, focus());

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads at most 64 32-bit items; Xlib returns format-32 data as longs, the same width as Atom,
    // and count is the number of items.
    XGetWindowProperty(dpy, w, XInternAtom(dpy, "_NET_WM_STATE", False), 0, 64, False,
                       AnyPropertyType, &type, &format, &count, &after, &data);
    std::vector<Atom> states(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
    XFree(data);
    for (const char* want :
         {"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        EXPECT_NE(states.end(),
                  std::find(states.begin(), states.end(), XInternAtom(dpy, want, False)))
            << want;
    }
    box.hide();
    EXPECT_TRUE(until([&] { return !mapped(w); }));
    box.front();
    EXPECT_TRUE(until([&] { return mapped(w); }));
    // After hiding and showing again, the box must return to the same corner position.
    EXPECT_EQ(QPoint(1620, 986), rootOf(w));
}

TEST_F(X11PanelsTest, AGlidesOwnMovesDoNotStopItAndItEndsOnItsPoint) {
    QTemporaryDir dir;
    // The app logs into a temporary directory for this test only; the log path is cleared at the
    // end.
    setLogPath(dir.path().toStdString() + "/pivmor.log");
    Defaults defaults;
    Platform p;
    p.displays = std::make_unique<X11DisplaySource>();
    p.pointer = std::make_unique<X11Pointer>();
    p.input = X11Input::open("", [](const std::string&) {});
    ASSERT_TRUE(p.input);
    App app(CommandLine({"helmvantor", "--no-camera"}), defaults, std::move(p));
    // Switches input watching off before the pointer warp below.
    app.input().watchInput(false);
    XWarpPointer(dpy, 0, DefaultRootWindow(dpy), 0, 0, 0, 0, 100, 100);
    XSync(dpy, False);
    until([] { return false; }, 100); // the warp's own motion is the user's: let it pass first

    // The glide must end exactly at (960, 540), even though the glide's own pointer moves produce
    // motion events along the way.
    app.jumps().glide(JumpRecipe::Motion{"glide", 220.0, 40.0}, 0.3, {960, 540}, "L",
                      {0, 0, 1920, 1080});
    // The glide is finished once its timer stops; it gets up to 3 s.
    ASSERT_TRUE(until([&] { return !app.jumps().glideTimer().running(); }, 3000));
    Window r = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(dpy, DefaultRootWindow(dpy), &r, &child, &rx, &ry, &wx, &wy, &mask);
    EXPECT_EQ(960, rx);
    EXPECT_EQ(540, ry);
    setLogPath("");
}

// Where no compositing manager runs the server tells when a window is wholly covered: the
// effect previews stop painting what nobody sees, and play again once the cover is gone.
TEST_F(X11PanelsTest, PreviewsStopWhileTheirWindowIsCovered) {
    std::optional<Jumps::File> file = Jumps::load();
    ASSERT_TRUE(file);
    ASSERT_FALSE(windows.compositing());
    // The preview's clock is fixed at 0.3 s, so it always asks for the same point in the glide.
    const double now = 0.3; // the glide plays then
    QWidget window;
    auto* v = new JumpPreview(
        *Jumps::choose(file, "glide"), "#30D158", [] { return false; }, &window,
        [&] { return now; });
    window.resize(320, 180);
    v->resize(320, 180);
    window.show();
    // The server's cover reports are passed to the preview through a property on its top-level
    // window.
    windows.watchCover(static_cast<unsigned long>(window.winId()), [&window](bool covered) {
        window.setProperty(JumpPreview::coveredProperty, covered);
    });
    ASSERT_TRUE(until([&] { return v->playing(); }));
    // A screen-sized window raised above everything hides the preview window completely.
    Window cover = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1920, 1080, 0, 0, 0);
    XMapRaised(dpy, cover);
    XSync(dpy, False);
    EXPECT_TRUE(until([&] { return !v->playing(); })) << "covered";
    XUnmapWindow(dpy, cover);
    XSync(dpy, False);
    EXPECT_TRUE(until([&] { return v->playing(); })) << "shown again";
    XDestroyWindow(dpy, cover);
    XSync(dpy, False);
}
