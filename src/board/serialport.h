#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class IniFile;

// The one serial port object of the main window (ComPort1). This first form holds the port
// name and the open state; the line settings, transfers and events come with the serial work.
class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr) : QObject(parent) {}

    // The settings file that may map port names to devices.
    void SetPortMap(const IniFile* ini) { m_ini = ini; }

    // Stores the port name after normalising it to "COM1" ... "COM16".
    void SetPortName(const QString& name);
    QString PortName() const { return m_name; }
    static QString NormalisePortName(const QString& name);

    void SetPortOpen(bool open);
    bool IsOpen() const { return m_open; }

    // The port names the machine offers ("COM1", "COM2", ...).
    QStringList ListPorts() const;

private:
    const IniFile* m_ini = nullptr;
    QString m_name = QStringLiteral("COM3");
    bool m_open = false;
};
