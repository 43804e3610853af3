// Serial benchmarks.
//  Download/SilentBoard: CPU the IDE's Download command uses while it searches 5 s for a
//    board that never answers (a pseudo-terminal nobody writes to). Target: under 2% of a core.
//  Download/WireTime/<baud>: a download to `vortan-board-sim vt1 --wire-time`; the transfer
//    (0xAA and 256 bytes, each echoed) against the time those 513 bytes take on an 8N1 line
//    at that rate. Target: at most 1.05.
#include "benchcommon.h"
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
        w.Work().Port().SetPortName(QString::fromLatin1(name));
        QTimer::singleShot(5000, [&w] { w.Work().SetCancelado(true); });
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

void WireTime(benchmark::State& state) {
    const int baud = int(state.range(0));
    QProcess sim;
    // Firmware 2.1 keeps the transfer at 4800 baud; 2.2 raises it to 9600.
    sim.start(SimPath(),
              {QStringLiteral("vt1"), QStringLiteral("--wire-time"), QStringLiteral("--version"),
               baud == 9600 ? QStringLiteral("22") : QStringLiteral("21")});
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000)) {
        state.SkipWithError("vortan-board-sim did not start (set VORTAN_BOARD_SIM)");
        return;
    }
    const QString dev = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QTemporaryDir dir;
    WriteImage(dir.path());
    double ratioSum = 0;
    int n = 0;
    for (auto _ : state) {
        SerialPort port;
        port.SetPortName(dev);
        BenchHost host;
        const auto out = Vt1Download::Run(host, port, dir.path(), nullptr);
        if (out.result != Vt1Download::Result::Done) {
            state.SkipWithError("download failed");
            break;
        }
        const double elapsed = (host.transferEnd - host.transferStart) / 1e9;
        const double wire = 513 * 10.0 / baud;
        state.SetIterationTime(elapsed);
        ratioSum += elapsed / wire;
        ++n;
    }
    if (n) state.counters["elapsed_over_wire"] = ratioSum / n;
    state.counters["wire_s"] = 513 * 10.0 / baud;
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
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

VORTAN_BENCH_MAIN()
