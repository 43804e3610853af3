// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolchain/vt1build.h"

#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/safewrite.h"
#include "common/sourcefile.h"
#include "common/vortanerror.h"
#include "toolchain/buildhost.h"
#include "toolchain/toolrunner.h"

#include <QDir>
#include <QFile>

namespace Vt1Build {

namespace {

// The image's first byte. False when it cannot be read: no file, or an empty one left by a
// compiler that stopped half-way; either way there is no image.
bool ReadFirstByte(const QString& path, uchar* first) {
    QFile f(path);
    char c = 0;
    if (!f.open(QIODevice::ReadOnly) || !f.getChar(&c)) return false;
    *first = uchar(c);
    return true;
}

} // namespace

void Run(BuildHost& host, ToolRunner& runner, const QString& dirPrograma) {
    const QDir dir(dirPrograma);
    host.SetCompilado(false);
    host.ShowStatus(QString());

    {
        const QString srcPath = dir.filePath(QStringLiteral("code.vt1"));
        const QByteArray bytes = SourceFile::JoinLines(host.EditorLines());
        // The tool must never build from part of the user's program: a file that could not
        // be written whole ends the build.
        if (!SafeWrite::Write(srcPath, bytes)) throw VortanError(SafeWrite::ErrorText(srcPath));
    }

    // A stale image must never pass for the result of a failed compile.
    QFile::remove(dir.filePath(QStringLiteral("code.obj")));
    QFile::remove(dir.filePath(QStringLiteral("code.err")));

    // Kept as the original does: the compiler's exit status is not read; code.err and
    // code.obj alone tell how the build went.
    runner.ExecWait(QStringLiteral("vt1.exe"), false, kCompilerSeconds);

    QFile err(dir.filePath(QStringLiteral("code.err")));
    uchar first = 0;
    if (err.exists()) {
        // Kept as the original does: the window comes up before its text is set, so its show
        // step (blanking, "ERRO" selection) acts on the previous text and the compiler's
        // report is seen whole.
        host.ErrorText().BringUp();
        QByteArray text;
        if (err.open(QIODevice::ReadOnly)) text = err.readAll();
        host.ErrorText().SetText(Cp1252::Decode(text));
    } else if (ReadFirstByte(dir.filePath(QStringLiteral("code.obj")), &first)) {
        const int used = (256 - first) % 256;
        const QString size = host.TargetBoard() == Board::VT1LT ? QStringLiteral(" de 128 bytes")
                                                                : QStringLiteral(" de 256 bytes");
        host.ShowStatus(QStringLiteral(" Usados ") + QString::number(used) + size);
        host.SetCompilado(true);
    }

    QFile::remove(dir.filePath(QStringLiteral("code.err")));
    QFile::remove(dir.filePath(QStringLiteral("code.vt1")));
    QFile::remove(dir.filePath(QStringLiteral("code.prn")));
}

} // namespace Vt1Build
