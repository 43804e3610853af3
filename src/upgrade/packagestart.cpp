// SPDX-License-Identifier: GPL-3.0-or-later
#include "upgrade/packagestart.h"

#include "common/launcher.h"
#include "common/wineprefix.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace PackageStart {

namespace {
enum class Kind { Unreadable, Program, Document };

// Up to four bytes are read: "MZ", "#!" or the ELF mark make a program, while any other start,
// including a file of fewer bytes, makes a document. Only a file that cannot be opened is
// Unreadable.
Kind KindOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return Kind::Unreadable;
    const QByteArray head = f.read(4);
    if (head.startsWith("MZ") || head.startsWith("#!") ||
        head.startsWith("\x7f"
                        "ELF"))
        return Kind::Program;
    return Kind::Document;
}
} // namespace

QStringList Command(const QString& path, const QString& parameters) {
    switch (KindOf(path)) {
    case Kind::Unreadable:
        return {};
    case Kind::Program:
        // The parameters are split as a shell would quote them, but no shell runs.
        return Launcher::Command(path, QProcess::splitCommand(parameters));
    case Kind::Document:
        break;
    }
    // The desktop's opener gets the bare path, so any parameters are dropped for a document.
    return {QStringLiteral("xdg-open"), path};
}

bool Start(const QString& path, const QString& parameters) {
    const QStringList command = Command(path, parameters);
    if (command.isEmpty()) return false;
    // Only a package that leads its own command needs the execute bit; when another program leads
    // it, the file's permissions are left alone.
    if (command.first() == path) {
        QFile f(path);
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
    QProcess p;
    p.setProgram(command.first());
    p.setArguments(command.mid(1));
    // The package runs in its own folder, so files beside it are found by bare name.
    p.setWorkingDirectory(QFileInfo(path).absolutePath());
    if (Launcher::IsWindowsProgram(path)) p.setProcessEnvironment(WinePrefix::Environment());
    // The package runs on after the program has ended; nothing will ever write to it.
    p.setStandardInputFile(QProcess::nullDevice());
    // Detached, the package is not killed when p goes out of scope.
    return p.startDetached();
}

} // namespace PackageStart
