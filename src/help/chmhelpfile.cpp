#include "help/chmhelpfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <chm_lib.h>

namespace {
// No topic, image or table of a help file comes near this; a larger length is a damaged file.
constexpr quint64 kMaxObject = 64u * 1024u * 1024u;

int CollectFile(chmFile*, chmUnitInfo* ui, void* context) {
    const QString path = QString::fromLatin1(ui->path);
    if (!path.endsWith(QLatin1Char('/'))) static_cast<QStringList*>(context)->append(path);
    return CHM_ENUMERATOR_CONTINUE;
}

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

bool ChmHelpFile::Open(const QString& path) {
    Close();
    m_file = chm_open(QFile::encodeName(path).constData());
    if (!m_file) return false;
    m_path = path;
    chm_enumerate(m_file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, CollectFile, &m_files);
    return true;
}

void ChmHelpFile::Close() {
    if (m_file) chm_close(m_file);
    m_file = nullptr;
    m_path.clear();
    m_files.clear();
}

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

QByteArray ChmHelpFile::Read(const QString& archivePath) const {
    if (!m_file) return {};
    chmUnitInfo ui{};
    const QByteArray name = CleanPath(archivePath).toLatin1();
    if (chm_resolve_object(m_file, name.constData(), &ui) != CHM_RESOLVE_SUCCESS) return {};
    if (ui.length == 0 || ui.length > kMaxObject) return {};
    QByteArray data(qsizetype(ui.length), Qt::Uninitialized);
    const LONGINT64 got = chm_retrieve_object(
        m_file, &ui, reinterpret_cast<unsigned char*>(data.data()), 0, LONGINT64(ui.length));
    if (got <= 0) return {};
    data.truncate(qsizetype(got));
    return data;
}

bool ChmHelpFile::Exists(const QString& archivePath) const {
    if (!m_file) return false;
    chmUnitInfo ui{};
    const QByteArray name = CleanPath(archivePath).toLatin1();
    return chm_resolve_object(m_file, name.constData(), &ui) == CHM_RESOLVE_SUCCESS;
}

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
    return QString();
}

QString ChmHelpFile::TopicOfContext(quint32 context) const {
    // #IVB: a 32-bit byte count, then pairs of 32-bit little-endian words: context number and
    // offset of the topic's name in #STRINGS (NUL-terminated texts).
    const QByteArray ivb = Read(QStringLiteral("/#IVB"));
    const QByteArray strings = Read(QStringLiteral("/#STRINGS"));
    if (ivb.size() < 4) return QString();
    const auto* p = reinterpret_cast<const uchar*>(ivb.constData());
    const qsizetype end = qMin<qsizetype>(ivb.size(), 4 + qFromLittleEndian<quint32>(p));
    for (qsizetype at = 4; at + 8 <= end; at += 8) {
        if (qFromLittleEndian<quint32>(p + at) != context) continue;
        const quint32 offset = qFromLittleEndian<quint32>(p + at + 4);
        if (offset >= quint32(strings.size())) return QString();
        const qsizetype stop = strings.indexOf('\0', offset);
        const QByteArray stored = strings.mid(offset, stop < 0 ? -1 : stop - offset);
        return MatchStoredName(QString::fromLatin1(stored), m_files);
    }
    return QString();
}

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

QString ChmHelpFile::DefaultTopic() const {
    const QString topic = SystemEntry(2);
    if (topic.isEmpty()) return QString();
    const QString path = CleanPath(topic);
    return Exists(path) ? path : MatchStoredName(topic, m_files);
}

QList<ChmHelpFile::IndexEntry> ChmHelpFile::Index() const {
    QString name = SystemEntry(1);
    if (name.isEmpty() || !Exists(name)) {
        name.clear();
        for (const QString& f : m_files)
            if (f.endsWith(QLatin1String(".hhk"), Qt::CaseInsensitive)) name = f;
    }
    if (name.isEmpty()) return {};
    QList<IndexEntry> entries = ParseSitemap(QString::fromLatin1(Read(name)));
    for (IndexEntry& e : entries)
        e.Local = CleanPath(e.Local);
    return entries;
}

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
