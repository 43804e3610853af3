// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/filesender.h"
#include "board/numberplot.h"
#include "board/terminallog.h"
#include "board/terminaltext.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimer>

#include <optional>

class ResetState;
class SerialPort;

// The serial terminal without its window: what the board sends is read on the port's
// received notification, translated, time-stamped, logged, fed to the plot, kept for the hex
// view and handed to the display; what the user types, a line or a file goes out; the rate
// and the board's reset change here. The terminal window and `vortan-cli terminal` are views
// over it. Methods the user calls throw VortanError on a port failure; a failure while
// reading on the notification is reported by PortFailed.
class TerminalSession : public QObject {
    Q_OBJECT
public:
    // Window: the display text comes in batches (kBatchMs), long lines wrapped at
    // TerminalText::kMaxLineLength, with the time before each line in the "Hora" view.
    // Stream: each read's text at once, as the board sent it (no wrap, no times); the times
    // and the hex lines go to the log only.
    enum class Display { Window, Stream };
    Q_ENUM(Display)

    // How long received bytes may wait for their batch.
    static constexpr int kBatchMs = 30;
    // Received bytes kept to draw the hex view when it is switched on.
    static constexpr int kHexKeepBytes = 64 * 1024;

    TerminalSession(SerialPort& port, ResetState& reset, Display display = Display::Window,
                    QObject* parent = nullptr);

    SerialPort& Port() const { return m_port; }
    ResetState& Reset() const { return m_reset; }

    // --- receiving
    // The port is read on its notification only while receiving is on (the window: while it
    // shows); otherwise what comes is left for whoever reads the port.
    void SetReceiving(bool on) { m_receiving = on; }
    bool Receiving() const { return m_receiving; }
    // Reads what waits at the port (the notification's slot).
    void ReadPort();
    // The bytes of one read, arrived at `at`: times are taken as the bytes arrive, not when
    // their batch is shown.
    void Receive(const QByteArray& bytes, const QTime& at);
    void Receive(const QByteArray& bytes) { Receive(bytes, QTime::currentTime()); }
    // Hands on what waits for the next batch now.
    void Flush();
    // "Apaga": what waits for its batch was received before the clearing and goes too; the
    // next character starts a line. The log keeps what it was given.
    void Clear();

    // --- the views: "Hex" and "Hora". A change restarts the log's format in a fresh line.
    void SetHexView(bool on);
    void SetTimes(bool on);
    bool HexView() const { return m_hexView; }
    bool Times() const { return m_times; }
    // The hex view drawn again from the bytes kept, laid out as they came, its unfinished
    // line included.
    QString RebuildHex();

    // --- the log ("Gravar log...")
    // False, with LogError(), when the file cannot be opened.
    bool StartLog(const QString& path);
    // A hex line still being filled goes to the file as it stands; false, with LogError(),
    // when the end did not reach the disk.
    bool StopLog();
    bool Logging() const { return m_log.IsOpen(); }
    QString LogError() const { return m_log.Error(); }

    // --- the plot: the numbers of the received lines since RestartNumbers.
    const NumberPlot& Numbers() const { return m_numbers; }
    NumberPlot* NumbersForPlot() { return &m_numbers; }
    void RestartNumbers();

    // --- sending, only while the port is open (the reset released)
    // A typed character's bytes; nothing goes out while the port is closed.
    void SendTyped(const QByteArray& bytes);
    // The line end "Enviar" adds, per entry of the line-end list ("nenhum", "CR", "LF",
    // "CR LF").
    static QByteArray LineEnd(int index);
    // "Enviar": the line and its end; false when nothing went out (port closed, nothing to
    // send).
    bool SendLine(const QString& text, int lineEndIndex);
    // "Enviar arquivo...": false when nothing starts (port closed, empty file). The sender
    // reports progress and its end.
    bool SendFile(const QByteArray& data);
    FileSender& Sender() { return m_sender; }
    bool SendingFile() const { return m_sender.Sending(); }

    // --- the rate list's entry (TerminalText::RateNames); the port changes at once.
    void SelectRate(int index);

    // --- the reset
    void ReleaseReset();
    void HoldReset();
    // "Fim": a file being sent stops, and an open port has its reset held.
    void End();

signals:
    // Display text of the receive area, in batches (Stream: per read).
    void Text(const QString& text);
    // Hex view text while the hex view is on: the lines completed and the unfinished one;
    // replaceLastLine: the unfinished line handed on before is drawn again with it.
    void Hex(const QString& text, bool replaceLastLine);
    // A port failure while reading.
    void PortFailed(const QString& error);
    // The log refused a write and is closed; LogError() tells why.
    void LogFailed();

private:
    void WriteLog(const QString& text);
    void RestartLogFormat();

    SerialPort& m_port;
    ResetState& m_reset;
    Display m_display;
    bool m_receiving = false;
    bool m_hexView = false;
    bool m_times = false;

    QString m_pending;
    int m_column = 0; // length of the receive area's last line, pending text included
    QTimer m_batch;

    struct Chunk {
        QTime at;
        QByteArray bytes;
    };
    QList<Chunk> m_recent; // the last kHexKeepBytes received, for RebuildHex
    qint64 m_recentBytes = 0;
    QString m_pendingHex;
    bool m_hexPartialShown = false;
    TerminalText::LineStamper m_stamper;
    TerminalText::HexLayout m_hex;

    TerminalLog m_log;
    std::optional<TerminalText::LogFormat> m_logFormat;
    QString m_pendingLog;

    NumberPlot m_numbers;
    QElapsedTimer m_steady;
    FileSender m_sender;
};
