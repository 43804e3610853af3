// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/inifile.h"

#include "common/cp1252.h"
#include "common/ownfile.h"
#include "common/safewrite.h"

#include <QFile>
#include <QLockFile>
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
// *readable is false when a file is there but could not be read.
QList<QByteArray> ReadLines(const QString& path, bool* crlf = nullptr, bool* readable = nullptr) {
    // Only a plain file of a settings file's size is read: a pipe at the name would block
    // the start for ever, and megabytes of lines would cost seconds on every read.
    QByteArray all;
    const OwnFile::Result result = OwnFile::Read(path, OwnFile::kMaxSettingsBytes, &all);
    if (readable) *readable = result == OwnFile::Result::Read || result == OwnFile::Result::Missing;
    if (result != OwnFile::Result::Read) return {};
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

// Sets one key in the file's lines, adding the key (and its section) when missing.
void Put(QList<QByteArray>& lines, const IniFile::Entry& entry) {
    const QByteArray newLine = EncodeText(entry.key) + '=' + EncodeText(entry.value);
    int sectionStart = -1; // index of the header line
    int lastKeyLine = -1;  // last non-blank line of the section
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray name;
        if (IsSectionHeader(lines[i], &name)) {
            if (sectionStart >= 0) break; // the section ended
            if (SameName(name, entry.section)) {
                sectionStart = i;
                lastKeyLine = i;
            }
            continue;
        }
        if (sectionStart < 0) continue;
        QByteArray k, v;
        if (SplitKey(lines[i], &k, &v) && SameName(k, entry.key)) {
            lines[i] = newLine;
            return;
        }
        if (!lines[i].trimmed().isEmpty()) lastKeyLine = i;
    }
    if (sectionStart >= 0) {
        lines.insert(lastKeyLine + 1, newLine);
    } else {
        lines.append('[' + EncodeText(entry.section) + ']');
        lines.append(newLine);
    }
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
    return Update([&] { return QList<Entry>{{section, key, value}}; });
}

bool IniFile::Update(const std::function<QList<Entry>()>& change) {
    // Another instance (a second window, the command line) may be rewriting the file at the
    // same moment: without the lock, each would write back the file as it read it and drop
    // the other's key.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(kStaleLockMs);
    if (!lock.tryLock(kLockWaitMs)) return false;
    const QList<Entry> entries = change();
    for (const Entry& e : entries)
        if (!Storable(e.section) || !Storable(e.key) || !Storable(e.value)) return false;

    bool crlf = true;
    bool readable = true;
    QList<QByteArray> lines = ReadLines(m_path, &crlf, &readable);
    // A file that is there but cannot be read is never replaced by one key alone.
    if (!readable) return false;
    for (const Entry& e : entries)
        Put(lines, e);
    // Written beside the file and renamed over it, so a failure never leaves half a file.
    const QByteArray eol = crlf ? "\r\n" : "\n";
    QByteArray bytes;
    for (const QByteArray& l : std::as_const(lines))
        bytes += l + eol;
    return SafeWrite::Replace(m_path, bytes);
}

bool IniFile::Storable(const QString& text) {
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}
