#include "common/sourcefile.h"

#include "common/cp1252.h"
#include "common/safewrite.h"

#include <QFile>

namespace SourceFile {

QStringList ParseLines(const QByteArray& bytes) {
    QStringList lines;
    QByteArray current;
    bool pendingLine = false; // something read since the last line end
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == 26) break;
        if (c == '\r') {
            lines.append(Cp1252::Decode(current));
            current.clear();
            pendingLine = false;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            continue;
        }
        current.append(c);
        pendingLine = true;
    }
    if (pendingLine) lines.append(Cp1252::Decode(current));
    return lines;
}

QByteArray JoinLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) {
        out += Cp1252::Encode(l);
        out += "\r\n";
    }
    return out;
}

bool Load(const QString& path, QStringList* lines) {
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    *lines = ParseLines(bytes);
    return true;
}

bool Save(const QString& path, const QStringList& lines, bool keepBackup) {
    return SafeWrite::Replace(path, JoinLines(lines), keepBackup ? BackupPath(path) : QString());
}

QString BackupPath(const QString& path) {
    return path + QStringLiteral(".bak");
}

} // namespace SourceFile
