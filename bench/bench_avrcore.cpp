// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated AVR chip's speed and cost, with the test programs of tests/data/avrprograms:
//   - unpaced: cycles per second of the busy blink program, as a multiple of 8 MHz;
//   - paced: the blink program in real time at 8 MHz (simulated time over wall time, and the
//     share of one core the process used);
//   - asleep: the echo program waiting for input in idle sleep (share of one core).
// VORTAN_BENCH_SECONDS sets the paced runs' length (default 60).
#include "benchcommon.h"
#include "image/hexloader.h"
#include "image/memoryimages.h"
#include "sim/avrcore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <ctime>

namespace {

QByteArray Flash(const char* name) {
    QTemporaryDir dir;
    QFile::copy(QStringLiteral(VORTAN_TEST_DATA "/avrprograms/") + QLatin1String(name),
                dir.filePath(QStringLiteral("temp.hex")));
    MemoryImages im;
    HexLoader::LeHexa(im, dir.path());
    return HexLoader::FlashBytes(im);
}

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

int PacedSeconds() {
    const int s = qEnvironmentVariableIntValue("VORTAN_BENCH_SECONDS");
    return s > 0 ? s : 60;
}

// Runs the program for `seconds` of wall time and reports what it measured.
void Run(benchmark::State& state, const char* program, bool paced, int seconds) {
    const QByteArray flash = Flash(program);
    for (auto _ : state) {
        AvrCore core(AvrCore::Chip::M8);
        core.SetPaced(paced);
        const double cpu0 = ProcessCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        core.Start(flash, {});
        QThread::sleep(seconds);
        const AvrCore::Stats s = core.CurrentStats();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(wall);
        state.counters["x8MHz"] = double(s.cycles) / s.wallSeconds / 8e6;
        state.counters["sim_over_wall"] = s.simSeconds / s.wallSeconds;
        const double cpu = ProcessCpuSeconds() - cpu0;
        state.counters["cpu_share"] = cpu / wall;
        // On a shared machine the chip gets only part of a core; per CPU second is its speed.
        state.counters["x8MHz_per_cpu_s"] = double(s.cycles) / cpu / 8e6;
    }
}

void BM_Unpaced(benchmark::State& state) {
    Run(state, "blink.hex", false, 5);
}
void BM_PacedBusy(benchmark::State& state) {
    Run(state, "blink.hex", true, PacedSeconds());
}
void BM_PacedAsleep(benchmark::State& state) {
    Run(state, "echo.hex", true, PacedSeconds());
}

} // namespace

BENCHMARK(BM_Unpaced)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);
BENCHMARK(BM_PacedBusy)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_PacedAsleep)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

VORTAN_BENCH_MAIN()
