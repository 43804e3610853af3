// SPDX-License-Identifier: GPL-3.0-or-later
// Programming a full AVR image into `vortan-board-sim avr --wire-time` on a pseudo-terminal,
// taking turns with the plain C reference host (refhost) against the same simulator. Every
// byte takes its 19200-baud wire time in each direction, so the run can be no faster than the
// line; the figures are how close each host comes (elapsed / wire time), the IDE's time over
// the reference host's, and the processor time the IDE spends meanwhile; minimum and median
// of the repeats (VORTAN_BENCH_REPEATS, default 3).
#include "benchcommon.h"
#include "benchwire.h"
#include "board/avrprogram.h"
#include "board/serialhost.h"
#include "board/serialport.h"
#include "common/dialogs.h"
#include "image/memoryimages.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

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

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// The boot loader's session ends after half a second without commands, and a new one starts
// only after a quiet line: the next run waits for both.
void BetweenSessions() {
    QThread::msleep(800);
}

void BM_ProgramFullImage(benchmark::State& state) {
    const int words = int(state.range(0));
    const bool wireTime = state.range(1) != 0;
    QProcess sim;
    QStringList args{QStringLiteral("avr")};
    if (wireTime) args << QStringLiteral("--wire-time");
    const QString device = BenchWire::StartSim(sim, args);
    if (device.isEmpty()) {
        state.SkipWithError("vortan-board-sim did not start");
        return;
    }

    MemoryImages images;
    for (int k = 0; k < words; ++k)
        images.MemFlash[size_t(k)] = quint16(k * 0x9E37);
    images.FimFlash = quint16(words - 1);

    const double wire = BenchWire::AvrSeconds(words);
    std::vector<double> ide, ref, ideWire, refWire, cpuShare;
    BenchWire::Lateness late;
    for (auto _ : state) {
        for (int r = 0; r < BenchWire::Repeats(3); ++r) {
            SerialPort port;
            port.SetPortName(device);
            BenchHost host;
            AvrProgram::Steps steps;
            // The reset pauses are the board's start-up, not wire time; they are left out.
            steps.pause = [](int) {};
            const double cpu0 = CpuSeconds();
            const auto t0 = std::chrono::steady_clock::now();
            const auto out = AvrProgram::Run(host, port, images, steps);
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            cpuShare.push_back(100.0 * (CpuSeconds() - cpu0) / elapsed);
            if (out.result != AvrProgram::Result::Done) {
                state.SkipWithError("programming did not finish");
                return;
            }
            ide.push_back(elapsed);
            BetweenSessions();
            late.Take(sim);
            const double refSeconds = BenchWire::RunReferenceHost(
                {QStringLiteral("avr"), device, QString::number(words)});
            if (refSeconds <= 0) {
                state.SkipWithError("refhost failed");
                return;
            }
            ref.push_back(refSeconds);
            BetweenSessions();
            late.Take(sim);
            ideWire.push_back(ide.back() / wire);
            refWire.push_back(ref.back() / wire);
        }
        state.SetIterationTime(BenchWire::Median(ide));
    }
    BenchWire::Report(state, "ide_cpu_pct", cpuShare);
    BenchWire::Report(state, "ide_s", ide);
    state.counters["ide_over_ref_min"] = BenchWire::Min(ide) / BenchWire::Min(ref);
    state.counters["ide_over_ref_med"] = BenchWire::Median(ide) / BenchWire::Median(ref);
    if (wireTime) {
        state.counters["wire_s"] = wire;
        BenchWire::Report(state, "ide_over_wire", ideWire);
        BenchWire::Report(state, "ref_over_wire", refWire);
        late.Report(state);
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
