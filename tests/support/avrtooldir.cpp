// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/avrtooldir.h"

// The five tool file names that each directory gets, and the list Leftovers uses to tell the tools
// apart from files a build left behind.
QStringList AvrToolDir::ToolNames() {
    return {QStringLiteral("VT.exe"), QStringLiteral("avrasm2"), QStringLiteral("VTC.EXE"),
            QStringLiteral("aavr"), QStringLiteral("xlink")};
}

// QTemporaryDir replaces the XXXXXX with random characters, so each instance gets a fresh
// directory, and the directory is removed along with the object.
AvrToolDir::AvrToolDir(bool withSpace)
    : m_tmp(QDir::tempPath() + (withSpace ? QStringLiteral("/vortan avr-XXXXXX")
                                          : QStringLiteral("/vortan-avr-XXXXXX"))) {
    // Copies every tool from the VORTAN_TEST_DOUBLES directory under its own name into the new
    // directory.
    for (const QString& t : ToolNames())
        QFile::copy(QStringLiteral(VORTAN_TEST_DOUBLES "/") + t, m_tmp.filePath(t));
}

QByteArray AvrToolDir::Read(const QString& name) const {
    QFile f(File(name));
    // A file that is absent or cannot be read comes back as an empty array, just like an empty
    // file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void AvrToolDir::Write(const QString& name, const QByteArray& bytes) const {
    QFile f(File(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QStringList AvrToolDir::Leftovers() const {
    QStringList out;
    // Hidden files are listed too, so a dot-file that a build leaves still counts, while the
    // seen.* records (seen.bas, seen.args in the tests) are left out.
    for (const QString& e : QDir(m_tmp.path()).entryList(QDir::Files | QDir::Hidden))
        if (!ToolNames().contains(e) && !e.startsWith(QLatin1String("seen."))) out << e;
    return out;
}
