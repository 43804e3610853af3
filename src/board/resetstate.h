// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class SerialPort;

// The AVR board's reset as the program shows it: released (the board runs, the port open and
// held by the released reset) or held (the start state). One instance per port, owned by the
// workspace; the main window's reset buttons and the terminal's follow Changed, so both show
// the one state the board is in.
class ResetState : public QObject {
    Q_OBJECT
public:
    explicit ResetState(SerialPort& port, QObject* parent = nullptr);

    bool Released() const { return m_released; }
    SerialPort& Port() const { return m_port; }

    // "Libera Reset": refused (VortanError naming the holder) while another serial command
    // holds the port, and then nothing changes. Otherwise the state turns released first, as
    // the port may fail, then the port opens with both lines raised (ResetControl::Release).
    void Release();
    // "Mantém em Reset": the state turns held first, then both lines drop and the port closes,
    // its queues discarded when asked (ResetControl::Hold).
    void Hold(bool purge);
    // "Reset Momentâneo": the short low pulse on RTS; the state stays.
    void Pulse();

signals:
    void Changed(bool released);

private:
    void Set(bool released);

    SerialPort& m_port;
    bool m_released = false; // the board starts held in reset
};
