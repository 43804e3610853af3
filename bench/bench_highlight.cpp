// SPDX-License-Identifier: GPL-3.0-or-later
// `vortan-cli highlight` throughput: the whole command (loading the file, colouring it,
// writing the runs) on VT1 BASIC sources of 80 KB, 800 KB and 8 MB, in the same process so
// that the process start does not count. The time per byte should not grow with the file:
// Highlight/PerByteRatio reports the time per byte at 8 MB over the time per byte at 80 KB
// (minimum and median of the repeats, VORTAN_BENCH_REPEATS, default 5) and the throughput,
// in processor time, and the same ratio and throughput in elapsed time.
#include "benchcommon.h"
#include "benchwire.h"
#include "cli/cli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

QByteArray MakeSource(qsizetype bytes) {
    QByteArray out;
    out.reserve(bytes + 100);
    for (int i = 0; out.size() < bytes; ++i)
        out += SourceLine(i).toLatin1() + "\r\n";
    return out;
}

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// One highlight command; its processor seconds (the work is all on this thread, and on a
// shared machine the elapsed time mostly measures the other programs), or -1.
double Highlight(const QString& path, double* elapsed) {
    QFile sink(QStringLiteral("/dev/null"));
    sink.open(QIODevice::WriteOnly);
    QTextStream out(&sink);
    QString errors;
    QTextStream err(&errors);
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = CpuSeconds();
    const int code = Cli::Run(
        {QStringLiteral("highlight"), QStringLiteral("--board"), QStringLiteral("1"), path}, out,
        err, QDir::tempPath());
    out.flush();
    *elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return code == Cli::kOk ? CpuSeconds() - cpu0 : -1;
}

void PerByteRatio(benchmark::State& state) {
    QTemporaryDir dir;
    const qsizetype sizes[] = {80'000, 800'000, 8'000'000};
    QStringList paths;
    for (qsizetype size : sizes) {
        const QString path = dir.filePath(QStringLiteral("s%1.bas").arg(size));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(MakeSource(size));
        paths << path;
    }
    std::vector<double> perByte[3], wallPerByte[3];
    for (auto _ : state) {
        for (int r = 0; r < BenchWire::Repeats(5); ++r)
            for (int i = 0; i < 3; ++i) {
                double wall = 0;
                const double s = Highlight(paths[i], &wall);
                if (s < 0) {
                    state.SkipWithError("highlight failed");
                    return;
                }
                perByte[i].push_back(s / double(QFileInfo(paths[i]).size()));
                wallPerByte[i].push_back(wall / double(QFileInfo(paths[i]).size()));
            }
        state.SetIterationTime(BenchWire::Median(perByte[2]) * 8e6);
    }
    BenchWire::Report(state, "ns_per_byte_80k", {perByte[0]});
    state.counters["ns_per_byte_80k_min"] *= 1e9;
    state.counters["ns_per_byte_80k_med"] *= 1e9;
    BenchWire::Report(state, "ns_per_byte_8m", {perByte[2]});
    state.counters["ns_per_byte_8m_min"] *= 1e9;
    state.counters["ns_per_byte_8m_med"] *= 1e9;
    state.counters["s_800k_med"] = BenchWire::Median(perByte[1]) * 8e5;
    state.counters["s_8m_med"] = BenchWire::Median(perByte[2]) * 8e6;
    state.counters["ratio_8m_over_80k_min"] =
        BenchWire::Min(perByte[2]) / BenchWire::Min(perByte[0]);
    state.counters["ratio_8m_over_80k_med"] =
        BenchWire::Median(perByte[2]) / BenchWire::Median(perByte[0]);
    state.counters["mb_per_s_8m_med"] = 1e-6 / BenchWire::Median(perByte[2]);
    state.counters["mb_per_s_8m_max"] = 1e-6 / BenchWire::Min(perByte[2]);
    state.counters["wall_ratio_8m_over_80k_min"] =
        BenchWire::Min(wallPerByte[2]) / BenchWire::Min(wallPerByte[0]);
    state.counters["wall_mb_per_s_8m_max"] = 1e-6 / BenchWire::Min(wallPerByte[2]);
}

} // namespace

BENCHMARK(PerByteRatio)
    ->Name("Highlight/PerByteRatio")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

VORTAN_BENCH_MAIN()
