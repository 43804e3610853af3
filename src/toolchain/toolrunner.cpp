// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolchain/toolrunner.h"

#include "common/cp1252.h"
#include "common/eventwait.h"
#include "common/launcher.h"
#include "common/safewrite.h"
#include "common/toolfiles.h"
#include "common/vortanerror.h"
#include "common/wineprefix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <unistd.h>

namespace {

const char kRedirected[] = "[function: CreateDOSProcessRedirected]\n\n";
constexpr int kBufferChars = 260; // the command line and file names fit buffers of 261 bytes

// Restores the pointer on every way out, failures included.
class BusyScope {
public:
    explicit BusyScope(const std::function<void(bool)>& hook) : m_hook(hook) {
        if (m_hook) m_hook(true);
    }
    ~BusyScope() {
        if (m_hook) m_hook(false);
    }

private:
    const std::function<void(bool)>& m_hook;
};

QString AbsoluteIn(const QString& dir, const QString& name) {
    return QFileInfo(name).isAbsolute() ? name : QDir(dir).filePath(name);
}

// Waits for the tool to end with the window alive (see EventWait); -1: no limit.
EventWait::Result WaitForEnd(const QProcess& p, int timeoutMs) {
    return EventWait::Until([&p] { return p.state() == QProcess::NotRunning; }, {}, timeoutMs);
}

} // namespace

ToolRunner::ToolRunner(QString dirPrograma) : m_dir(std::move(dirPrograma)) {}

QStringList ToolRunner::Resolve(const QString& commandLine, QString* problem, bool* windows) const {
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty()) return {};
    QString program = parts.first();
    // A bare name is looked up in the program directory, where the tools lie; a name with a
    // directory is taken as it stands.
    const bool bare = !program.contains(QLatin1Char('/')) && !program.contains(QLatin1Char('\\'));
    // Tools copied from a Windows machine may differ in case from the names the pipelines
    // use ("VT.exe" against "vt.exe").
    const QFileInfo wanted(bare ? QDir(m_dir).filePath(program) : program);
    QString found = ToolFiles::Find(wanted.absolutePath(), wanted.fileName());
    if (found.isEmpty() && bare) found = QStandardPaths::findExecutable(program);
    if (found.isEmpty()) return {};
    if (windows) *windows = Launcher::IsWindowsProgram(found);
    return Launcher::Command(found, parts.mid(1), problem);
}

ToolRunner::Launch ToolRunner::Start(const QString& commandLine) {
    QString problem;
    Launch launch;
    launch.command = Resolve(commandLine, &problem, &launch.windows);
    if (launch.command.isEmpty() && !problem.isEmpty() && m_notice) m_notice(problem);
    if (launch.windows && !launch.command.isEmpty() &&
        !PrepareWine(Launcher::WineCommand(commandLine)))
        launch.command.clear();
    return launch;
}

bool ToolRunner::PrepareWine(const QStringList& wine) {
    bool announced = false;
    auto announce = [&](const QString& text) {
        announced = true;
        if (m_status) m_status(text);
    };
    BusyScope busy(m_busy);
    const WinePrefix::Preparation done =
        WinePrefix::Prepare(wine, announce, m_cancelled, m_cancelPollMs);
    if (announced && m_status) m_status(QString());
    if (done.outcome == WinePrefix::Outcome::Ready) return true;
    if (m_notice) m_notice(done.message);
    return false;
}

void ToolRunner::Configure(QProcess& p, Launch launch) const {
    p.setWorkingDirectory(m_dir);
    // An empty standard input: a tool that reads its input (a "press any key" prompt, a
    // compiler given no file) sees its end at once instead of waiting on a pipe nobody
    // writes to.
    p.setStandardInputFile(QProcess::nullDevice());
    if (launch.windows) p.setProcessEnvironment(WinePrefix::Environment());
    p.setProgram(launch.command.takeFirst());
    p.setArguments(launch.command);
}

