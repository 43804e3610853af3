// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/portbackend.h"
#include "sim/serialboardmodel.h"

#include <QByteArray>
#include <QList>

// A port backend with a simulated board behind it, in the same process: bytes written reach
// the board at once, the board's answers wait in an input queue, and ReadyRead comes from
// the event loop as it would from a device. Nothing here depends on timing, so protocol
// tests are fast and repeatable.
class SimBackend : public PortBackend, private SerialBoardModel::Link {
    Q_OBJECT
public:
    // The board is not owned; it outlives the backend.
    explicit SimBackend(SerialBoardModel* board, QObject* parent = nullptr);
    ~SimBackend() override;

    bool Open(const QString& device) override;
    void Close() override;
    bool SetLineFormat(int baud) override;
    bool SetRate(int baud) override;
    qint64 BytesAvailable() override;
    qint64 Read(char* data, qint64 max) override;
    qint64 Write(const char* data, qint64 count, int timeoutMs) override;
    bool Purge(bool input, bool output) override;
    bool SetDtr(bool on) override;
    bool SetRts(bool on) override;
    bool SetBreak(bool on) override;
    int ErrorNumber() const override { return m_error; }

    // The device disappears: every later call fails with EIO, as an unplugged adapter does.
    void Unplug();
    // The next Open fails with this errno (EACCES: held by another program).
    void FailNextOpen(int errorNumber) { m_failOpen = errorNumber; }

private:
    void ToHost(const QByteArray& bytes) override;
    bool Lost();

    SerialBoardModel* m_board;
    QByteArray m_input;
    int m_rate = 4800;
    bool m_open = false;
    bool m_break = false;
    bool m_dtr = false, m_rts = false;
    bool m_lost = false;
    bool m_notifyPending = false;
    int m_failOpen = 0;
    int m_error = 0;
};
