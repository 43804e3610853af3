// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/chmhelpfile.h"

#include "help/helpreader.h"
#include "help/helpstream.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

namespace {
// Every look-up goes through this key, so "Topics\\A.HTM", "/topics/./a.htm" and
// "/x/../topics/a.htm" all reach the same entry, "/topics/a.htm".
QString Key(const QString& archivePath) {
    return ChmHelpFile::CleanPath(archivePath).toLower();
}

// Numeric references are decoded first, in decimal unless an "x" follows the "#": "&#233;" gives
// "é" and "&#x41;" gives "A". A number that does not parse in its base, is 0 or lies beyond
// U+10FFFF is removed with nothing in its place. "&amp;" is replaced last, so "&amp;lt;" ends as
// "&lt;" rather than "<".
QString DecodeEntities(QString s) {
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
    QRegularExpressionMatch m;
    qsizetype from = 0;
    while ((m = numeric.match(s, from)).hasMatch()) {
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        const char32_t c = char32_t(code);
        const QString ch = ok && code > 0 && code < 0x110000 ? QString::fromUcs4(&c, 1) : QString();
        s.replace(m.capturedStart(), m.capturedLength(), ch);
        // The search resumes after the inserted character, so a decoded "&" is never read as the
        // start of another reference.
        from = m.capturedStart() + ch.size();
    }
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}
} // namespace

ChmHelpFile::~ChmHelpFile() {
    Close();
}

// Events are handled while Run waits, so Open can be entered again from one of them. That nested
// call is refused with Busy and leaves the pending call and its data untouched.
bool ChmHelpFile::Open(const QString& path) {
    if (m_busy) {
        m_problem = Problem::Busy;
        return false;
    }
    // Closing first means every failure below leaves the object closed. Close also resets the
    // problem, so LastProblem reports only this call.
    Close();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        m_problem = Problem::Missing;
        return false;
    }
    QByteArray stream;
    // Busy() is true only while Run is waiting for the reader.
    m_busy = true;
    const HelpReader::Result result = HelpReader::Run(path, &stream);
    m_busy = false;
    // Every other failed run, including the reader's own cannot-open exit code, is reported as
    // Damaged.
    if (result == HelpReader::Result::NotStarted) {
        m_problem = Problem::NoReader;
        return false;
    }
    if (result != HelpReader::Result::Done || !Load(stream)) {
        m_problem = Problem::Damaged;
        return false;
    }
    // Set after Load, because Load begins with Close, which clears the path.
    m_path = path;
    return true;
}

// m_busy is left alone, so closing during a pending Open still keeps a second Open from starting.
void ChmHelpFile::Close() {
    m_open = false;
    m_problem = Problem::None;
    m_path.clear();
    m_files.clear();
    m_data.clear();
}

// The archive is built in locals and stored only after the end record has checked out. A stream
// rejected half-way therefore leaves the object as the opening Close left it: closed and empty.
bool ChmHelpFile::Load(const QByteArray& stream) {
    Close();
    using namespace HelpStream;
    const auto* p = reinterpret_cast<const uchar*>(stream.constData());
    const qsizetype size = stream.size();
    qsizetype at = sizeof kMagic;
    // Reads the next little-endian 32-bit word and advances; false when fewer than 4 bytes remain,
    // so a truncated stream fails instead of reading past its end.
    auto word = [&](quint32* w) {
        if (size - at < 4) return false;
        *w = qFromLittleEndian<quint32>(p + at);
        at += 4;
        return true;
    };
    if (size < at || !stream.startsWith(QByteArrayView(kMagic, sizeof kMagic))) return false;
    QStringList files;
    QHash<QString, QByteArray> data;
    quint64 total = 0;
    quint32 count = 0;
    for (;;) {
        // Running out of bytes before the end record means the stream stopped early.
        if (at >= size) return false;
        const uchar kind = p[at++];
        if (kind == kEnd) {
            quint32 declared = 0;
            // The count must equal the records actually read and nothing may follow, so a stream
            // cut at a record boundary, or one with trailing bytes, is refused.
            if (!word(&declared) || declared != count || at != size) return false;
            break;
        }
        // kCannotOpen and any unknown kind end the load. The count is checked as records arrive,
        // so the 20001st record fails before its name is read.
        if ((kind != kListedFile && kind != kInternalFile) || ++count > kMaxFiles) return false;
        quint32 nameLength = 0;
        // Archive paths are absolute: the viewer's look-ups and links all start at the root.
        if (!word(&nameLength) || nameLength == 0 || nameLength > kMaxName ||
            nameLength > quint64(size - at) || p[at] != '/')
            return false;
        const QString name = QString::fromLatin1(stream.constData() + at, nameLength);
        at += nameLength;
        quint32 length = 0;
        if (!word(&length) || length > quint64(size - at)) return false;
        // Names and data count together against kMaxStream across all records; the sum is kept in
        // 64 bits so that many 32-bit lengths cannot wrap it.
        total += quint64(nameLength) + length;
        if (total > kMaxStream) return false;
        // Names that differ only in case or in "." and ".." parts share one key: the later record
        // replaces the earlier data, while Files() still lists both names.
        data.insert(Key(name), stream.mid(at, length));
        at += length;
        // Internal tables are readable through Read but stay out of Files().
        if (kind == kListedFile) files << name;
    }
    m_files = files;
    m_data = data;
    m_open = true;
    return true;
}

