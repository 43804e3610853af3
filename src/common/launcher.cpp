// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/launcher.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace Launcher {

// A file that cannot be opened or holds fewer than two bytes counts as not a Windows program, so
// Command starts it directly.
bool IsWindowsProgram(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(2) == "MZ";
}

QStringList WineCommand(const QString& tool, QString* problem) {
    // VORTAN_WINE is split as a command line, so it may carry arguments after the program; only
    // its first word is looked up in PATH.
    QStringList wine =
        QProcess::splitCommand(qEnvironmentVariable("VORTAN_WINE", QStringLiteral("wine")));
    const QString wineExe =
        wine.isEmpty() ? QString() : QStandardPaths::findExecutable(wine.first());
    if (wineExe.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("A ferramenta %1 é um programa Windows e precisa do Wine "
                                      "para rodar. Instale o Wine (pacote wine) ou indique o "
                                      "comando em VORTAN_WINE.")
                           .arg(QFileInfo(tool).fileName());
        return {};
    }
    // Only the program word becomes a full path; any extra words stay as given, before the tool's
    // path.
    wine[0] = wineExe;
    return wine;
}

QStringList Command(const QString& path, const QStringList& arguments, QString* problem) {
    if (!IsWindowsProgram(path)) return QStringList{path} + arguments;
    const QStringList wine = WineCommand(path, problem);
    if (wine.isEmpty()) return {};
    return wine + QStringList{path} + arguments;
}

} // namespace Launcher
