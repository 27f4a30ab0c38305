#pragma once
// What the benchmarks on a real X server (xvfb-run) share: a compositing manager, and the
// share of one core the program spends while its event loop runs.
#include "platform/x11/X11DesktopWindows.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPaintEvent>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <ctime>
#include <optional>

namespace helm::bench {

// The compositing manager the benchmark started; 0 when one ran already (its work is not known).
inline qint64 compositorPid = 0;

// Starts xcompmgr unless a compositing manager already runs, and waits for it (3 s at most).
// HELM_COMPOSITOR_CPUS keeps it off the cores the program is measured on.
inline void startCompositor(QProcess& compositor) {
    X11DesktopWindows probe;
    if (probe.compositing()) {
        return;
    }
    if (const char* cpus = std::getenv("HELM_COMPOSITOR_CPUS")) {
        compositor.start("taskset", {"-c", cpus, "xcompmgr"});
    } else {
        compositor.start("xcompmgr", {});
    }
    compositorPid = compositor.processId();
    QElapsedTimer wait;
    wait.start();
    while (!probe.compositing() && wait.elapsed() < 3000) {
        QThread::msleep(10);
    }
}

inline double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The CPU time of every thread of another process, in seconds; none when it cannot be read.
inline std::optional<double> processSeconds(qint64 pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty()) {
        return std::nullopt;
    }
    double ns = 0;
    for (const QString& t : threads) {
        QFile f(tasks.filePath(t + "/schedstat")); // the first field: nanoseconds on a CPU
        if (f.open(QIODevice::ReadOnly)) {
            ns += f.readAll().split(' ').value(0).toDouble();
        }
    }
    return ns * 1e-9;
}

// The X server of DISPLAY, from the lock file it keeps with its process id; 0 when not known.
inline qint64 serverPid() {
    const QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    if (!display.startsWith(':')) {
        return 0; // a server elsewhere
    }
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(display.mid(1).section('.', 0, 0)));
    return lock.open(QIODevice::ReadOnly) ? lock.readAll().trimmed().toLongLong() : 0;
}

// Shares of one core over a stretch of wall time: this process's, and the X server's and the
// compositing manager's on its behalf (none when not known). The frames a program sends cost
// the server (copying them in) and the compositor (blending them onto the screen) too, and
// those do not show in the program's own time.
struct Shares {
    double self = 0;
    std::optional<double> server;
    std::optional<double> compositor;
};

// Runs the event loop for that many seconds of wall time and gives the CPU time of every
// thread of the process over it, as a share of one core. Process time rather than wall time:
// other programs' work on a busy machine delays the frames but is not counted.
inline Shares cpuShares(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    const qint64 server = serverPid();
    QElapsedTimer wall;
    const double cpu = processSeconds();
    const std::optional<double> serverCpu = processSeconds(server);
    const std::optional<double> compositorCpu = processSeconds(compositorPid);
    wall.start();
    loop.exec();
    const double elapsed = static_cast<double>(wall.nsecsElapsed()) * 1e-9;
    auto share = [&](std::optional<double> before, qint64 pid) -> std::optional<double> {
        const std::optional<double> after = processSeconds(pid);
        if (!before || !after) {
            return std::nullopt;
        }
        return (*after - *before) / elapsed;
    };
    Shares s;
    s.self = (processSeconds() - cpu) / elapsed;
    s.server = share(serverCpu, server);
    s.compositor = share(compositorCpu, compositorPid);
    return s;
}

inline double cpuShare(double seconds) {
    return cpuShares(seconds).self;
}

// Counts the paints of the widgets it watches, and the pixels they repaint, which the server
// copies and the compositor blends: a measure of the frames' cost that a busy machine does not
// blur.
struct Paints : QObject {
    long n = 0;
    double pixels = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++n;
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) {
                pixels += static_cast<double>(r.width()) * r.height();
            }
        }
        return false;
    }
};

// One iteration of 3 s of the event loop, after half a second in which the first frames make
// the window's backing store and the server's image: the CPU share (cpu_pct), the X server's
// (x_pct) and the compositing manager's (comp_pct) when known, the paints a second and the
// pixels a paint.
inline void measureShare(benchmark::State& state, Paints& paints) {
    cpuShare(0.5);
    paints.n = 0;
    paints.pixels = 0;
    Shares share;
    const double seconds = 3;
    for (auto _ : state) {
        share = cpuShares(seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_pct"] = share.self * 100;
    if (share.server) {
        state.counters["x_pct"] = *share.server * 100;
    }
    if (share.compositor) {
        state.counters["comp_pct"] = *share.compositor * 100;
    }
    state.counters["paints_per_s"] = static_cast<double>(paints.n) / seconds;
    state.counters["mpx_per_paint"] =
        paints.n > 0 ? paints.pixels / 1e6 / static_cast<double>(paints.n) : 0;
}

// A benchmark program's main on a real X server: the application, a compositing manager for
// the run, and the benchmarks that add registers once both are up.
template <class Register> int runComposited(int argc, char** argv, Register add) {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    QProcess compositor;
    startCompositor(compositor);
    add();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    compositor.terminate();
    compositor.waitForFinished(2000);
    return 0;
}

} // namespace helm::bench
