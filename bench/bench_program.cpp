// Programming a full AVR image into `vortan-board-sim avr --wire-time` on a pseudo-terminal.
// Every byte takes its 19200-baud wire time in each direction, so the run can be no faster
// than the bytes exchanged; the figures are how close it comes (elapsed / wire time) and how
// much processor time the host side spends meanwhile (CPU / elapsed).
#include "benchcommon.h"
#include "board/avrprogram.h"
#include "board/serialhost.h"
#include "board/serialport.h"
#include "common/dialogs.h"
#include "image/memoryimages.h"

#include <QCoreApplication>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

class BenchHost : public SerialHost {
public:
    void ShowPortStatus(const QString& text) override { m_status = text; }
    QString PortStatus() const override { return m_status; }
    void SetProgress(int) override {}
    void SetProgressMax(int) override {}
    void SetShowPercent(bool) override {}
    bool Cancelado() const override { return m_cancel; }
    void SetCancelado(bool on) override { m_cancel = on; }
    Dialogs& Dialog() override { return m_dialogs; }

private:
    QString m_status;
    bool m_cancel = false;
    QuietDialogs m_dialogs;
};

// Bytes on the wire for the whole dialogue, both directions: the identification, the begin
// and section commands, and per word its commands and acknowledgements.
double WireBytes(int words) {
    double bytes = 1 + 10 + 2 + 4;  // 0x54 and the identification, 0x2A, 0x0E + address
    bytes += words * (3.0 + 3 + 2); // comma+low, 0x0C+high, full stop, and three CRs
    bytes += (words / 32) * 2 + 2;  // 0x22 and its CR per block and after the last word
    return bytes;
}

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

void BM_ProgramFullImage(benchmark::State& state) {
    const int words = int(state.range(0));
    const bool wireTime = state.range(1) != 0;
    QProcess sim;
    QStringList args{QStringLiteral("avr")};
    if (wireTime) args << QStringLiteral("--wire-time");
    sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/vortan-board-sim"),
              args);
    if (!sim.waitForReadyRead(5000)) {
        state.SkipWithError("vortan-board-sim did not start");
        return;
    }
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();

    MemoryImages images;
    for (int k = 0; k < words; ++k)
        images.MemFlash[size_t(k)] = quint16(k * 0x9E37);
    images.FimFlash = quint16(words - 1);

    double elapsed = 0, cpu = 0;
    for (auto _ : state) {
        SerialPort port;
        port.SetPortName(device);
        BenchHost host;
        AvrProgram::Steps steps;
        // The reset pauses are the board's start-up, not wire time; they are left out.
        steps.pause = [](int) {};
        const double cpu0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        const auto out = AvrProgram::Run(host, port, images, steps);
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu = CpuSeconds() - cpu0;
        state.SetIterationTime(elapsed);
        if (out.result != AvrProgram::Result::Done)
            state.SkipWithError("programming did not finish");
    }
    const double wire = WireBytes(words) * 10.0 / 19200.0;
    state.counters["elapsed_s"] = elapsed;
    state.counters["cpu_pct_of_elapsed"] = 100.0 * cpu / elapsed;
    if (wireTime) {
        state.counters["wire_s"] = wire;
        state.counters["elapsed_over_wire"] = elapsed / wire;
    } else {
        // Without wire time: what one command and its acknowledgement cost the two programs.
        state.counters["us_per_command"] = 1e6 * elapsed / (words * 3.0 + words / 32 + 4);
    }
    sim.kill();
    sim.waitForFinished();
}

} // namespace

// A full VT M8 image (7,936 bytes of application flash) and a full VT M32 image (32,512),
// with wire time; and the M8 image without it, for the cost of the round trips alone.
BENCHMARK(BM_ProgramFullImage)
    ->Args({3968, 1})
    ->Args({16256, 1})
    ->Args({3968, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

VORTAN_BENCH_MAIN()
