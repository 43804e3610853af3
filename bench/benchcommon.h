#pragma once

#include "common/dialogs.h"

#include <benchmark/benchmark.h>

#include <QApplication>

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
