// What a focus change costs the main thread: a jump between this computer's two displays
// (Super+Alt+1, Super+Alt+2 in turn), from the focus state machine's moves to the refreshed
// status item, menu header and status box, with the glide's first step and the arrival effect
// started. The status item is
//   "none":   one that only remembers the look, the floor;
//   "drawn":  the tray icon painted anew at its five sizes on each change of look, its outline
//             joined to the shape, as it was first;
//   "tray":   the tray icon as the program shows it, jumping between two screens: after the
//             first two changes it shows kept pictures.
// The "first" cases renumber the screen jumped to before each jump (outside the timing), so
// every jump shows a look not shown before ("none/first" is their floor):
//   "tray/first/unforeseen": each look drawn when it is first shown, as it was before the
//             looks the desk can reach were drawn ahead;
//   "tray/first":            the tray icon as the program shows it: the new layout's looks
//             drawn ahead on the tray's own thread, the idle time between a change of layout
//             and a jump to it given (outside the timing).
// "tray/taking" is the tray's own taking of a new icon, from the program's hand-over to Qt's
// tray icon and to its own notifier item through the event loop's turn after it (a docked
// icon's repaint); "tray/fetch" is the icon's pixmaps put on the session bus as a
// StatusNotifierItem tray reads them after the item says its icon changed. Both run on the
// main thread.
// Run: build/default/bench/focus_change_bench (offscreen; no X server needed). With an
// embedding tray: xvfb-run -a sh -c 'trayer & sleep 1; QT_QPA_PLATFORM=xcb focus_change_bench'
#include "app/App.h"
#include "app/Log.h"
#include "app/menu/NotifierItem.h"
#include "app/menu/TrayStatusItem.h"
#include "platform/sim/FakeDisplaySource.h"
#include "platform/sim/RecordingPointer.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/StatusSymbols.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPathStroker>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace helm;

