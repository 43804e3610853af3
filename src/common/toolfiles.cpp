// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/toolfiles.h"

#include "common/cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ToolFiles {

// The exact name is tried first; otherwise the files, hidden ones too, are compared without case,
// and the name as it stands on disk is returned, e.g. "prog.hex" finds "PROG.HEX". Empty when none
// matches.
QString Find(const QString& dir, const QString& name) {
    const QDir d(dir);
    if (QFileInfo(d.filePath(name)).isFile()) return d.filePath(name);
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return d.filePath(e);
    return {};
}

bool Exists(const QString& dir, const QString& name) {
    return !Find(dir, name).isEmpty();
}

// Each case variant of each name is removed; a failed removal is passed over silently.
void Remove(const QString& dir, const QStringList& names) {
    const QDir d(dir);
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries)
        for (const QString& n : names)
            if (e.compare(n, Qt::CaseInsensitive) == 0) QFile::remove(d.filePath(e));
}

// CR, LF or CR LF each end one line, so "a\r\r\nb" gives ["a", "", "b"]. There is no Ctrl-Z stop
// here, and lines is cleared only once the read succeeded.
bool ReadLines(const QString& path, QStringList* lines) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    lines->clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines->append(Cp1252::Decode(QByteArrayView(bytes).sliced(start, i - start)));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines->append(Cp1252::Decode(QByteArrayView(bytes).sliced(start)));
    return true;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
QString ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return Cp1252::Decode(f.readAll());
}

} // namespace ToolFiles
