// SPDX-License-Identifier: GPL-3.0-or-later
// Serial benchmarks.
//  Download/SilentBoard: CPU the IDE's Download command uses while it searches 5 s for a
//    board that never answers (a pseudo-terminal nobody writes to). Target: under 2% of a core.
//  Download/WireTime/<baud>: a download to `vortan-board-sim vt1 --wire-time`, taking turns
//    with the plain C reference host (refhost) against the same simulator. The transfer
//    (0xAA, then 256 bytes each echoed) over the time a real line takes for it, and the
//    IDE's time over the reference host's; minimum and median of the repeats
//    (VORTAN_BENCH_REPEATS, default 7), and the simulator's own lateness.
#include "benchcommon.h"
#include "benchwire.h"
#include "board/serialhost.h"
#include "board/serialport.h"
#include "board/vt1download.h"
#include "common/dialogs.h"
#include "workspace/ui/mainwindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void WriteImage(const QString& dir) {
    QFile f(dir + QStringLiteral("/code.obj"));
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(256, '\x5A'));
}

void SilentBoard(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        WriteImage(dir.path());
        int master = -1, slave = -1;
        char name[128] = {};
        openpty(&master, &slave, name, nullptr, nullptr);
        ::close(slave);
        QuietDialogs dialogs;
        MainWindow w(dir.path(), false, &dialogs);
        w.mnuVT1Click();
        w.Work().SetCompilado(true);
        w.Work().Link().Port().SetPortName(QString::fromLatin1(name));
        QTimer::singleShot(5000, [&w] { w.Work().Commands().SetCancelado(true); });
        QElapsedTimer clock;
        clock.start();
        const double cpu0 = CpuSeconds();
        w.cmdDownloadClick();
        const double cpu = CpuSeconds() - cpu0;
        const double elapsed = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(elapsed);
        state.counters["cpu_s"] = cpu;
        state.counters["cpu_percent_of_core"] = 100.0 * cpu / elapsed;
        ::close(master);
    }
}

class BenchHost : public SerialHost {
public:
    qint64 transferStart = -1, transferEnd = -1;
    QElapsedTimer clock;
    QuietDialogs dialogs;
    BenchHost() { clock.start(); }
    void ShowPortStatus(const QString& text) override {
        m_status = text;
        if (text.startsWith(QLatin1String(" Firmware"))) transferStart = clock.nsecsElapsed();
    }
    QString PortStatus() const override { return m_status; }
    void SetProgress(int position) override {
        if (position == 0 && transferStart >= 0) transferEnd = clock.nsecsElapsed();
    }
    void SetProgressMax(int) override {}
    void SetShowPercent(bool) override {}
    bool Cancelado() const override { return false; }
    void SetCancelado(bool) override {}
    Dialogs& Dialog() override { return dialogs; }

private:
    QString m_status;
};

// The IDE's download and the reference host's, taking turns against one simulator.
void WireTime(benchmark::State& state) {
    const int baud = int(state.range(0));
    QProcess sim;
    // Firmware 2.1 keeps the transfer at 4800 baud; 2.2 raises it to 9600.
    const QString dev = BenchWire::StartSim(
        sim, {QStringLiteral("vt1"), QStringLiteral("--wire-time"), QStringLiteral("--version"),
              baud == 9600 ? QStringLiteral("22") : QStringLiteral("21")});
    if (dev.isEmpty()) {
        state.SkipWithError("vortan-board-sim did not start (set VORTAN_BOARD_SIM)");
        return;
    }
    QTemporaryDir dir;
    WriteImage(dir.path());
    const double wire = BenchWire::Vt1Seconds(baud);
    std::vector<double> ide, ref, ideWire, refWire;
    BenchWire::Lateness late;
    for (auto _ : state) {
        for (int r = 0; r < BenchWire::Repeats(7); ++r) {
            SerialPort port;
            port.SetPortName(dev);
            BenchHost host;
            const auto out = Vt1Download::Run(host, port, dir.path(), nullptr);
            if (out.result != Vt1Download::Result::Done) {
                state.SkipWithError("download failed");
                return;
            }
            ide.push_back((host.transferEnd - host.transferStart) / 1e9);
            late.Take(sim);
            const double refSeconds = BenchWire::RunReferenceHost({QStringLiteral("vt1"), dev});
            if (refSeconds <= 0) {
                state.SkipWithError("refhost failed");
                return;
            }
            ref.push_back(refSeconds);
            late.Take(sim);
            ideWire.push_back(ide.back() / wire);
            refWire.push_back(ref.back() / wire);
        }
        state.SetIterationTime(BenchWire::Median(ide));
    }
    state.counters["wire_s"] = wire;
    BenchWire::Report(state, "ide_over_wire", ideWire);
    BenchWire::Report(state, "ref_over_wire", refWire);
    state.counters["ide_over_ref_min"] = BenchWire::Min(ide) / BenchWire::Min(ref);
    state.counters["ide_over_ref_med"] = BenchWire::Median(ide) / BenchWire::Median(ref);
    late.Report(state);
    sim.kill();
    sim.waitForFinished();
}

} // namespace

BENCHMARK(SilentBoard)
    ->Name("Download/SilentBoard")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WireTime)
    ->Name("Download/WireTime")
    ->Arg(4800)
    ->Arg(9600)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

VORTAN_BENCH_MAIN()
