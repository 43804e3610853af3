#include "common/settings.h"

#include <QDir>

namespace {
const QString kMain = QStringLiteral("Vortan");
const QString kPorts = QStringLiteral("Portas");

const QString kSourceDir = QStringLiteral("dir");
const QString kLanguage = QStringLiteral("LING");
const QString kBoardType = QStringLiteral("TIPO");
const QString kPort = QStringLiteral("COM");
const QString kRecentFile = QStringLiteral("RECENTE1");
} // namespace

QString Settings::PathIn(const QString& dirPrograma) {
    return QDir(dirPrograma).absoluteFilePath(QStringLiteral("VT.INI"));
}

QString Settings::SourceDir() const {
    return m_ini.ReadString(kMain, kSourceDir, QStringLiteral("c:\\"));
}
bool Settings::SetSourceDir(const QString& dir) {
    return m_ini.WriteString(kMain, kSourceDir, dir);
}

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
bool Settings::SetRecentFile(const QString& path) {
    return m_ini.WriteString(kMain, kRecentFile, path);
}

QString Settings::PortDevice(int comNumber) const {
    return m_ini.ReadString(kPorts, QStringLiteral("COM%1").arg(comNumber), QString());
}
