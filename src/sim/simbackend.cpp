// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/simbackend.h"

#include <QTimer>

#include <cerrno>

SimBackend::SimBackend(SerialBoardModel* board, QObject* parent)
    : PortBackend(parent), m_board(board) {}

SimBackend::~SimBackend() {
    Close();
}

// After Unplug, every call that checks this sets EIO again, so ErrorNumber reports the failure of
// the latest call.
bool SimBackend::Lost() {
    if (m_lost) m_error = EIO;
    return m_lost;
}

bool SimBackend::Open(const QString&) {
    // The stored errno is used up, so only one Open fails and the next one succeeds.
    if (m_failOpen) {
        m_error = m_failOpen;
        m_failOpen = 0;
        return false;
    }
    m_open = true;
    m_board->SetLink(this);
    m_board->HostOpened();
    return true;
}

void SimBackend::Close() {
    // A second Close does nothing; unread input is dropped, so a reopened port never sees old
    // answers.
    if (!m_open) return;
    m_open = false;
    m_input.clear();
    m_board->SetLink(nullptr);
    m_board->HostClosed();
}

bool SimBackend::SetLineFormat(int baud) {
    return SetRate(baud);
}

bool SimBackend::SetRate(int baud) {
    if (Lost()) return false;
    m_rate = baud;
    m_board->SetRate(baud);
    return true;
}

qint64 SimBackend::BytesAvailable() {
    return Lost() ? -1 : m_input.size();
}

qint64 SimBackend::Read(char* data, qint64 max) {
    if (Lost()) return -1;
    // The oldest bytes come first; with an empty queue this gives 0.
    const qint64 n = qMin<qint64>(max, m_input.size());
    memcpy(data, m_input.constData(), size_t(n));
    m_input.remove(0, n);
    return n;
}

// The full count is reported even when break drops the bytes or the port closes partway, since the
// open state is checked before each byte.
qint64 SimBackend::Write(const char* data, qint64 count, int) {
    if (Lost()) return -1;
    // A line held in the break condition carries no characters.
    if (!m_break)
        for (qint64 i = 0; i < count && m_open; ++i)
            m_board->Deliver(quint8(data[i]));
    return count;
}

// Output has nothing to purge, because writes reach the board at once.
bool SimBackend::Purge(bool input, bool) {
    if (Lost()) return false;
    if (input) m_input.clear();
    return true;
}

bool SimBackend::SetDtr(bool on) {
    if (Lost()) return false;
    m_dtr = on;
    m_board->SetLines(m_dtr, m_rts);
    return true;
}

bool SimBackend::SetRts(bool on) {
    if (Lost()) return false;
    m_rts = on;
    m_board->SetLines(m_dtr, m_rts);
    return true;
}

bool SimBackend::SetBreak(bool on) {
    if (Lost()) return false;
    m_break = on;
    m_board->SetBreak(on);
    return true;
}

void SimBackend::Unplug() {
    m_lost = true;
    m_error = EIO;
    emit PortBackend::Lost();
}

void SimBackend::ToHost(const QByteArray& bytes) {
    if (!m_open || m_lost) return;
    // The input queue holds 1024 bytes; what overflows it is lost, as on a driver queue.
    m_input.append(bytes.left(qMax<qsizetype>(0, 1024 - m_input.size())));
    // Announced from the event loop, as a device's notifier would.
    if (m_notifyPending) return;
    m_notifyPending = true;
    // One notification covers every answer queued before the loop runs; it is skipped if the port
    // closed or the queue was drained meanwhile.
    QTimer::singleShot(0, this, [this] {
        m_notifyPending = false;
        if (m_open && !m_input.isEmpty()) emit ReadyRead();
    });
}
