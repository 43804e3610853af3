// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/filesender.h"

#include "common/vortanerror.h"

FileSender::FileSender(QObject* parent) : QObject(parent) {
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &FileSender::Tick);
}

void FileSender::Start(const QByteArray& data, int bytesPerSecond,
                       std::function<void(const QByteArray&)> write) {
    m_data = data;
    m_sent = 0;
    m_rate = qMax(1, bytesPerSecond);
    m_write = std::move(write);
    m_clock.start();
    m_timer.start();
    emit Progress(0, m_data.size());
    Tick();
}

void FileSender::Stop() {
    if (!m_timer.isActive()) return;
    m_timer.stop();
    emit Finished(false, QString());
}

void FileSender::Tick() {
    // What the line could have carried since the start, less what went already: a late
    // tick sends more, so the average pace holds.
    const qint64 due = qMin<qint64>(m_data.size(), 1 + m_clock.elapsed() * m_rate / 1000);
    if (due > m_sent) {
        try {
            m_write(m_data.mid(m_sent, due - m_sent));
        } catch (const VortanError& e) {
            m_timer.stop();
            emit Finished(false, e.Text());
            return;
        }
        m_sent = due;
        emit Progress(m_sent, m_data.size());
    }
    if (m_sent >= m_data.size()) {
        m_timer.stop();
        emit Finished(true, QString());
    }
}
