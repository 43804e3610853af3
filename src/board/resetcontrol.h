// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class SerialPort;

// The AVR board's reset through the port's modem lines: both DTR and RTS raised release it,
// both dropped hold it, and a short low pulse on RTS alone restarts the board. While the
// reset is released the port stays open (its lines are only held up by an open port), and
// that state holds the port against other serial commands.
namespace ResetControl {

// The port's holder while the reset is released, whichever window released it.
QString Owner();
// Held by another serial command than the released reset: it names the holder.
bool BusyElsewhere(const SerialPort& port);

// Opens the port and raises both lines. Refused (VortanError) while another serial command
// holds the port. A port that stays closed after a failure is not held.
void Release(SerialPort& port);
// Drops both lines, discards both queues when asked, and closes the port. A port already
// closed has its lines down: nothing to do there.
void Hold(SerialPort& port, bool purge);
// RTS low for 100 ms, then high again. The pause waits on a precise timer with the window
// alive (EventWait::For): never shorter than 100 ms, and a pulse made longer by a slow repaint
// only holds the board in reset a little longer. Tests may pass their own pause.
void Pulse(SerialPort& port, const std::function<void(int ms)>& pause = nullptr);

} // namespace ResetControl
