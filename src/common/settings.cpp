// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/settings.h"

#include "common/recentlist.h"

#include <QDir>

namespace {
// Section names as they stand in VT.INI.
const QString kMain = QStringLiteral("Vortan");
const QString kPorts = QStringLiteral("Portas");
const QString kEditor = QStringLiteral("Editor");

const QString kSourceDir = QStringLiteral("dir");
const QString kLanguage = QStringLiteral("LING");
const QString kBoardType = QStringLiteral("TIPO");
const QString kPort = QStringLiteral("COM");
// The same key RecentKey(1) builds, so RecentFile() reads the first entry of the recent list.
const QString kRecentFile = QStringLiteral("RECENTE1");
const QString kLineNumbers = QStringLiteral("NumerosLinha");
const QString kFontSize = QStringLiteral("TamanhoFonte");

// Numbering starts at 1: RecentKey(3) gives "RECENTE3", matching the 1-to-kRecentFiles loops
// below.
QString RecentKey(int n) {
    return QStringLiteral("RECENTE%1").arg(n);
}
} // namespace

// A relative dirPrograma is resolved against the current directory, so the path returned is
// absolute.
QString Settings::PathIn(const QString& dirPrograma) {
    return QDir(dirPrograma).absoluteFilePath(QStringLiteral("VT.INI"));
}

// The third argument of ReadString is the value returned when the key is absent.
QString Settings::SourceDir() const {
    return m_ini.ReadString(kMain, kSourceDir, QStringLiteral("c:\\"));
}
bool Settings::SetSourceDir(const QString& dir) {
    return m_ini.WriteString(kMain, kSourceDir, dir);
}

// The default "S" is accepted by TargetModel::Restore as BASIC.
QString Settings::Language() const {
    return m_ini.ReadString(kMain, kLanguage, QStringLiteral("S"));
}
bool Settings::SetLanguage(const QString& value) {
    return m_ini.WriteString(kMain, kLanguage, value);
}

QString Settings::BoardType() const {
    return m_ini.ReadString(kMain, kBoardType, QStringLiteral("1"));
}
bool Settings::SetBoardType(const QString& value) {
    return m_ini.WriteString(kMain, kBoardType, value);
}

QString Settings::Port() const {
    return m_ini.ReadString(kMain, kPort, QStringLiteral("COM1"));
}
bool Settings::SetPort(const QString& name) {
    return m_ini.WriteString(kMain, kPort, name);
}

QString Settings::RecentFile() const {
    return m_ini.ReadString(kMain, kRecentFile, QString());
}

// Empty keys are skipped, so the list closes up: RECENTE1 empty and RECENTE2="a.bas" give
// ["a.bas"].
QStringList Settings::RecentFiles() const {
    QStringList paths;
    for (int n = 1; n <= kRecentFiles; ++n) {
        const QString path = m_ini.ReadString(kMain, RecentKey(n), QString());
        if (!path.isEmpty()) paths << path;
    }
    return paths;
}

// The current list is ignored; going through ChangeRecentFiles still applies its rules for emptied
// and never-used keys.
bool Settings::SetRecentFiles(const QStringList& paths) {
    return ChangeRecentFiles([&](const QStringList&) { return paths; });
}

bool Settings::AddRecentFile(const QString& path) {
    return ChangeRecentFiles(
        [&](const QStringList& list) { return RecentList::Added(list, path, kRecentFiles); });
}

bool Settings::RemoveRecentFile(const QString& path) {
    return ChangeRecentFiles(
        [&](const QStringList& list) { return RecentList::Removed(list, path); });
}

// The list is read, changed and written back inside one Update call, so no other writer can slip
// in between the read and the write.
bool Settings::ChangeRecentFiles(const std::function<QStringList(const QStringList&)>& change) {
    return m_ini.Update([&] {
        const QStringList paths = change(RecentFiles());
        QList<IniFile::Entry> entries;
        for (int n = 1; n <= kRecentFiles; ++n) {
            // value() past the end gives an empty string: a 3-entry list empties RECENTE4 to
            // RECENTE8 where they held something.
            const QString path = paths.value(n - 1);
            // A key that never held a file stays out of the file. Kept as the original does:
            // one that held a file stays, emptied.
            if (path.isEmpty() && m_ini.ReadString(kMain, RecentKey(n), QString()).isEmpty())
                continue;
            // Every key carries the "Vortan" section; the entries are what Update writes back.
            entries.append({kMain, RecentKey(n), path});
        }
        return entries;
    });
}

// Anything but "0" counts as on, including an empty or unreadable value.
bool Settings::LineNumbers() const {
    return m_ini.ReadString(kEditor, kLineNumbers, QStringLiteral("1")) != QLatin1String("0");
}
bool Settings::SetLineNumbers(bool on) {
    return m_ini.WriteString(kEditor, kLineNumbers, on ? QStringLiteral("1") : QStringLiteral("0"));
}

// toInt() gives 0 for a missing or non-numeric value, the "never chosen" case.
int Settings::EditorFontSize() const {
    return m_ini.ReadString(kEditor, kFontSize, QString()).toInt();
}
bool Settings::SetEditorFontSize(int pixels) {
    return m_ini.WriteString(kEditor, kFontSize, QString::number(pixels));
}

// PortDevice(3) reads key "COM3" in section "Portas".
QString Settings::PortDevice(int comNumber) const {
    return m_ini.ReadString(kPorts, QStringLiteral("COM%1").arg(comNumber), QString());
}
