#include "board/serialport.h"

#include "board/portmap.h"

QString SerialPort::NormalisePortName(const QString& name) {
    QString rest = name;
    if (rest.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0) rest = rest.mid(3);
    bool ok = false;
    int n = rest.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 16) n = 1;
    return QStringLiteral("COM%1").arg(n);
}

void SerialPort::SetPortName(const QString& name) { m_name = NormalisePortName(name); }

void SerialPort::SetPortOpen(bool open) { m_open = open; }

QStringList SerialPort::ListPorts() const { return PortMap::ComNames(m_ini); }
