#pragma once

#include "common/dialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QString>

#include <sys/resource.h>

// The processor time this process used so far, user and system, in seconds.
inline double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// vortan-board-sim: VORTAN_BOARD_SIM, or the build's bin folder beside the bench folder.
inline QString SimPath() {
    const QByteArray env = qgetenv("VORTAN_BOARD_SIM");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QStringLiteral("/../bin/vortan-board-sim");
    return QFile::exists(beside) ? beside : dir + QStringLiteral("/vortan-board-sim");
}

// Dialogs that answer every question at once, so a benchmark never waits for a person.
class QuietDialogs : public Dialogs {
public:
    Button Message(const QString&, const QString&, Icon, int) override { return Ok; }
    QString OpenFileName(const FileSpec&) override { return {}; }
    QString SaveFileName(const FileSpec&) override { return {}; }
    bool PrintDialog(const QStringList&) override { return false; }
    void PrinterSetupDialog() override {}
};

// main() of a benchmark program that may create windows: they go to the offscreen platform
// unless a display platform is named.
#define VORTAN_BENCH_MAIN()                                                                        \
    int main(int argc, char** argv) {                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        QApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }
