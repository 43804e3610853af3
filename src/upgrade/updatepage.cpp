// SPDX-License-Identifier: GPL-3.0-or-later
#include "upgrade/updatepage.h"

#include <QRegularExpression>

#include <utility>

namespace UpdatePage {

namespace {
qint64 PartValue(const QString& part) {
    bool ok = false;
    const qint64 v = part.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}
} // namespace

QStringList Lines(const QByteArray& page) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return QString::fromLatin1(page).split(lineEnd);
}

Entries Parse(const QStringList& lines, const Tags& tags) {
    Entries entries;
    const std::pair<const QString*, QString*> targets[] = {
        {&tags.ProductName, &entries.ProductName},
        {&tags.ClientFileName, &entries.ClientFileName},
        {&tags.Version, &entries.Version},
        {&tags.Author, &entries.Author},
        {&tags.Email, &entries.Email},
        {&tags.Download, &entries.Download},
        {&tags.Redirection, &entries.Redirection},
        {&tags.RunParameters, &entries.RunParameters},
        {&tags.Sha256, &entries.Sha256}};
    for (const QString& line : lines) {
        // The entry lines read <META NAME="name" CONTENT="value">: the name is found by the
        // upper-case words, the value by CONTENT= in any case. Kept as the original does: both
        // start a fixed count of characters on (=" assumed), and the name's case must match.
        const qsizetype meta = line.indexOf(QLatin1String("META NAME"));
        if (meta < 0) continue;
        const qsizetype nameStart = meta + 11;
        if (nameStart > line.size()) continue;
        const qsizetype nameEnd = line.indexOf(QLatin1Char('"'), nameStart);
        const QString name = line.mid(nameStart, nameEnd < 0 ? -1 : nameEnd - nameStart);
        QString value;
        const qsizetype content = line.indexOf(QLatin1String("CONTENT="), 0, Qt::CaseInsensitive);
        if (content >= 0 && content + 9 <= line.size()) {
            const qsizetype valueEnd = line.indexOf(QLatin1Char('"'), content + 9);
            value = line.mid(content + 9, valueEnd < 0 ? -1 : valueEnd - content - 9);
        }
        for (const auto& [tag, result] : targets)
            if (name == *tag) *result = value;
    }
    return entries;
}

bool IsNewer(const QString& local, const QString& web, VersionFormat format) {
    switch (format) {
    case VersionFormat::String:
        return web > local;
    case VersionFormat::Number: {
        bool okLocal = false, okWeb = false;
        const double l = local.trimmed().toDouble(&okLocal);
        const double w = web.trimmed().toDouble(&okWeb);
        return okLocal && okWeb && w > l;
    }
    case VersionFormat::Standard:
        break;
    }
    // Part by part up to the local version's last part; a part the page does not give counts
    // as 0, so "2.4" is the same version as a local "2.4.0.0".
    const QStringList l = local.split(QLatin1Char('.'));
    const QStringList w = web.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < l.size(); ++i) {
        const qint64 lv = PartValue(l[i]);
        const qint64 wv = i < w.size() ? PartValue(w[i]) : 0;
        if (wv != lv) return wv > lv;
    }
    return false;
}

QString PlainFileName(const QString& name) {
    QString plain = name.trimmed();
    const qsizetype cut =
        qMax(plain.lastIndexOf(QLatin1Char('/')), plain.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0) plain = plain.mid(cut + 1);
    if (plain.size() > 1 && plain[1] == QLatin1Char(':')) plain = plain.mid(2); // "c:setup.exe"
    if (plain == QLatin1String(".") || plain == QLatin1String("..")) return QString();
    return plain;
}

QString NormaliseUrl(const QString& address) {
    const QString a = address.trimmed();
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    return scheme.match(a).hasMatch() ? a : QStringLiteral("http://") + a;
}

} // namespace UpdatePage
