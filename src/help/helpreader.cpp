// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/helpreader.h"

#include "common/eventwait.h"
#include "common/programdir.h"
#include "help/helpstream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace HelpReader {

namespace {
const QString kProgramName = QStringLiteral("vortan-help");
// Empty means the default search of Program(); SetProgram sets it.
QString g_program;
int g_timeoutMs = kTimeoutMs;
// The magic, the records' kinds and lengths, and the end record around at most kMaxStream
// bytes of names and data; anything longer is refused while it arrives.
constexpr qint64 kMaxBytes =
    qint64(HelpStream::kMaxStream) + 9 * qint64(HelpStream::kMaxFiles) + 64;
} // namespace

// The last path is returned even when nothing is there; starting it then fails and Run reports
// NotStarted.
QString Program() {
    if (!g_program.isEmpty()) return g_program;
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(kProgramName);
    if (QFileInfo(beside).isExecutable()) return beside;
    return QDir(ProgramDir::Configured().BinDir).filePath(kProgramName);
}

void SetProgram(const QString& program) {
    g_program = program;
}

void SetTimeout(int ms) {
    g_timeoutMs = ms;
}

// Output is collected as it arrives. Once more than kMaxBytes has come, the reader is killed,
// once, and the run counts as Failed. FailedToStart must also end the wait, since no finished
// signal follows it; otherwise the wait would run to the full timeout.
Result Run(const QString& helpFile, QByteArray* stream) {
    stream->clear();
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    bool ended = false;
    bool tooLong = false;
    QObject::connect(&p, &QProcess::readyReadStandardOutput, [&] {
        stream->append(p.readAllStandardOutput());
        if (stream->size() > kMaxBytes && !tooLong) {
            tooLong = true;
            p.kill();
        }
    });
    QObject::connect(&p, &QProcess::finished, [&] { ended = true; });
    QObject::connect(&p, &QProcess::errorOccurred, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) ended = true;
    });
    p.start(Program(), {helpFile});
    const EventWait::Result waited = EventWait::Until([&] { return ended; }, {}, g_timeoutMs);
    if (p.error() == QProcess::FailedToStart) return Result::NotStarted;
    if (waited == EventWait::Result::TimedOut) {
        p.kill();
        // The killed process gets up to two seconds to end before QProcess is destroyed.
        EventWait::Until([&] { return ended; }, {}, 2000);
        return Result::Failed;
    }
    // Picks up output that arrived after the last readyRead signal.
    stream->append(p.readAllStandardOutput());
    // A nonzero exit code fails the run even when the output looks complete; this includes the
    // reader's cannot-open and too-large codes.
    if (tooLong || stream->size() > kMaxBytes || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != HelpStream::kExitOk)
        return Result::Failed;
    return Result::Done;
}

} // namespace HelpReader