// Backslashes count as separators, empty and "." parts drop out, and ".." removes the previous
// part, or nothing at the root. So "..\\..\\x\\a.htm" gives "/x/a.htm" and an empty path gives
// "/". A "#fragment" stays part of the last name.
QString ChmHelpFile::CleanPath(const QString& path) {
    QStringList out;
    for (const QString& part :
         QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            if (!out.isEmpty()) out.removeLast();
            continue;
        }
        out << part;
    }
    return QLatin1Char('/') + out.join(QLatin1Char('/'));
}

// A missing path gives an empty array, the same as an empty file; Exists tells the two apart.
QByteArray ChmHelpFile::Read(const QString& archivePath) const {
    return m_data.value(Key(archivePath));
}

bool ChmHelpFile::Exists(const QString& archivePath) const {
    return m_data.contains(Key(archivePath));
}

// The "#fragment" is set aside and added back to the result. Each round tries an exact match
// first, then the first listed file ending in "/" plus the remaining parts. The leading "/" keeps
// "a.htm" from matching "/topics/ba.htm". For "c:\\x\\topics\\a.htm#p" with "/topics/a.htm"
// listed, "/x/topics/a.htm" fails and "/topics/a.htm" matches exactly, giving "/topics/a.htm#p".
QString ChmHelpFile::MatchStoredName(const QString& stored, const QStringList& files) {
    QString name = QString(stored).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype anchor = name.indexOf(QLatin1Char('#'));
    const QString fragment = anchor >= 0 ? name.mid(anchor) : QString();
    if (anchor >= 0) name.truncate(anchor);
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A drive letter ("c:") is never part of an archive path.
    if (!parts.isEmpty() && parts.first().endsWith(QLatin1Char(':'))) parts.removeFirst();
    while (!parts.isEmpty()) {
        const QString ending = QLatin1Char('/') + parts.join(QLatin1Char('/'));
        for (const QString& f : files)
            if (f.compare(ending, Qt::CaseInsensitive) == 0) return f + fragment;
        for (const QString& f : files)
            if (f.endsWith(ending, Qt::CaseInsensitive)) return f + fragment;
        parts.removeFirst();
    }
    // Also reached when the name has no parts at all, such as "" or "c:".
    return QString();
}

QString ChmHelpFile::TopicOfContext(quint32 context) const {
    // #IVB: a 32-bit byte count, then pairs of 32-bit little-endian words: context number and
    // offset of the topic's name in #STRINGS (NUL-terminated texts).
    const QByteArray ivb = Read(QStringLiteral("/#IVB"));
    const QByteArray strings = Read(QStringLiteral("/#STRINGS"));
    if (ivb.size() < 4) return QString();
    const auto* p = reinterpret_cast<const uchar*>(ivb.constData());
    // The declared count can only shorten the scan, never extend it past the table's real size.
    const qsizetype end = qMin<qsizetype>(ivb.size(), 4 + qFromLittleEndian<quint32>(p));
    for (qsizetype at = 4; at + 8 <= end; at += 8) {
        // The first pair with this context wins.
        if (qFromLittleEndian<quint32>(p + at) != context) continue;
        const quint32 offset = qFromLittleEndian<quint32>(p + at + 4);
        // An offset outside #STRINGS ends the search at once, even if a later pair carries the
        // same number.
        if (offset >= quint32(strings.size())) return QString();
        const qsizetype stop = strings.indexOf('\0', offset);
        // A name with no NUL after it runs to the end of #STRINGS.
        const QByteArray stored = strings.mid(offset, stop < 0 ? -1 : stop - offset);
        return MatchStoredName(QString::fromLatin1(stored), m_files);
    }
    return QString();
}

