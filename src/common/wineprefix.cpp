// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/wineprefix.h"

#include "common/eventwait.h"
#include "common/launcher.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <unistd.h>

namespace WinePrefix {

namespace {

// These are the environment variable names Wine reads for the prefix and for its diagnostics.
const char kPrefixVar[] = "WINEPREFIX";
const char kDebugVar[] = "WINEDEBUG";

// Wine's setup file, whose modification time Wine writes into the prefix's update stamp.
// It lies in Wine's data folder beside the executables' prefix.
QString SetupFile(const QStringList& wineCommand) {
    // Candidate paths are tried in order: first paths relative to the Wine executable found on
    // PATH, then two fixed system locations. The first one that exists wins, returned as a
    // canonical path.
    QStringList candidates;
    if (!wineCommand.isEmpty()) {
        const QString exe = QStandardPaths::findExecutable(wineCommand.first());
        if (!exe.isEmpty()) {
            // canonicalFilePath resolves symbolic links, so a link in a bin folder still leads to
            // the share folder beside the real executable.
            const QDir bin = QFileInfo(QFileInfo(exe).canonicalFilePath()).dir();
            candidates << bin.filePath(QStringLiteral("../share/wine/wine.inf"))
                       << bin.filePath(QStringLiteral("../../share/wine/wine.inf"));
        }
    }
    candidates << QStringLiteral("/usr/share/wine/wine.inf")
               << QStringLiteral("/usr/local/share/wine/wine.inf");
    for (const QString& c : candidates)
        if (QFileInfo::exists(c)) return QFileInfo(c).canonicalFilePath();
    return {};
}

// The stamp's first space-separated field is read as an integer and compared with the setup file's
// modification time in seconds. A missing or non-numeric field reads as 0.
bool StampCurrent(const QString& prefix, const QStringList& wineCommand) {
    QFile stamp(QDir(prefix).filePath(QStringLiteral(".update-timestamp")));
    if (!stamp.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = stamp.readAll().trimmed();
    if (text == "disable") return true; // the user turned automatic updates off
    const QString setup = SetupFile(wineCommand);
    // When no setup file can be found to compare with, any non-empty stamp counts as current.
    if (setup.isEmpty()) return !text.isEmpty();
    const qint64 mtime = QFileInfo(setup).lastModified().toSecsSinceEpoch();
    return text.split(' ').value(0).toLongLong() == mtime;
}

// Wine itself decides by the stamp alone whether a program's start must update the prefix
// first, so the same test tells whether a tool would be slowed down.
bool Ready(const QString& prefix, const QStringList& wineCommand) {
    return QFileInfo::exists(QDir(prefix).filePath(QStringLiteral("drive_c"))) &&
           StampCurrent(prefix, wineCommand);
}

} // namespace

QString Path() {
    // An empty WINEPREFIX counts as unset.
    const QString own = qEnvironmentVariable(kPrefixVar);
    if (!own.isEmpty()) return own;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("vortan/wine"));
}

QProcessEnvironment Environment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kPrefixVar), Path());
    // WINEDEBUG is added only when absent. A WINEDEBUG set to an empty value counts as set and is
    // kept.
    if (!env.contains(QString::fromLatin1(kDebugVar)))
        env.insert(QString::fromLatin1(kDebugVar), QStringLiteral("-all"));
    return env;
}

bool IsReady(const QString& prefix) {
    return Ready(prefix, Launcher::WineCommand(QString()));
}

QString PreparingText() {
    return QStringLiteral("Preparando o Wine (só na primeira vez)...");
}

Preparation Prepare(const QStringList& wineCommand,
                    const std::function<void(const QString&)>& announce,
                    const std::function<bool()>& cancelled, int pollMs) {
    const QString prefix = Path();
    // A ready prefix returns the default Preparation: Outcome::Ready with no message.
    if (Ready(prefix, wineCommand)) return {};
    // Whether the prefix is fresh is decided by drive_c alone. A prefix that has drive_c but a
    // stale or missing stamp gets -u rather than --init.
    const bool fresh = !QFileInfo::exists(QDir(prefix).filePath(QStringLiteral("drive_c")));
    const QString mode = fresh ? QStringLiteral("--init") : QStringLiteral("-u");
    const QString byHand = QStringLiteral("WINEPREFIX=\"%1\" wine wineboot %2")
                               .arg(QDir::toNativeSeparators(prefix), mode);
    // The message holds the prefix, then the optional reason directly after it, then the command
    // to run by hand. A reason therefore starts with its own space.
    auto failed = [&](const QString& why) {
        return Preparation{Outcome::Failed,
                           QStringLiteral("Não foi possível preparar o Wine em %1%2.\n"
                                          "Tente à mão num terminal:\n%3")
                               .arg(prefix, why, byHand)};
    };
    // An empty Wine command fails before anything is created or announced.
    if (wineCommand.isEmpty()) return failed(QString());
    // Only the parent folder of the prefix is created here.
    QDir().mkpath(QFileInfo(prefix).absolutePath());
    if (announce) announce(PreparingText());

    QProcess p;
    p.setProcessEnvironment(Environment());
    p.setProgram(wineCommand.first());
    p.setArguments(wineCommand.mid(1) + QStringList{QStringLiteral("wineboot"), mode});
    // Wine's own chatter during the preparation is of no use to the user.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setStandardInputFile(QProcess::nullDevice());
    // setpgid(0, 0) in the child puts it in a new process group whose id is its own pid. Every
    // process it starts joins that group unless it leaves it.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start();
    if (!p.waitForStarted()) return failed(QString());
    // This waits until the process has ended or cancelled reports true.
    const EventWait::Result r =
        EventWait::Until([&p] { return p.state() == QProcess::NotRunning; }, cancelled, -1, pollMs);
    if (r == EventWait::Result::Cancelled) {
        ::kill(-static_cast<pid_t>(p.processId()), SIGKILL);
        p.kill();
        p.waitForFinished();
        return {Outcome::Cancelled, QStringLiteral("A preparação do Wine foi cancelada.")};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return failed(QStringLiteral(" (código de saída %1)").arg(p.exitCode()));
    // Wine writes the stamp only when the update has finished.
    if (!StampCurrent(prefix, wineCommand)) return failed(QString());
    return {};
}

} // namespace WinePrefix
