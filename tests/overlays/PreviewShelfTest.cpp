// The previews' kept frames outlive the tile and its hiding, within the budget, and a page just
// opened draws its tiles' first loops over some seconds rather than all at once.
#include "Canvas.h"
#include "overlays/draw/JumpPreview.h"
#include "overlays/draw/JumpsLoad.h"
#include "overlays/draw/LoopFrames.h"
#include "overlays/draw/LoopShelf.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <memory>
#include <optional>

using namespace helm;

namespace {

const QColor ground(14, 18, 23);

void runEvents(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

JumpRecipe recipe(const char* id) {
    std::optional<Jumps::File> f = Jumps::load();
    return *Jumps::choose(f, id);
}

// A window with one preview of the recipe, at the clock's time.
struct Tile {
    QWidget window;
    JumpPreview* view;
    Tile(const JumpRecipe& r, const double& now) {
        view = new JumpPreview(
            r, "#30D158", [] { return false; }, &window, [&now] { return now; });
        view->setGround(ground);
        window.resize(320, 180);
        view->resize(320, 180);
    }
    // What the window shows is the frame of time t drawn afresh.
    bool shows(double t) {
        const QImage got = window.screen()
                               ->grabWindow(window.winId())
                               .toImage()
                               .copy(view->geometry())
                               .convertToFormat(QImage::Format_RGB32);
        QImage want(view->size(), QImage::Format_RGB32);
        want.fill(ground);
        QPainter g(&want);
        JumpPreview::paint(g, view->width(), recipe("glide"), "#30D158", t, false);
        g.end();
        return test::maxDifference(got, want) <= 2;
    }
};

} // namespace

// A tile hidden, or made again when its page opens again, finds the frames it drew: they were
// given back on every hide, and the page shown again drew its loops anew.
TEST(JumpPreview, KeptFramesOutliveTheTileAndItsHiding) {
    test::needApplication();
    const JumpRecipe glide = recipe("glide"); // plays 0.6 s, loops every 1.5 s
    enum class Then { hide, remake };
    for (Then then : {Then::hide, Then::remake}) {
        const char* what = then == Then::hide ? "hidden" : "made again";
        LoopShelf::release();
        double now = 0.05;
        auto tile = std::make_unique<Tile>(glide, now);
        tile->window.show();
        for (double t : {0.05, 0.1, 0.2}) {
            now = t;
            runEvents(60);
        }
        const std::size_t kept = LoopFrames::heldFrames();
        ASSERT_GE(kept, 3u) << what;
        if (then == Then::hide) {
            tile->window.hide();
            runEvents(20);
        } else {
            tile.reset();
            tile = std::make_unique<Tile>(glide, now);
        }
        EXPECT_EQ(kept, LoopFrames::heldFrames()) << what;
        now = 0.1;
        tile->window.show();
        runEvents(60);
        EXPECT_EQ(kept, LoopFrames::heldFrames()) << what << ": nothing drawn anew";
        EXPECT_TRUE(tile->shows(0.1)) << what;
    }
    LoopShelf::release();
}

// Frames no tile shows give way to a tile that shows and needs room in the budget.
TEST(JumpPreview, UnshownFramesGiveWayWithinTheBudget) {
    test::needApplication();
    LoopShelf::release();
    const std::size_t budget = LoopFrames::budget();
    double now = 0.1;
    auto first = std::make_unique<Tile>(recipe("glide"), now);
    first->window.show();
    runEvents(60);
    ASSERT_GT(LoopFrames::held(), 0u);
    LoopFrames::setBudget(LoopFrames::held()); // no room for more
    first.reset();
    Tile second(recipe("radar"), now);
    second.window.show();
    runEvents(60);
    EXPECT_LE(LoopFrames::held(), LoopFrames::budget());
    EXPECT_EQ(1u, LoopShelf::loops()) << "the unshown loop gave way";
    EXPECT_GT(LoopFrames::heldFrames(), 0u) << "the shown tile keeps its frames";
    LoopFrames::setBudget(budget);
    LoopShelf::release();
}

// A page of tiles just opened draws at most 30 frames not kept yet a second, of all its tiles:
// drawing every tile's frame in every pass made the first seconds of the page cost thrice
// what it costs once its loops are kept.
TEST(JumpPreview, FirstLoopsAreDrawnAtMostThirtyNewFramesASecond) {
    test::needApplication();
    LoopShelf::release();
    QWidget window;
    window.resize(660, 580);
    int i = 0;
    for (const char* id : {"glide", "slingshot", "whirl", "drop", "wiggle", "portal"}) {
        auto* v = new JumpPreview(
            recipe(id), "#30D158", [] { return false; }, &window);
        v->setGround(ground);
        v->setGeometry(i % 2 * 330, i / 2 * 190, 320, 180);
        ++i;
    }
    window.show();
    runEvents(100); // the first pictures, drawn when the window shows
    const std::size_t first = LoopFrames::heldFrames();
    QElapsedTimer t;
    t.start();
    runEvents(500);
    // Every tile drawing its new frame in each pass at the screen's rate would keep some 150
    // in that time.
    const double allowed = static_cast<double>(t.elapsed()) / 1000 * 30 + 2;
    EXPECT_LE(static_cast<double>(LoopFrames::heldFrames() - first), allowed);
    EXPECT_GT(LoopFrames::heldFrames(), first);
    LoopShelf::release();
}