bool ToolRunner::ExecWait(const QString& commandLine, bool visible, int seconds) {
    Q_UNUSED(visible) // command-line tools open no window of their own here
    BusyScope busy(m_busy);
    const Launch launch = Start(commandLine);
    if (launch.command.isEmpty()) return false;
    QProcess p;
    Configure(p, launch);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    // The tool gets a process group of its own, so that stopping it also stops whatever it
    // started (a shell script's commands, Wine's helpers).
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start();
    if (!p.waitForStarted()) return false;
    if (WaitForEnd(p, seconds * 1000) == EventWait::Result::TimedOut) {
        ::kill(-static_cast<pid_t>(p.processId()), SIGKILL);
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void ToolRunner::ExecNewProcess(const QString& commandLine) {
    BusyScope busy(m_busy);
    const Launch launch = Start(commandLine);
    if (launch.command.isEmpty()) return;
    auto* p = new QProcess;
    Configure(*p, launch);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start();
    // Waiting on the child itself sees its end at once; polling a detached process for
    // existence does not, as long as nobody has reaped it.
    if (!p->waitForStarted() ||
        WaitForEnd(*p, m_newProcessSeconds * 1000) == EventWait::Result::Ready) {
        delete p;
        return;
    }
    // Still running: it is left to finish on its own, and its object goes when it ends.
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
}

bool ToolRunner::CreateDOSProcessRedirected(const QString& commandLine, const QString& inputFile,
                                            const QString& outputFile, const QString& errMsg) {
    const QString head = QString::fromLatin1(kRedirected);
    const QString input = inputFile.isEmpty() ? QString() : AbsoluteIn(m_dir, inputFile);
    const QString output = AbsoluteIn(m_dir, outputFile);
    if (!inputFile.isEmpty() && !QFileInfo::exists(input))
        throw VortanError(
            head + QStringLiteral("Input file * %1 *\ndoes not exist\n\n").arg(inputFile) + errMsg);

    BusyScope busy(m_busy);
    if (commandLine.size() > kBufferChars || inputFile.size() > kBufferChars ||
        outputFile.size() > kBufferChars)
        throw VortanError(head + QStringLiteral("Function failure\n\n") + errMsg);

    if (!input.isEmpty()) {
        QFile in(input);
        if (!SafeWrite::Open(in, true))
            throw VortanError(head +
                              QStringLiteral("WinApi function CreateFile returned an invalid "
                                             "handle value\nfor the input file * %1 *\n\n")
                                  .arg(inputFile) +
                              errMsg);
    }
    {
        QFile out(output);
        if (!SafeWrite::Open(out))
            throw VortanError(head +
                              QStringLiteral("WinApi function CreateFile returned an invalid "
                                             "handle value\nfor the output file * %1 *\n\n")
                                  .arg(outputFile) +
                              errMsg);
    }

    const Launch launch = Start(commandLine);
    if (launch.command.isEmpty())
        throw VortanError(head + QStringLiteral("Function failure\n\n") + errMsg);
    QProcess p;
    Configure(p, launch);
    if (!input.isEmpty()) p.setStandardInputFile(input);
    p.setStandardOutputFile(output, QIODevice::Truncate);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted())
        throw VortanError(head + QStringLiteral("Function failure\n\n") + errMsg);
    WaitForEnd(p, -1);
    return true;
}

void ToolRunner::GetDosOutput(const QString& commandLine, QString& output) {
    output.clear();
    const Launch launch = Start(commandLine);
    if (launch.command.isEmpty())
        throw VortanError(QStringLiteral("Could not execute command line!"));
    QProcess p;
    Configure(p, launch);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    if (!p.waitForStarted()) throw VortanError(QStringLiteral("Could not execute command line!"));
    // Read in chunks of up to 255 bytes as they come; a zero byte ends its chunk's text.
    auto drain = [&] {
        while (p.bytesAvailable() > 0) {
            QByteArray chunk = p.read(255);
            const qsizetype nul = chunk.indexOf('\0');
            if (nul >= 0) chunk.truncate(nul);
            output += Cp1252::Decode(chunk);
        }
    };
    QObject::connect(&p, &QProcess::readyRead, drain);
    WaitForEnd(p, -1);
    drain();
}
