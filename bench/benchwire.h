// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the serial benchmarks share: the simulated board on a pseudo-terminal, the plain C
// reference host run against it, the time a real line would take, and the summary of
// repeated measurements (minimum and median, each side measured in the same run).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace BenchWire {

// Bit times of one exchange on an 8N1 line where each receiver reports a byte at the middle
// of its stop bit (9.5 bit times): `sent` bytes back to back, then `answer` bytes back.
inline double ExchangeBits(int sent, int answer) {
    return sent * 10.0 - 0.5 + 9.5 + (answer - 1) * 10.0;
}

// The VT1 transfer: 0xAA, then each image byte and its echo; the first byte waits behind
// 0xAA on the host's line.
inline double Vt1Seconds(int baud) {
    return (10.0 + 256 * ExchangeBits(1, 1)) / baud;
}

// The AVR dialogue at 19200 baud: identification, begin, section, and per word its three
// (or, every 32nd word, four) commands, then the last page.
inline double AvrSeconds(int words) {
    double bits = ExchangeBits(1, 10) + ExchangeBits(1, 1) + ExchangeBits(3, 1);
    bits += words * (2 * ExchangeBits(2, 1) + ExchangeBits(1, 1));
    bits += (words / 32) * ExchangeBits(1, 1) + ExchangeBits(1, 1);
    return bits / 19200.0;
}

inline int Repeats(int fallback) {
    const int n = qEnvironmentVariableIntValue("VORTAN_BENCH_REPEATS");
    return n > 0 ? n : fallback;
}

inline double Min(std::vector<double> v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// name_min and name_med for the samples.
inline void Report(benchmark::State& state, const std::string& name,
                   const std::vector<double>& samples) {
    state.counters[name + "_min"] = Min(samples);
    state.counters[name + "_med"] = Median(samples);
}

inline QString BinPath(const QString& program) {
    // The executables are in the build's bin folder, beside the bench folder.
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QStringLiteral("/../bin/") + program;
    return QFile::exists(beside) ? beside : dir + QLatin1Char('/') + program;
}

// vortan-board-sim with wire time; the device it prints, empty when it did not start.
inline QString StartSim(QProcess& sim, const QStringList& args) {
    const QByteArray env = qgetenv("VORTAN_BOARD_SIM");
    sim.start(env.isEmpty() ? BinPath(QStringLiteral("vortan-board-sim"))
                            : QString::fromLocal8Bit(env),
              args);
    if (!sim.waitForStarted() || !sim.waitForReadyRead(5000)) return {};
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}

// The seconds the reference host reports; negative when it failed.
inline double RunReferenceHost(const QStringList& args) {
    QProcess ref;
    ref.start(QCoreApplication::applicationDirPath() + QStringLiteral("/refhost"), args);
    if (!ref.waitForFinished(600000) || ref.exitCode() != 0) return -1;
    return ref.readAllStandardOutput().trimmed().toDouble();
}

// The simulator's own lateness: the largest and the mean over its reports so far, in
// microseconds ("atraso do simulador: recebidos N bytes, médio X us, máximo Y us; ...").
struct Lateness {
    double maxUs = 0, sumUs = 0;
    int reports = 0;
    void Take(QProcess& sim) {
        sim.waitForReadyRead(50);
        const QString text = QString::fromUtf8(sim.readAllStandardError());
        static const QRegularExpression re(QStringLiteral("médio (\\d+) us, máximo (\\d+) us"));
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            sumUs += m.captured(1).toDouble();
            maxUs = std::max(maxUs, m.captured(2).toDouble());
            ++reports;
        }
    }
    void Report(benchmark::State& state) const {
        state.counters["sim_late_mean_us"] = reports ? sumUs / reports : 0;
        state.counters["sim_late_max_us"] = maxUs;
    }
};

} // namespace BenchWire