namespace {

// The tray icon as it was drawn: the outline joined to the shape, for the eye symbol in the
// tray's own colour (a jump between this computer's screens changes only the number).
QImage joinedIcon(const StatusItem::Look& look, int px) {
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double rim = std::max(1.0, px / 14.0);
    const double inset = rim + 1;
    QPainterPathStroker outline;
    outline.setWidth(2 * rim);
    outline.setJoinStyle(Qt::RoundJoin);
    QColor dark = gGround;
    dark.setAlphaF(0.9f);
    auto draw = [&](const QPainterPath& shape) {
        p.fillPath(outline.createStroke(shape).united(shape), dark);
        p.fillPath(shape, gInk);
    };
    const double s = (px - 2 * inset) * 0.8;
    QPainterPath symbol = StatusSymbols::path("eye", s);
    const QRectF drawn = symbol.boundingRect();
    const double k = std::min(1.0, s / std::max(drawn.width(), drawn.height()));
    symbol = QTransform::fromScale(k, k).map(symbol);
    draw(symbol.translated(inset - symbol.boundingRect().left(),
                           inset - symbol.boundingRect().top()));
    QPainterPath text;
    text.addText(0, 0, Fonts::font(px * 0.55, QFont::Bold, &image),
                 QString::fromStdString(look.title).trimmed());
    QRectF box = text.boundingRect();
    const double room = px - 2 * inset;
    if (box.width() > room * 0.8) {
        text = QTransform::fromScale(room * 0.8 / box.width(), room * 0.8 / box.width()).map(text);
        box = text.boundingRect();
    }
    draw(text.translated(px - inset - box.right(), px - inset - box.bottom()));
    return image;
}

// The tray item as it was: every size drawn again whenever the look changed.
class DrawnTray : public StatusItem {
public:
    void setMenu(QMenu*) override {}
    bool inTray() const override { return true; }
    bool menuTakesWidgets() const override { return true; }

protected:
    void draw(const Look& look, const std::optional<Look>& before) override {
        if (!before || before->symbol != look.symbol || before->tint != look.tint ||
            before->title != look.title) {
            QIcon set;
            for (int px : {16, 22, 32, 44, 64}) {
                set.addPixmap(QPixmap::fromImage(joinedIcon(look, px)));
            }
            tray_.setIcon(set);
        }
        tray_.setToolTip(TrayStatusItem::tooltip(look));
    }

private:
    QSystemTrayIcon tray_;
};

// The tray item as it was before it drew the desk's looks ahead.
class UnforeseenTray : public TrayStatusItem {
public:
    void prepare(const std::vector<std::string>&) override {}
};

enum class Item { none, noneFirst, drawn, tray, unforeseen, first };

void focusChange(benchmark::State& state, Item item) {
    QTemporaryDir dir;
    setLogPath(dir.path().toStdString() + "/pivmor.log");
    qputenv("HELMVANTOR_HUB_PORT", "0");
    qputenv("HELMVANTOR_DISCOVERY_PORT", "0");
    Defaults defaults;
    Platform p = simPlatform();
    auto* pointer = new RecordingPointer;
    p.pointer.reset(pointer);
    DisplayInfo a, b;
    a.w = b.w = 1920;
    a.h = b.h = 1080;
    b.index = 1;
    b.x = 1920;
    p.displays = std::make_unique<FakeDisplaySource>(std::vector<DisplayInfo>{a, b});
    TrayStatusItem* tray = nullptr;
    if (item == Item::drawn) {
        p.statusItem = std::make_unique<DrawnTray>();
    } else if (item == Item::unforeseen) {
        p.statusItem = std::make_unique<UnforeseenTray>();
    } else if (item == Item::tray || item == Item::first) {
        p.statusItem = std::make_unique<TrayStatusItem>();
        tray = static_cast<TrayStatusItem*>(p.statusItem.get());
    }
    // The event loop's idle turns between a change of layout and a jump to it: 20 ms at least
    // (a jump finds the main thread woken from sleep, its caches cold, whatever the item), and
    // until the tray has drawn what it foresees.
    auto idle = [tray] {
        QElapsedTimer t;
        t.start();
        while ((t.elapsed() < 20 || (tray != nullptr && tray->drawingAhead())) &&
               t.elapsed() < 10000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
    };
    App app(CommandLine({"focus_change_bench", "--no-camera"}), defaults, std::move(p));
    Screen one, two;
    one.id = "mac/a";
    one.number = 1;
    two = one;
    two.id = "mac/b";
    two.number = 2;
    two.display = 1;
    two.yaw = -30;
    Layout l;
    l.screens = {one, two};
    app.deskKeeper().setLayout(l);
    idle();
    int to = 2;
    int fresh = 2;
    const bool first = item == Item::noneFirst || item == Item::unforeseen || item == Item::first;
    for (auto _ : state) {
        Screen& target = l.screens[to == 2 ? 1 : 0];
        if (first) {
            // A number the icon has not shown yet, on the screen jumped to.
            target.number = ++fresh;
            app.deskKeeper().setLayout(l);
            idle();
        }
        // The pointer sits on the display being left, so every jump moves it.
        pointer->at = Pointer::Point{to == 2 ? 100.0 : 2020.0, 100};
        const auto start = std::chrono::steady_clock::now();
        app.focus().jumpTo(target.number);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        app.jumps().stopGlide();
        pointer->calls.clear();
        QCoreApplication::processEvents();
        to = 3 - to;
    }
    if (tray != nullptr && tray->drawnOnTheSpot() > 0 && first) {
        state.SkipWithError("a jump drew its look");
    }
    setLogPath("");
}

// The tray's taking of each new icon, between two looks drawn ahead.
void trayTaking(benchmark::State& state) {
    TrayStatusItem tray;
    tray.prepare({" 1", " 2"});
    while (tray.drawingAhead()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    StatusItem::Look look{StatusItem::Symbol::eye, StatusItem::Tint::none, " 1", "Keys", "Helm"};
    tray.show(look);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        look.title = look.title == " 1" ? " 2" : " 1";
        tray.show(look);
        QCoreApplication::processEvents();
    }
}

// The icon's pixmaps as the tray's read of the IconPixmap property puts them on the bus.
void trayFetch(benchmark::State& state) {
    NotifierItem item(QDBusConnection::sessionBus(), {});
    const StatusItem::Look look{StatusItem::Symbol::eye, StatusItem::Tint::none, " 2", "", ""};
    QList<QImage> sizes;
    for (int px : {16, 22, 32, 44, 64}) {
        sizes.append(TrayStatusItem::icon(look, px));
    }
    item.setIcon(sizes);
    for (auto _ : state) {
        QDBusArgument out;
        out << item.iconPixmap();
        benchmark::DoNotOptimize(out);
    }
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    for (auto [name, item] :
         {std::pair{"none", Item::none}, std::pair{"none/first", Item::noneFirst},
          std::pair{"drawn", Item::drawn}, std::pair{"tray", Item::tray},
          std::pair{"tray/first/unforeseen", Item::unforeseen},
          std::pair{"tray/first", Item::first}}) {
        benchmark::RegisterBenchmark((std::string("FocusChange/") + name).c_str(),
                                     [item = item](benchmark::State& s) { focusChange(s, item); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("FocusChange/tray/taking", trayTaking)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FocusChange/tray/fetch", trayFetch)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
