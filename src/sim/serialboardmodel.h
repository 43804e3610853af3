// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

// A simulated board: what a board sees of the serial line (bytes from the host, the modem
// lines, the break condition, the bit rate) and the bytes it sends back. The same boards run
// inside the process behind the port service (SimBackend, for tests) and on a
// pseudo-terminal (vortan-board-sim).
class SerialBoardModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Where the board's bytes go (the host's input queue, or the pty).
    class Link {
    public:
        virtual ~Link() = default;
        virtual void ToHost(const QByteArray& bytes) = 0;
    };
    void SetLink(Link* link) { m_link = link; }

    // The host opened or closed its end (only seen in process; a pty does not tell).
    virtual void HostOpened() {}
    virtual void HostClosed() {}
    // The host flushed its receive queue (seen on a pty, where it stands in for the reset
    // pulse the modem lines cannot carry).
    virtual void HostFlushed() {}
    // One byte received from the host, at the rate the line is set to.
    virtual void Receive(quint8 byte) = 0;
    virtual void SetLines(bool dtr, bool rts) {
        m_dtr = dtr;
        m_rts = rts;
    }
    virtual void SetBreak(bool on) { m_break = on; }
    virtual void SetRate(int baud) { m_rate = baud; }

    // The transport hands each host byte here: it is logged, then received.
    void Deliver(quint8 byte) {
        m_received.append(char(byte));
        m_receivedRates.append(m_rate);
        Receive(byte);
    }
    // Every byte the host sent that reached the board, and the rate each came at.
    const QByteArray& Received() const { return m_received; }
    const QList<int>& ReceivedRates() const { return m_receivedRates; }

    int Rate() const { return m_rate; }
    bool Dtr() const { return m_dtr; }
    bool Rts() const { return m_rts; }
    bool Break() const { return m_break; }

protected:
    void Send(const QByteArray& bytes) {
        if (m_link) m_link->ToHost(bytes);
    }
    void Send(quint8 byte) { Send(QByteArray(1, char(byte))); }

private:
    Link* m_link = nullptr;
    QByteArray m_received;
    QList<int> m_receivedRates;
    int m_rate = 4800;
    bool m_dtr = false, m_rts = false, m_break = false;
};
