// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What the fuzz targets share: one application object (the file and event code expects one),
// a private temporary folder for the targets that read files, and a hard stop for a broken
// promise so the fuzzer keeps the input.
namespace Fuzz {

inline QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "vortan-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Removed when the process ends; nothing a target writes goes anywhere else. In memory where
// the system offers it: saves sync their files, which on a disk costs more than the parsing.
inline const QTemporaryDir& PrivateDir() {
    static QTemporaryDir dir(QFile::exists(QStringLiteral("/dev/shm"))
                                 ? QStringLiteral("/dev/shm/vortan-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/vortan-fuzz-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        std::abort();
    }
    return dir;
}

inline QString PrivatePath(const QString& name) {
    return PrivateDir().filePath(name);
}

// Replaces the file with the bytes.
inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// What a run posted outside an event loop (a closed port backend's deletion, timer events)
// is delivered, so each run ends with what it allocated freed.
inline void DeliverPosted() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A property the code promises did not hold.
[[noreturn]] inline void Broken(const char* what) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

inline void Require(bool ok, const char* what) {
    if (!ok) Broken(what);
}

} // namespace Fuzz
