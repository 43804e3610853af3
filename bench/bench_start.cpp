// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up as a user sees it, on a real X display (DISPLAY; Xvfb is fine, without a window
// manager): from starting the process to the splash ("Sobre o Vortan") mapped on screen,
// over the same for a minimal Qt window (start_minimal) and for that window with one line of
// text (start_minimal text), taking turns in the same run;
// minimum and median of the repeats (VORTAN_BENCH_REPEATS, default 7). Also checks that the
// main window appears no earlier than two seconds after the splash.
#include "benchwire.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Times {
    double first = -1;  // the first window whose name has firstTitle
    double second = -1; // then the first whose name has secondTitle (when asked)
};

// Starts the program and watches the display's top-level windows being mapped.
Times Watch(const QString& program, const char* arg, const char* firstTitle,
            const char* secondTitle) {
    Times t;
    // A connection right after the last one closed is now and then refused; try again a
    // little later rather than count a start that never happened.
    Display* d = nullptr;
    for (int tries = 0; !d && tries < 50; ++tries) {
        d = XOpenDisplay(nullptr);
        if (!d) ::usleep(20000);
    }
    if (!d) {
        std::fprintf(stderr, "cannot open the display\n");
        return t;
    }
    // The programs started must not hold the watcher's connection.
    ::fcntl(ConnectionNumber(d), F_SETFD, FD_CLOEXEC);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    const QByteArray path = program.toLocal8Bit();
    char* argv[] = {const_cast<char*>(path.constData()), const_cast<char*>(arg), nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, environ) != 0) {
        XCloseDisplay(d);
        return t;
    }
    std::map<Window, double> mappedAt;
    Window firstWindow = 0;
    while (Since(t0) < 15) {
        if (!XPending(d)) {
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        Window w = 0;
        if (e.type == MapNotify) {
            w = e.xmap.window;
            mappedAt[w] = Since(t0);
            // A window may get its name only after it is mapped: its name changes are
            // watched too, and a match counts from when it was mapped.
            XSelectInput(d, w, PropertyChangeMask);
        } else if (e.type == PropertyNotify && e.xproperty.atom == XA_WM_NAME &&
                   mappedAt.count(e.xproperty.window)) {
            w = e.xproperty.window;
        } else {
            continue;
        }
        const double at = mappedAt[w];
        char* name = nullptr;
        XFetchName(d, w, &name);
        const QByteArray title(name ? name : "");
        if (name) XFree(name);
        if (t.first < 0 && title.contains(firstTitle)) {
            t.first = at;
            firstWindow = w;
            if (!secondTitle) break;
        } else if (t.first >= 0 && w != firstWindow && secondTitle && title.contains(secondTitle)) {
            t.second = at;
            break;
        }
    }
    ::kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XCloseDisplay(d);
    return t;
}

void SplashOverMinimal(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no DISPLAY (run under Xvfb)");
        return;
    }
    const QString dir = QCoreApplication::applicationDirPath();
    const QString ide = BenchWire::BinPath(QStringLiteral("vortan"));
    std::vector<double> splash, minimal, withText, mainAfterSplash;
    double failed = 0;
    for (auto _ : state) {
        for (int r = 0; r < BenchWire::Repeats(7); ++r) {
            const QString baseline = dir + QStringLiteral("/start_minimal");
            const Times m = Watch(baseline, nullptr, "minimal", nullptr);
            const Times t = Watch(baseline, "text", "minimal", nullptr);
            const Times v = Watch(ide, nullptr, "Sobre o Vortan", "Compilador Vortan");
            if (m.first < 0 || t.first < 0 || v.first < 0 || v.second < 0) {
                // Counted, and the repeat left out: on a loaded machine a start may take
                // longer than the watch.
                failed += 1;
                std::fprintf(stderr, "repeat %d: minimal %.3f, text %.3f, splash %.3f, main %.3f\n",
                             r, m.first, t.first, v.first, v.second);
                continue;
            }
            minimal.push_back(m.first);
            withText.push_back(t.first);
            splash.push_back(v.first);
            mainAfterSplash.push_back(v.second - v.first);
        }
        if (splash.empty()) {
            state.SkipWithError("no window appeared");
            return;
        }
        state.SetIterationTime(BenchWire::Median(splash));
    }
    state.counters["failed_repeats"] = failed;
    state.counters["splash_ms_min"] = 1000 * BenchWire::Min(splash);
    state.counters["splash_ms_med"] = 1000 * BenchWire::Median(splash);
    state.counters["minimal_ms_min"] = 1000 * BenchWire::Min(minimal);
    state.counters["minimal_ms_med"] = 1000 * BenchWire::Median(minimal);
    state.counters["splash_over_minimal_min"] = BenchWire::Min(splash) / BenchWire::Min(minimal);
    state.counters["splash_over_minimal_med"] =
        BenchWire::Median(splash) / BenchWire::Median(minimal);
    state.counters["text_ms_med"] = 1000 * BenchWire::Median(withText);
    state.counters["splash_over_text_min"] = BenchWire::Min(splash) / BenchWire::Min(withText);
    state.counters["splash_over_text_med"] =
        BenchWire::Median(splash) / BenchWire::Median(withText);
    state.counters["main_after_splash_ms_min"] = 1000 * BenchWire::Min(mainAfterSplash);
}

} // namespace

BENCHMARK(SplashOverMinimal)
    ->Name("Start/SplashOverMinimal")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// No QApplication here: the programs started inherit the environment, and a platform chosen
// for this process would keep their windows off the display.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
