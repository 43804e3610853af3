// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/serialboardmodel.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

// Puts a simulated board behind a pseudo-terminal: the host opens the slave device like a
// serial port, the board talks through the master side.
//
// What a pty cannot carry: modem lines and the break condition never reach the master, so
// the board is not told about them (the VT1 board then announces itself on its own). The bit
// rate the host sets is visible (the master reads the slave's settings), so the board sees
// every rate change.
//
// With wire-time emulation the pty behaves as an 8N1 line at that rate, each direction on
// its own thread so that the two never wait for each other (full duplex): a byte occupies
// its direction for 10 bit times, from its arrival or from when the byte before it is done,
// and the other end gets it at 9.5 bit times, the middle of its stop bit. Every byte has an
// absolute deadline; a late wake-up is made up against the next byte's deadline (by at most
// one byte time), so lateness never adds up over a transfer. The board is handed a byte as
// soon as it arrives, but what it answers is timed from the moment the byte is complete
// (9.5 bit times), not from when its thread ran.
//
// The host's flush of its receive queue (the pty's trace of a reset) also drops what the
// board sent before it heard of the flush, wherever it waits: nothing from before a reset
// reaches the host after it.
class PtyLink : public QObject, public SerialBoardModel::Link {
    Q_OBJECT
public:
    explicit PtyLink(SerialBoardModel* board, bool wireTime, QObject* parent = nullptr);
    ~PtyLink() override;

    // Opens the pty; false with errno set on failure.
    bool Open();
    // The slave device the host opens.
    QString DevicePath() const { return m_path; }

    void ToHost(const QByteArray& bytes) override;

    // The bit rate the host set on its end of the pty; 0 when it cannot be read or is not
    // one a board uses.
    int HostRate() const;

    // With wire time: how late the simulator was against its deadlines since the last call
    // ("atraso do simulador: ..."), for the transfer reports; empty otherwise.
    QString TakeLateness();

private:
    struct Lateness {
        qint64 count = 0, sumNs = 0, maxNs = 0;
        void Add(qint64 ns);
        QString Text() const;
    };
    struct Outgoing {
        QByteArray bytes;
        qint64 fromNs; // when the board sent them
    };

    // Reads one packet from the host; true when it was a flush of the host's receive queue.
    bool OnReadable();
    // The host flushed its receive queue: the board learns the host's rate, then of the flush.
    void HostFlushed();
    // Drops what the board sent that has not reached the host.
    void DropOutput();
    // A flush of the host's waits on the master, unread.
    bool FlushPending() const;
    void Arrived(quint8 byte, qint64 atNs, int rate);
    void ReceiveLoop();
    void SendLoop();
    int CurrentRate() const;

    SerialBoardModel* m_board;
    bool m_wireTime;
    int m_master = -1;
    int m_slave = -1; // held open so the pty lives between the host's sessions
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
    qint64 m_boardNow = 0; // while the board handles a byte: when that byte arrived

    // Wire time: the receiving and sending threads.
    std::thread m_receiver, m_sender;
    int m_stopPipe[2] = {-1, -1}; // wakes the receiver to end
    std::mutex m_mutex;           // guards what follows
    std::condition_variable m_wake;
    std::deque<Outgoing> m_outbox;
    bool m_stop = false;
    quint64 m_flushes = 0;
    Lateness m_rxLate, m_txLate;
};
