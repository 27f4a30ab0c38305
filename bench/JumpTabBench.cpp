// The settings window open on its Mouse jump tab, on a real X server: the gallery's looping
// previews of every built-in effect, at the screen's rate, each asking the desktop's
// reduce-motion setting for its frame; beside it the same window on its General tab. Reports
// the program's CPU time over 3 s as a share of one core (cpu_pct), the X server's (x_pct), the
// previews' paints a second, the frames they drew anew a second over the half second before
// and the 3 s (drawn_per_s), and the megabytes of frames kept (kept_mb). Run:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/default/bench/jump_tab_bench
#include "DesktopBench.h"
#include "desk/Defaults.h"
#include "desk/Prefs.h"
#include "overlays/draw/JumpPreview.h"
#include "overlays/draw/JumpsLoad.h"
#include "overlays/draw/LoopFrames.h"
#include "overlays/draw/LoopShelf.h"
#include "platform/x11/X11ReduceMotion.h"
#include "ui/DarkPalette.h"
#include "windows/SettingsModel.h"
#include "windows/SettingsView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>

#include <optional>
#include <string>

using namespace helm;

namespace {

// How the page comes to be measured, after it has been shown for a while: as it is, or opened
// again after the window showed another tab, or after the window was closed.
enum class Again { no, otherTab, closed };

struct Run {
    const char* name;
    const char* tab;
    double settle; // seconds shown before the measured ones
    Again again;
};

// The previews on the window's page, their paints counted.
int watchPreviews(QWidget& window, bench::Paints& paints) {
    int previews = 0;
    // The preview has no meta-object of its own: findChildren cannot tell it from a widget.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (dynamic_cast<JumpPreview*>(w) != nullptr) {
            w->installEventFilter(&paints);
            ++previews;
        }
    }
    return previews;
}

void settingsTab(benchmark::State& state, const Run& run) {
    LoopShelf::release(); // no frames from the runs before
    Defaults d;
    Prefs prefs(d);
    SettingsModel model(prefs);
    if (std::optional<Jumps::File> f = Jumps::load()) {
        model.jumps = f->recipes;
    }
    X11ReduceMotion motion;
    model.reduceMotion = [&motion] { return motion.reduced(); };
    model.setTab(run.tab);
    QWidget window;
    window.setPalette(darkPalette());
    window.setFixedSize(820, 560);
    auto* box = new QVBoxLayout(&window);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(new SettingsView(model, prefs, &window));
    window.show();
    if (run.settle > 0) {
        bench::cpuShare(run.settle);
    }
    if (run.again == Again::otherTab) {
        model.setTab("general");
        bench::cpuShare(0.5);
        model.setTab(run.tab);
    } else if (run.again == Again::closed) {
        window.hide();
        bench::cpuShare(0.5);
        window.show();
    }
    bench::Paints paints;
    const int previews = watchPreviews(window, paints);
    const std::size_t kept = LoopFrames::heldFrames();
    bench::measureShare(state, paints);
    state.counters["previews"] = previews;
    state.counters["drawn_per_s"] = static_cast<double>(LoopFrames::heldFrames() - kept) / 3.5;
    state.counters["kept_mb"] = static_cast<double>(LoopFrames::held()) / (1 << 20);
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    // The General tab draws nothing once shown: the floor of the same window. The previews
    // keep each frame of their loop once drawn, and draw the first loops over some seconds:
    // "jump" is the page first opened, while the first loops are drawn, "jump/settled" the
    // page once every frame is kept, and "jump/again" and "jump/reopened" the page opened again
    // (after another tab, after the window was closed) once its frames were kept.
    const Run runs[] = {{"jump", "jump", 0, Again::no},
                        {"jump/settled", "jump", 25, Again::no},
                        {"jump/again", "jump", 25, Again::otherTab},
                        {"jump/reopened", "jump", 25, Again::closed},
                        {"general", "general", 0, Again::no}};
    for (const Run& run : runs) {
        benchmark::RegisterBenchmark((std::string("SettingsTabCpu/") + run.name).c_str(),
                                     [run](benchmark::State& s) { settingsTab(s, run); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
