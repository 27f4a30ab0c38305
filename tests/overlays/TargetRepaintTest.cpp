// The calibration target repaints only its dot, and what it repaints leaves the screen as a
// whole new frame would.
#include "Canvas.h"

#include "gaze/feed/HoldProgress.h"
#include "overlays/draw/TargetView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

using namespace helm;

namespace {

struct Regions : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }
};

} // namespace

TEST(TargetView, RepaintsOnlyTheDotAndLeavesAWholeFrame) {
    const QSize screen(960, 540);
    const struct {
        const char* name;
        TargetMode mode;
        bool still;      // reduced motion
        double from, to; // the hold progress before and after the step
        double dt;       // the step's time
        bool repaints;
    } steps[] = {
        {"next frame", TargetMode::at(CalCorner::tl), false, 0.3, 0.3, 0.016, true},
        {"late tick, camera", TargetMode::camera(), false, 0, 0, 0.4, true},
        {"drifted across", TargetMode::at(CalCorner::c), false, 0.3, 0.3, 1.96, true},
        {"ring moving", TargetMode::at(CalCorner::br), false, 0.2, 0.9, 0.05, true},
        {"held, ring full", TargetMode::at(CalCorner::c), false, 0.95, 1, 0.2, true},
        {"still, nothing moves", TargetMode::at(CalCorner::mr), true, 0.5, 0.5, 0.1, false},
        {"still, ring moving", TargetMode::at(CalCorner::mr), true, 0.5, 0.7, 0.05, true},
    };
    for (const auto& s : steps) {
        test::needApplication();
        HoldProgress progress;
        progress.setValue(s.from);
        double now = 3;
        // A see-through window, as the overlay panel is: repainted parts are cleared first.
        QWidget panel;
        panel.setAttribute(Qt::WA_TranslucentBackground);
        panel.resize(screen);
        auto* view = new TargetView(
            2, "DELL U2720Q", s.mode, progress, [&] { return s.still; }, &panel,
            [&] { return now; });
        view->resize(screen);
        panel.show();
        QCoreApplication::processEvents();
        QImage shown = test::canvas(screen.width(), screen.height());
        {
            QPainter g(&shown);
            TargetView::paint(g, screen, 2, "DELL U2720Q", s.mode, view->shown(now), now, s.still);
        }
        Regions regions;
        view->installEventFilter(&regions);
        progress.setValue(s.to);
        now += s.dt;
        view->tick();
        QCoreApplication::processEvents();
        EXPECT_EQ(s.repaints, !regions.painted.isEmpty()) << s.name;
        const QRect box = regions.painted.boundingRect();
        EXPECT_LT(box.width() * box.height(), screen.width() * screen.height() / 25) << s.name;
        // What the screen holds after the step, repainted as the panel's backing store is.
        {
            QPainter g(&shown);
            g.setClipRegion(regions.painted);
            g.setCompositionMode(QPainter::CompositionMode_Source);
            g.fillRect(box, Qt::transparent);
            g.setCompositionMode(QPainter::CompositionMode_SourceOver);
            TargetView::paint(g, screen, 2, "DELL U2720Q", s.mode, view->shown(now), now, s.still,
                              box, true);
        }
        QImage whole = test::canvas(screen.width(), screen.height());
        {
            QPainter g(&whole);
            TargetView::paint(g, screen, 2, "DELL U2720Q", s.mode, view->shown(now), now, s.still);
        }
        EXPECT_LE(test::maxDifference(shown, whole), 2) << s.name;
    }
}

// The drift moves the dot by whole pixels of the device, so its body is one picture wherever
// the drift takes it, drawn once rather than in every frame.
TEST(TargetView, TheDriftMovesTheDotByWholePixels) {
    const QSize screen(960, 540);
    const TargetMode mode = TargetMode::at(CalCorner::c);
    for (qreal ratio : {1.0, 2.0}) {
        // Where the dot's centre is in device pixels, and the picture around it.
        auto body = [&](double t) {
            QImage img = test::canvas(int(screen.width() * ratio), int(screen.height() * ratio));
            img.setDevicePixelRatio(ratio);
            {
                QPainter g(&img);
                TargetView::paint(g, screen, 2, "DELL U2720Q", mode, 0, t, false);
            }
            // The green centre's middle row and column, in whole device pixels.
            int left = img.width(), right = 0, top = img.height(), bottom = 0;
            for (int y = 0; y < img.height(); ++y) {
                for (int x = int(400 * ratio); x < int(560 * ratio); ++x) {
                    if (qGreen(img.pixel(x, y)) == 209) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            // The body, up to the track's edge; the spinner beyond it turns.
            const QPoint c((left + right) / 2, (top + bottom) / 2);
            const int reach = int(49 * ratio);
            QImage around = img.copy(QRect(c - QPoint(reach, reach), c + QPoint(reach, reach)));
            for (int y = 0; y < around.height(); ++y) {
                for (int x = 0; x < around.width(); ++x) {
                    if ((x - reach) * (x - reach) + (y - reach) * (y - reach) > reach * reach) {
                        around.setPixel(x, y, 0);
                    }
                }
            }
            return around;
        };
        const QImage first = body(0.1);
        for (double t : {0.5, 1.3, 2.9}) {
            EXPECT_EQ(0, test::maxDifference(first, body(t))) << ratio << " at " << t;
        }
    }
}

// The dot's frames come at most 30 a second: each costs the program, the X server and the
// compositing manager far more than its drawing, and the screen's rate doubled the cost.
TEST(TargetView, FramesComeAtMostThirtyASecond) {
    test::needApplication();
    HoldProgress progress;
    QWidget panel;
    panel.setAttribute(Qt::WA_TranslucentBackground);
    panel.resize(960, 540);
    auto* view = new TargetView(
        2, "DELL U2720Q", TargetMode::camera(), progress, [] { return false; }, &panel);
    view->resize(panel.size());
    int paints = 0;
    struct Count : QObject {
        int& n;
        explicit Count(int& n) : n(n) {}
        bool eventFilter(QObject*, QEvent* e) override {
            n += e->type() == QEvent::Paint;
            return false;
        }
    } count(paints);
    view->installEventFilter(&count);
    panel.show();
    QCoreApplication::processEvents();
    paints = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_LE(paints, static_cast<double>(t.elapsed()) / 1000 * 30 + 2);
    EXPECT_GT(paints, 0);
}
