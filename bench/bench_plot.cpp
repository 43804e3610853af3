// SPDX-License-Identifier: GPL-3.0-or-later
// Terminal plot benchmark: `vortan-board-sim avr --uart-values 1000` sends 1,000 numbered
// value lines a second into the IDE's terminal for a while (60 s by default; the argument is
// the number of seconds; VORTAN_BENCH_SECONDS overrides it), with the receive area only ("Text") or
// with "Gráfico" open as well
// ("Plot"). Counters: the IDE's CPU as a percentage of one core (target with the plot: under
// 25 %), its resident memory once the history is full (15 s in) and at the end (target:
// flat), and the lines that reached the plot.
//   VORTAN_BENCH=ON build, then: bench/bench_plot --benchmark_filter=Terminal
#include "benchcommon.h"
#include "board/numberplot.h"
#include "board/serialport.h"
#include "board/ui/frmterminal.h"
#include "board/ui/terminalplot.h"
#include "workspace/ui/mainwindow.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>
#include <unistd.h>

namespace {

double RssMb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Terminal(benchmark::State& state, bool plot) {
    // VORTAN_BENCH_SECONDS shortens the run for a quick look.
    const int seconds = qEnvironmentVariableIntValue("VORTAN_BENCH_SECONDS") > 0
                            ? qEnvironmentVariableIntValue("VORTAN_BENCH_SECONDS")
                            : int(state.range(0));
    for (auto _ : state) {
        QProcess sim;
        sim.start(SimPath(),
                  {QStringLiteral("avr"), QStringLiteral("--uart-values"), QStringLiteral("1000")});
        if (!sim.waitForStarted() || !sim.waitForReadyRead(5000)) {
            state.SkipWithError("vortan-board-sim did not start (set VORTAN_BOARD_SIM)");
            return;
        }
        const QString dev = QString::fromLocal8Bit(sim.readLine()).trimmed();
        QTemporaryDir dir;
        QuietDialogs dialogs;
        MainWindow w(dir.path(), false, &dialogs);
        w.mnuVTM8Click();
        w.show();
        w.Work().Link().Port().SetPortName(dev);
        frmTerminal& t = *w.findChild<frmTerminal*>(QStringLiteral("frmTerminal"));
        // exec() would hold the benchmark: the window is shown as exec() shows it.
        t.show();
        t.cmdResetOnClick();
        if (plot) t.cmdGraficoClick();
        // The first seconds fill the plot's history (10,000 points a curve) and the receive
        // area (10,000 lines); memory is measured from there.
        const int warm = qMin(15, seconds / 4);
        Wait(warm * 1000);
        const double rss0 = RssMb();
        const qint64 rows0 = t.Numbers().Record().Rows();
        QElapsedTimer clock;
        clock.start();
        const double cpu0 = CpuSeconds();
        Wait((seconds - warm) * 1000);
        const double cpu = CpuSeconds() - cpu0;
        const double elapsed = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(elapsed);
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / elapsed;
        state.counters["rss_start_mb"] = rss0;
        state.counters["rss_end_mb"] = RssMb();
        state.counters["lines_per_s"] = (t.Numbers().Record().Rows() - rows0) / elapsed;
        t.cmdEndClick();
        sim.kill();
        sim.waitForFinished();
    }
}

} // namespace

BENCHMARK_CAPTURE(Terminal, Text, false)
    ->Arg(60)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Terminal, Plot, true)
    ->Arg(60)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

VORTAN_BENCH_MAIN()
