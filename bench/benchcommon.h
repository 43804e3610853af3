// SPDX-License-Identifier: GPL-3.0-or-later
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

// Line i of an 80-column VT1 BASIC source: keywords, numbers, line comments and the odd
// block comment, as the editor and highlight benchmarks colour it.
inline QString SourceLine(int i) {
    static const char* const kPatterns[] = {
        "for b%1 = 1 to 100 step 2 : high 7 : pause 500 : low 7 : next b3 ' loop %2",
        "if w2 > &H1F then goto label%1 else gosub sub%2 ' compare the counter again",
        "serout 0,N2400,(\"valor\",#b%1) : pulsout 3,%2 : rem pulse for the servo motor",
        "/* block %1 comment */ let b%2 = b4 + 17 * 3 : toggle 5 : sound 2,(100,10)",
        "lookup b%1,(1,2,4,8,16,32,64,128),b6 : write %2,b6 : read 10,b7 : debug b7",
    };
    return QString::fromLatin1(kPatterns[i % 5])
        .arg(i % 14)
        .arg(i)
        .leftJustified(80, QLatin1Char(' '), true);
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