// The walk starts after the version. The first entry with the code wins, an entry whose length
// runs past the table ends the walk, and the text stops at its first NUL. Without a #SYSTEM table
// the loop never runs and the result is empty.
QString ChmHelpFile::SystemEntry(int code) const {
    // #SYSTEM: a 32-bit version, then entries of a 16-bit code, a 16-bit length and the data.
    const QByteArray sys = Read(QStringLiteral("/#SYSTEM"));
    const auto* p = reinterpret_cast<const uchar*>(sys.constData());
    for (qsizetype at = 4; at + 4 <= sys.size();) {
        const int c = qFromLittleEndian<quint16>(p + at);
        const int len = qFromLittleEndian<quint16>(p + at + 2);
        at += 4;
        if (at + len > sys.size()) break;
        if (c == code) {
            QByteArray data = sys.mid(at, len);
            const qsizetype nul = data.indexOf('\0');
            if (nul >= 0) data.truncate(nul);
            return QString::fromLatin1(data);
        }
        at += len;
    }
    return QString();
}

// Entry 2 is first tried as a cleaned archive path. When that misses, for example because it
// carries a "#fragment" or a build-machine path, MatchStoredName searches the listed files.
QString ChmHelpFile::DefaultTopic() const {
    const QString topic = SystemEntry(2);
    if (topic.isEmpty()) return QString();
    const QString path = CleanPath(topic);
    return Exists(path) ? path : MatchStoredName(topic, m_files);
}

// Entry 1 names the index file. When it is absent or names nothing in the archive, the last listed
// ".hhk" file is used, since the loop keeps overwriting the name.
QList<ChmHelpFile::IndexEntry> ChmHelpFile::Index() const {
    QString name = SystemEntry(1);
    if (name.isEmpty() || !Exists(name)) {
        name.clear();
        for (const QString& f : m_files)
            if (f.endsWith(QLatin1String(".hhk"), Qt::CaseInsensitive)) name = f;
    }
    if (name.isEmpty()) return {};
    QList<IndexEntry> entries = ParseSitemap(QString::fromLatin1(Read(name)));
    // Relative sitemap paths such as "topics/a.htm" become "/topics/a.htm"; a fragment stays
    // attached.
    for (IndexEntry& e : entries)
        e.Local = CleanPath(e.Local);
    return entries;
}

// Each <object> body is read separately; the lazy ".*?" keeps one object from swallowing the next.
// Only params in double quotes, with name before value, are seen. An object keeps its first Name
// and first Local, both entity-decoded, and an object lacking either is dropped.
QList<ChmHelpFile::IndexEntry> ChmHelpFile::ParseSitemap(const QString& text) {
    static const QRegularExpression object(QStringLiteral("<object[^>]*>(.*?)</object>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression param(
        QStringLiteral("<param\\s+name\\s*=\\s*\"([^\"]*)\"\\s+value\\s*=\\s*\"([^\"]*)\"\\s*/?>"),
        QRegularExpression::CaseInsensitiveOption);
    QList<IndexEntry> out;
    for (auto it = object.globalMatch(text); it.hasNext();) {
        const QString body = it.next().captured(1);
        IndexEntry e;
        for (auto p = param.globalMatch(body); p.hasNext();) {
            const QRegularExpressionMatch m = p.next();
            const QString key = m.captured(1).toLower();
            if (key == QLatin1String("name") && e.Name.isEmpty())
                e.Name = DecodeEntities(m.captured(2));
            if (key == QLatin1String("local") && e.Local.isEmpty())
                e.Local = DecodeEntities(m.captured(2));
        }
        if (!e.Name.isEmpty() && !e.Local.isEmpty()) out.append(e);
    }
    return out;
}
