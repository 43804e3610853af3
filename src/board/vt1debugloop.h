// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/vt1debug.h"

#include <QString>

#include <functional>

class SerialPort;

// The debug window's receive loop as one run over the port: the port claimed as "Debug" for
// the run, the packets decoded by Vt1Debug::Run into a View, and a port failure ending the
// run with the port closed and its text returned rather than thrown. The window and
// `vortan-cli debug` show what it reports; it knows no widget.
class Vt1DebugLoop {
public:
    explicit Vt1DebugLoop(SerialPort& port) : m_port(port) {}

    // How a run ended. failed: a port failure (error holds its text); end is meaningful
    // only without one.
    struct Outcome {
        Vt1Debug::End end = Vt1Debug::End::AtWait;
        bool failed = false;
        QString error;
    };

    // Runs the loop and returns when it ends (the event loop runs meanwhile). A second call
    // while a run is under way returns at once with Running() still true and does nothing.
    // The arguments are those of Vt1Debug::Run.
    Outcome Run(Vt1Debug::View& view, const std::function<bool()>& cancelled,
                const std::function<void()>& clearCancel, int pollMs = 0, int maxPackets = 0);

    bool Running() const { return m_running; }
    // The last run ended without a failure (false again when a run starts).
    bool Ended() const { return m_ended; }

private:
    SerialPort& m_port;
    bool m_running = false;
    bool m_ended = false;
};
