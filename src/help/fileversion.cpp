// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/fileversion.h"

#include <QFile>
#include <QStringList>

namespace {
// The record an executable carries: the tag, the version text, a NUL. The reader's own copy
// of the tag is followed by a NUL instead of a version, so the search passes over it.
constexpr char kTag[] = "\x01VortanFileVersion=";
constexpr int kTagLength = sizeof(kTag) - 1;

// "3.0" and "3.0.0.1" both give four numbers; anything else is not a version record.
QString FourParts(const QByteArray& text) {
    const QList<QByteArray> parts = text.split('.');
    if (parts.isEmpty() || parts.size() > 4) return QString();
    QStringList out;
    for (const QByteArray& p : parts) {
        if (p.isEmpty() || p.size() > 5) return QString();
        bool ok = false;
        const uint v = p.toUInt(&ok);
        if (!ok || v > 0xFFFF) return QString();
        out << QString::number(v);
    }
    while (out.size() < 4)
        out << QStringLiteral("0");
    return out.join(QLatin1Char('.'));
}
} // namespace

// Every program built on the core carries the record (the build asks the linker to keep it),
// whether or not it reads its own version.
extern "C" [[gnu::used]] const char vortan_version_record[] =
    "\x01VortanFileVersion=" VORTAN_VERSION;

QString ProgramVersion() {
    return FourParts(QByteArray(vortan_version_record + kTagLength));
}

QString FileVersion(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const qint64 size = f.size();
    const uchar* data = size > 0 ? f.map(0, size) : nullptr;
    QByteArray whole;
    QByteArrayView view;
    if (data) {
        view = QByteArrayView(reinterpret_cast<const char*>(data), size);
    } else {
        whole = f.readAll(); // files that cannot be mapped (pipes, special files)
        view = QByteArrayView(whole);
    }
    const QByteArrayView tag(kTag, kTagLength);
    qsizetype from = 0;
    while (true) {
        const qsizetype at = view.indexOf(tag, from);
        if (at < 0) return QString();
        const qsizetype start = at + kTagLength;
        qsizetype end = start;
        while (end < view.size() && end - start < 24 && view[end] != '\0')
            ++end;
        if (end < view.size() && view[end] == '\0') {
            const QString v = FourParts(view.sliced(start, end - start).toByteArray());
            if (!v.isEmpty()) return v;
        }
        from = at + 1;
    }
}
