// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/portmap.h"

#include "common/settings.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>

namespace PortMap {

namespace {

// Lower ranks come first in COM order: ttyUSB adapters 0, ttyACM adapters 1, and every other name
// (built-in UARTs) 2.
int Rank(const QString& name) {
    if (name.startsWith(QLatin1String("ttyUSB"))) return 0;
    if (name.startsWith(QLatin1String("ttyACM"))) return 1;
    return 2;
}

// A built-in UART is listed by the kernel even without hardware behind it; its "type"
// attribute is 0 (unknown) then.
bool HasHardware(const QString& name) {
    // Only rank-2 names are probed. When the type attribute cannot be read, the device counts as
    // present, so a port is dropped only when its attribute reads exactly "0".
    if (Rank(name) < 2) return true;
    QFile type(QStringLiteral("/sys/class/tty/%1/type").arg(name));
    if (!type.open(QIODevice::ReadOnly)) return true;
    return type.readAll().trimmed() != "0";
}

// The match is case-insensitive and ignores surrounding blanks, so " com3 " gives 3. "COM", "COMx"
// and "COM0" all give 0, which DeviceFor treats as nothing behind the name.
int ComNumber(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^COM(\\d+)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    auto m = re.match(name.trimmed());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

QStringList SystemDevices() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        if (HasHardware(info.portName())) names << info.portName();
    // Numeric collation sorts within a rank, so ttyS0, ttyACM0, ttyUSB10 and ttyUSB2 come out as
    // ttyUSB2, ttyUSB10, ttyACM0, ttyS0.
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
        if (Rank(a) != Rank(b)) return Rank(a) < Rank(b);
        return collator.compare(a, b) < 0;
    });
    QStringList devices;
    for (const QString& n : names)
        devices << QStringLiteral("/dev/") + n;
    return devices;
}

QString DeviceFor(const QString& portName, const Settings* settings) {
    // The order of lookup is a path as given, then the settings mapping, then the n-th system
    // device. With one adapter plugged in and no mapping, COM2 gives an empty string.
    if (portName.startsWith(QLatin1Char('/'))) return portName;
    const int n = ComNumber(portName);
    if (n <= 0) return {};
    if (settings) {
        const QString mapped = settings->PortDevice(n);
        if (!mapped.isEmpty()) return mapped;
    }
    // The device tree is read again on each call, so the answer follows adapters being plugged in
    // or out.
    const QStringList devices = SystemDevices();
    return n <= devices.size() ? devices[n - 1] : QString();
}

QStringList ComNames(const Settings* settings) {
    return ComNames(settings, SystemDevices());
}

QStringList ComNames(const Settings* settings, const QStringList& systemDevices) {
    QList<int> numbers;
    const int count = int(systemDevices.size());
    // Numbers 1..count stand for the system devices. Mapped numbers up to kMaxMappedPort are
    // appended when not already present, then sorted. With two devices and COM5 mapped, the result
    // is COM1, COM2, COM5.
    for (int i = 1; i <= count; ++i)
        numbers << i;
    if (settings) {
        for (int i = 1; i <= Settings::kMaxMappedPort; ++i)
            if (!numbers.contains(i) && !settings->PortDevice(i).isEmpty()) numbers << i;
    }
    std::sort(numbers.begin(), numbers.end());
    QStringList names;
    for (int n : numbers)
        names << QStringLiteral("COM%1").arg(n);
    return names;
}

bool TryOpen(const QString& device) {
    // An empty path is refused before any open is tried.
    if (device.isEmpty()) return false;
    QSerialPort port;
    port.setPortName(device);
    const bool ok = port.open(QIODevice::ReadWrite);
    port.close();
    return ok;
}

} // namespace PortMap
