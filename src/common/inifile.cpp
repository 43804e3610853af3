#include "common/inifile.h"

#include "common/cp1252.h"
#include "common/ownfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// A value that is valid UTF-8 and holds at least one multi-byte sequence was written as
// UTF-8 (a path with characters the code page lacks); anything else is code page text, as a
// Windows-written file always is.
QString DecodeText(QByteArrayView bytes) {
    bool multiByte = false;
    for (char c : bytes)
        if (uchar(c) >= 0x80) multiByte = true;
    if (multiByte) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(bytes);
        if (!utf8.hasError()) return text;
    }
    return Cp1252::Decode(bytes);
}

// Code page text where that reads back as the same text; otherwise UTF-8, so a value with
// characters the code page lacks is kept whole rather than turned into '?'.
QByteArray EncodeText(const QString& text) {
    if (Cp1252::CanEncode(text)) {
        const QByteArray bytes = Cp1252::Encode(text);
        if (DecodeText(bytes) == text) return bytes;
    }
    return text.toUtf8();
}

// Lines may end in CR LF (written here or on Windows) or LF.
QList<QByteArray> ReadLines(const QString& path, bool* crlf = nullptr) {
    // Only a plain file of a settings file's size is read: a pipe at the name would block
    // the start for ever, and megabytes of lines would cost seconds on every read.
    QByteArray all;
    if (OwnFile::Read(path, OwnFile::kMaxSettingsBytes, &all) != OwnFile::Result::Read) return {};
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
    return DecodeText(a).compare(b, Qt::CaseInsensitive) == 0;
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
        if (inSection && SplitKey(line, &k, &v) && SameName(k, key)) return DecodeText(v);
    }
    return defaultValue;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    bool crlf = true;
    QList<QByteArray> lines = ReadLines(m_path, &crlf);
    const QByteArray newLine = EncodeText(key) + '=' + EncodeText(value);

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
            lines.append('[' + EncodeText(section) + ']');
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
