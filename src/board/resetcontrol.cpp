// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/resetcontrol.h"

#include "board/avrprogram.h"
#include "board/serialport.h"
#include "common/eventwait.h"
#include "common/vortanerror.h"

namespace ResetControl {

QString Owner() {
    return QStringLiteral("reset liberado");
}

bool BusyElsewhere(const SerialPort& port) {
    return port.Busy() && port.Owner() != Owner();
}

void Release(SerialPort& port) {
    if (BusyElsewhere(port)) throw VortanError(SerialPort::BusyMessage(port.Owner()));
    if (!port.Busy()) port.Claim(Owner());
    try {
        const bool wasOpen = port.IsOpen();
        port.SetPortOpen(true);
        // A freshly opened port starts with an empty input queue: what a device left in the
        // driver before the opening is not the running program's talk.
        if (!wasOpen) port.PurgeBuffers(true, false);
        port.SetDtrLine(true);
        port.SetRtsLine(true);
    } catch (...) {
        if (!port.IsOpen()) port.Release(Owner());
        throw;
    }
}

void Hold(SerialPort& port, bool purge) {
    if (port.IsOpen()) {
        try {
            port.SetDtrLine(false);
            port.SetRtsLine(false);
            if (purge) port.PurgeBuffers(true, true);
            port.ClosePort();
        } catch (...) {
            // Holding the reset means the port ends closed; closing drops the lines anyway.
            port.CloseQuietly();
            port.Release(Owner());
            throw;
        }
    }
    port.Release(Owner());
}

void Pulse(SerialPort& port, const std::function<void(int ms)>& pause) {
    port.SetRtsLine(false);
    if (pause)
        pause(AvrProgram::kResetPulseMs);
    else
        EventWait::For(AvrProgram::kResetPulseMs);
    port.SetRtsLine(true);
}

} // namespace ResetControl
