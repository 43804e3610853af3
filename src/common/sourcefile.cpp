// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/sourcefile.h"

#include "common/cp1252.h"
#include "common/safewrite.h"

#include <QFile>

namespace SourceFile {

// "a\nb\n" gives Lf; "a\r\nb" and contents with no LF at all, the empty file included, give CrLf.
LineEnd LineEndOf(const QByteArray& bytes) {
    return !bytes.contains('\r') && bytes.contains('\n') ? LineEnd::Lf : LineEnd::CrLf;
}

QStringList ParseLines(const QByteArray& bytes) {
    // An LF file has no CR, so its LF takes the CR's place as the end of a line.
    const char lineEnd = LineEndOf(bytes) == LineEnd::Lf ? '\n' : '\r';
    QStringList lines;
    QByteArray current;
    bool pendingLine = false; // something read since the last line end
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Byte 26 is Ctrl-Z: everything after it, whole lines included, is dropped.
        if (c == 26) break;
        if (c == lineEnd) {
            lines.append(Cp1252::Decode(current));
            current.clear();
            pendingLine = false;
            // The LF of a CR LF pair is consumed here; with CrLf, "a\nb\r\n" gives the single line
            // "a\nb".
            if (lineEnd == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            continue;
        }
        current.append(c);
        pendingLine = true;
    }
    // A last line without a line end is kept, while "a\r\n" gives ["a"] and no empty line after
    // it.
    if (pendingLine) lines.append(Cp1252::Decode(current));
    return lines;
}

// Each line gets a line end, so a file that ended with one is written back byte for byte: ["a"]
// with CrLf gives "a\r\n".
QByteArray JoinLines(const QStringList& lines, LineEnd end) {
    const char* lineEnd = end == LineEnd::Lf ? "\n" : "\r\n";
    QByteArray out;
    for (const QString& l : lines) {
        out += Cp1252::Encode(l);
        out += lineEnd;
    }
    return out;
}

bool Load(const QString& path, QStringList* lines, LineEnd* lineEnd) {
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    *lines = ParseLines(bytes);
    // The line end is judged on all the bytes, including any after a Ctrl-Z.
    if (lineEnd) *lineEnd = LineEndOf(bytes);
    return true;
}

// Replace copies to the backup only when the target already exists, so the first save of a new
// file makes no .bak.
bool Save(const QString& path, const QStringList& lines, LineEnd end, bool keepBackup) {
    return SafeWrite::Replace(path, JoinLines(lines, end),
                              keepBackup ? BackupPath(path) : QString());
}

QString BackupPath(const QString& path) {
    return path + QStringLiteral(".bak");
}

} // namespace SourceFile
