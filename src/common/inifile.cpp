#include "common/inifile.h"

#include <QFile>
#include <QSaveFile>

namespace {

// The file is single-byte text; lines may end in CR LF (written here or on Windows) or LF.
QList<QByteArray> ReadLines(const QString& path, bool* crlf = nullptr) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QByteArray all = f.readAll();
    if (crlf) *crlf = all.isEmpty() || all.contains("\r\n");
    QList<QByteArray> lines = all.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    return lines;
}

bool IsSectionHeader(const QByteArray& line, QByteArray* name) {
    QByteArray t = line.trimmed();
    if (!t.startsWith('[')) return false;
    int close = t.indexOf(']');
    if (close < 0) return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool SameName(const QByteArray& a, const QString& b) {
    return QString::fromLatin1(a).compare(b, Qt::CaseInsensitive) == 0;
}

// Splits "key=value" into its trimmed parts; lines without '=' or starting with ';' are
// not key lines.
bool SplitKey(const QByteArray& line, QByteArray* key, QByteArray* value) {
    QByteArray t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';')) return false;
    int eq = t.indexOf('=');
    if (eq < 0) return false;
    *key = t.left(eq).trimmed();
    *value = t.mid(eq + 1).trimmed();
    return true;
}

} // namespace

QString IniFile::ReadString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    bool inSection = false;
    for (const QByteArray& line : ReadLines(m_path)) {
        QByteArray name;
        if (IsSectionHeader(line, &name)) {
            inSection = SameName(name, section);
            continue;
        }
        QByteArray k, v;
        if (inSection && SplitKey(line, &k, &v) && SameName(k, key)) return QString::fromLatin1(v);
    }
    return defaultValue;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    bool crlf = true;
    QList<QByteArray> lines = ReadLines(m_path, &crlf);
    const QByteArray newLine = key.toLatin1() + '=' + value.toLatin1();

    int sectionStart = -1; // index of the header line
    int lastKeyLine = -1;  // last non-blank line of the section
    bool done = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        QByteArray name;
        if (IsSectionHeader(lines[i], &name)) {
            if (sectionStart >= 0) break; // the section ended
            if (SameName(name, section)) {
                sectionStart = i;
                lastKeyLine = i;
            }
            continue;
        }
        if (sectionStart < 0) continue;
        QByteArray k, v;
        if (SplitKey(lines[i], &k, &v) && SameName(k, key)) {
            lines[i] = newLine;
            done = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            lastKeyLine = i;
        }
    }
    if (!done) {
        if (sectionStart >= 0) {
            lines.insert(lastKeyLine + 1, newLine);
        } else {
            lines.append('[' + section.toLatin1() + ']');
            lines.append(newLine);
        }
    }

    // Written beside the file and renamed over it, so a failure never leaves half a file.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray eol = crlf ? "\r\n" : "\n";
    for (const QByteArray& l : lines)
        f.write(l + eol);
    return f.commit();
}
