// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class SerialPort;

// The terminal's "Enviar arquivo...": a file's bytes go out at the pace of the line (ten
// bit times a byte at the port's rate), a slice on each tick of a timer, so the window keeps
// working meanwhile and the board's input never sees more than the line could carry.
class FileSender : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 20;

    explicit FileSender(QObject* parent = nullptr);

    // write sends a slice (it may throw; the sending then stops and the failure is handed
    // on); bytesPerSecond is the line's pace.
    void Start(const QByteArray& data, int bytesPerSecond,
               std::function<void(const QByteArray&)> write);
    // Escape: stops after the slice already written.
    void Stop();
    bool Sending() const { return m_timer.isActive(); }

    static int BytesPerSecond(int baud) { return qMax(1, baud / 10); }

signals:
    void Progress(qint64 sent, qint64 total);
    // complete: every byte went out (false: stopped, or the write failed with `error`).
    void Finished(bool complete, const QString& error);

private:
    void Tick();

    QByteArray m_data;
    qint64 m_sent = 0;
    int m_rate = 1;
    std::function<void(const QByteArray&)> m_write;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
