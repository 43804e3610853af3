// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/vt1debugloop.h"

#include "board/serialport.h"
#include "common/vortanerror.h"

Vt1DebugLoop::Outcome Vt1DebugLoop::Run(Vt1Debug::View& view,
                                        const std::function<bool()>& cancelled,
                                        const std::function<void()>& clearCancel, int pollMs,
                                        int maxPackets) {
    Outcome out;
    // A call while a run is under way returns a default Outcome (AtWait, not failed) and leaves
    // m_running and m_ended as they are.
    if (m_running) return out;
    m_running = true;
    m_ended = false;
    try {
        // The claim lives only inside the try block, so a thrown error releases it during
        // unwinding, before the catch closes the port.
        PortClaim claim(m_port, QStringLiteral("Debug"));
        out.end = Vt1Debug::Run(m_port, view, cancelled, clearCancel, pollMs, maxPackets);
        // Only reached when Vt1Debug::Run returns normally, so a caught failure leaves Ended()
        // false.
        m_ended = true;
    } catch (const VortanError& e) {
        m_port.CloseQuietly();
        out.failed = true;
        out.error = e.Text();
    }
    m_running = false;
    return out;
}
