// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class Settings;

// Maps the port names the program uses (COM1, COM2, ...) to the machine's serial devices.
// A mapping written in the settings file (section "Portas", e.g. "COM1=/dev/ttyUSB0") wins;
// otherwise COM1, COM2, ... are the system's serial devices in a stable order: USB adapters
// first (/dev/ttyUSB*, /dev/ttyACM*), then built-in UARTs that have hardware. A single
// plugged-in adapter is therefore COM1 with no configuration.
namespace PortMap {

// The system's serial devices in COM order.
QStringList SystemDevices();

// The device a port name stands for; a name that is already a device path is kept. Empty
// when nothing stands behind the name.
QString DeviceFor(const QString& portName, const Settings* settings);

// "COM1", "COM2", ... for every device there is and every name the settings file maps.
QStringList ComNames(const Settings* settings);
// The same for a given list of the system's devices: listing them reads the whole device
// tree, which a caller that checks the naming alone (the fuzzer) does not want each time.
QStringList ComNames(const Settings* settings, const QStringList& systemDevices);

// Tries to open the device for exclusive reading and writing, then closes it again.
bool TryOpen(const QString& device);

} // namespace PortMap
