#pragma once

#include "sim/simboard.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>

// Puts a simulated board behind a pseudo-terminal: the host opens the slave device like a
// serial port, the board talks through the master side.
//
// What a pty cannot carry: modem lines and the break condition never reach the master, so
// the board is not told about them (the VT1 board then announces itself on its own). The bit
// rate the host sets is visible (the master reads the slave's settings), so the board sees
// every rate change, and with wire-time emulation each byte takes 10 bit times in each
// direction at that rate, as on a real 8N1 line.
class PtyLink : public QObject, public SimBoard::Link {
    Q_OBJECT
public:
    explicit PtyLink(SimBoard* board, bool wireTime, QObject* parent = nullptr);
    ~PtyLink() override;

    // Opens the pty; false with errno set on failure.
    bool Open();
    // The slave device the host opens.
    QString DevicePath() const { return m_path; }

    void ToHost(const QByteArray& bytes) override;

    // The bit rate the host set on its end of the pty; 0 when it cannot be read or is not
    // one a board uses.
    int HostRate() const;

private:
    void OnReadable();
    int CurrentRate() const;
    qint64 ByteNs() const;

    SimBoard* m_board;
    bool m_wireTime;
    int m_master = -1;
    int m_slave = -1; // held open so the pty lives between the host's sessions
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
    qint64 m_rxFree = 0;   // when the line from the host is next free (ns, monotonic)
    qint64 m_txFree = 0;   // the same for the line to the host
    qint64 m_boardNow = 0; // while the board handles a byte: when that byte arrived
};
