// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Small file helpers for tests that work in a temporary program directory.
namespace TestFiles {

inline bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A /bin/sh script, executable by its owner.
inline bool WriteScript(const QString& path, const QByteArray& body) {
    if (!Write(path, "#!/bin/sh\n" + body)) return false;
    QFile f(path);
    return f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// Copies a stand-in tool from tests/doubles into a program directory.
inline bool InstallDouble(const QString& name, const QString& dir) {
    const QString target = dir + QLatin1Char('/') + name;
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(VORTAN_TEST_DOUBLES "/") + name, target)) return false;
    QFile f(target);
    return f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

} // namespace TestFiles
