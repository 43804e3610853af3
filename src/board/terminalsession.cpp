// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/terminalsession.h"

#include "board/resetstate.h"
#include "board/serialport.h"
#include "common/cp1252.h"
#include "common/vortanerror.h"

TerminalSession::TerminalSession(SerialPort& port, ResetState& reset, Display display,
                                 QObject* parent)
    : QObject(parent), m_port(port), m_reset(reset), m_display(display) {
    m_batch.setSingleShot(true);
    connect(&m_batch, &QTimer::timeout, this, &TerminalSession::Flush);
    connect(&m_port, &SerialPort::OnRxChar, this, &TerminalSession::ReadPort);
}

// Only the session reads the port here while receiving is on; otherwise the bytes stay waiting for
// the command loop that owns the port.
void TerminalSession::ReadPort() {
    // The download, debug and programming loops read the port themselves.
    if (!m_receiving) return;
    try {
        // The buffer is sized to what the port reports waiting; ReadBytes may return fewer, and
        // truncating to its count keeps the unfilled zero bytes out of the display, the log and
        // the plot.
        const int n = m_port.BytesWaiting();
        if (n <= 0) return;
        QByteArray bytes(n, '\0');
        bytes.truncate(m_port.ReadBytes(bytes.data(), n));
        Receive(bytes);
    } catch (const VortanError& e) {
        emit PortFailed(e.Text());
    }
}

void TerminalSession::Receive(const QByteArray& bytes, const QTime& at) {
    // The steady clock starts with the first bytes after construction or RestartNumbers, so the
    // plot's times count from that arrival.
    if (!m_steady.isValid()) m_steady.start();
    // Stream translates each read with no column and no stamps; Window wraps against m_column and
    // stamps with the arrival time, or with an invalid time when "Hora" is off, which only tracks
    // where lines start.
    if (m_display == Display::Stream)
        m_pending += TerminalText::Translate(bytes);
    else
        m_pending +=
            m_stamper.Stamp(TerminalText::Translate(bytes, &m_column), m_times ? at : QTime());
    m_recent.append({at, bytes});
    m_recentBytes += bytes.size();
    // Drops the oldest chunks only while the rest still hold at least kHexKeepBytes, so whole
    // chunks are kept and the total stays at or just above the limit. Example: chunks of 40K and
    // 30K hold 70K, but dropping the 40K would leave 30K, below 64K, so both stay. The list is not
    // empty here because a chunk was just appended.
    while (m_recentBytes - m_recent.first().bytes.size() >= kHexKeepBytes) {
        m_recentBytes -= m_recent.first().bytes.size();
        m_recent.removeFirst();
    }
    // Only completed hex lines collect here; the unfinished line is added at Flush so it can be
    // redrawn as it grows.
    if (m_hexView)
        m_pendingHex += m_hex.Append(bytes, m_times ? TerminalText::TimePrefix(at) : QString());
    // The log formats the raw bytes itself, so it can carry hex lines or times even in the Stream
    // display.
    if (m_logFormat) m_pendingLog += m_logFormat->Add(bytes, at);
    m_numbers.Feed(bytes, m_steady.elapsed());
    // Stream hands each read on at once; in Window the single-shot timer starts only when idle, so
    // the first bytes of a batch wait at most kBatchMs and later bytes join that batch without
    // pushing its deadline back.
    if (m_display == Display::Stream)
        Flush();
    else if (!m_batch.isActive())
        m_batch.start(kBatchMs);
}

void TerminalSession::Flush() {
    // Stopping the timer lets Flush be called directly (Stream, a view change, the log) without a
    // second, empty flush later.
    m_batch.stop();
    if (!m_pending.isEmpty()) {
        const QString text = m_pending;
        m_pending.clear();
        emit Text(text);
    }
    const QString log = m_pendingLog;
    m_pendingLog.clear();
    WriteLog(log);
    if (!m_hexView) return;
    // The unfinished hex line is drawn again with the bytes that joined it.
    const QString hex = m_pendingHex + m_hex.Partial();
    // replace is true when an unfinished line went out at the last flush. Example: 10 bytes were
    // shown as a partial line; 10 more complete a 16-byte line in m_pendingHex and leave 4 in the
    // partial, so the old 10-byte line is replaced by the full line plus the new partial.
    const bool replace = m_hexPartialShown;
    m_hexPartialShown = !m_hex.Partial().isEmpty();
    m_pendingHex.clear();
    emit Hex(hex, replace);
}

// The pending log text and the log format are left alone, so the log keeps what was received; the
// column and the stamper reset so the next character starts a line.
void TerminalSession::Clear() {
    m_batch.stop();
    m_pending.clear();
    m_pendingHex.clear();
    m_recent.clear();
    m_recentBytes = 0;
    m_stamper.Reset();
    m_hex.Reset();
    m_hexPartialShown = false;
    m_column = 0;
}

void TerminalSession::SetHexView(bool on) {
    m_hexView = on;
    RestartLogFormat();
}

void TerminalSession::SetTimes(bool on) {
    m_times = on;
    RestartLogFormat();
}

QString TerminalSession::RebuildHex() {
    // The layout starts over from the kept chunks with the current "Hora" setting; completed lines
    // waiting in m_pendingHex are already among them, so they are discarded, and m_hexPartialShown
    // makes the next Flush replace the partial line drawn here.
    m_hex.Reset();
    m_pendingHex.clear();
    QString text;
    for (const Chunk& c : std::as_const(m_recent))
        text += m_hex.Append(c.bytes, m_times ? TerminalText::TimePrefix(c.at) : QString());
    text += m_hex.Partial();
    m_hexPartialShown = !m_hex.Partial().isEmpty();
    return text;
}

void TerminalSession::WriteLog(const QString& text) {
    if (!m_log.IsOpen() || m_log.Write(text)) return;
    // The log closed itself on the refused write.
    m_logFormat.reset();
    emit LogFailed();
}

void TerminalSession::RestartLogFormat() {
    // Bytes already received go through the old format before it is ended.
    Flush();
    if (!m_logFormat) return;
    WriteLog(m_logFormat->Finish());
    // Finish's write may fail and close the log, so a new format starts only while the log is
    // still open.
    if (m_log.IsOpen()) m_logFormat.emplace(m_hexView, m_times);
}

bool TerminalSession::StartLog(const QString& path) {
    // If a log was already open, its pending text goes to it before Open closes it and starts the
    // new file.
    Flush();
    const bool ok = m_log.Open(path);
    if (ok) m_logFormat.emplace(m_hexView, m_times);
    return ok;
}

bool TerminalSession::StopLog() {
    bool ok = true;
    if (m_log.IsOpen()) {
        Flush();
        if (m_logFormat) WriteLog(m_logFormat->Finish());
        ok = !m_log.IsOpen() || m_log.Close();
    }
    m_logFormat.reset();
    return ok;
}

void TerminalSession::RestartNumbers() {
    m_numbers.Reset();
    // Invalidating the clock makes the next Receive restart it, so the new numbers' times begin at
    // zero.
    m_steady.invalidate();
}

void TerminalSession::SendTyped(const QByteArray& bytes) {
    if (!m_port.IsOpen() || bytes.isEmpty()) return;
    m_port.WriteBytes(bytes.constData(), int(bytes.size()));
}

// The index is the entry of the line-end list: 1 CR, 2 LF, 3 CR LF; 0 and any other index add
// nothing.
QByteArray TerminalSession::LineEnd(int index) {
    switch (index) {
    case 1:
        return QByteArrayLiteral("\r");
    case 2:
        return QByteArrayLiteral("\n");
    case 3:
        return QByteArrayLiteral("\r\n");
    default:
        return {};
    }
}

bool TerminalSession::SendLine(const QString& text, int lineEndIndex) {
    if (!m_port.IsOpen()) return false;
    // The text is encoded in Cp1252, the code page Translate decodes. Empty text with entry 0
    // gives no bytes and returns false; empty text with CR still sends the CR.
    const QByteArray bytes = Cp1252::Encode(text) + LineEnd(lineEndIndex);
    if (bytes.isEmpty()) return false;
    m_port.WriteBytes(bytes.constData(), int(bytes.size()));
    return true;
}

bool TerminalSession::SendFile(const QByteArray& data) {
    if (!m_port.IsOpen() || data.isEmpty()) return false;
    // The slice pace comes from the port's current rate; the callback throws an empty VortanError
    // when the port was closed by holding the reset.
    m_sender.Start(data, FileSender::BytesPerSecond(int(m_port.Rate())),
                   [this](const QByteArray& slice) {
                       // The reset held meanwhile (the port closed) ends the sending quietly.
                       if (!m_port.IsOpen()) throw VortanError(QString());
                       m_port.WriteBytes(slice.constData(), int(slice.size()));
                   });
    return true;
}

void TerminalSession::SelectRate(int index) {
    // A negative index means no entry is selected and leaves the rate as it is.
    if (index < 0) return;
    m_port.SelectBaudRate(TerminalText::RateAt(index));
}

void TerminalSession::ReleaseReset() {
    m_reset.Release();
}

void TerminalSession::HoldReset() {
    m_reset.Hold(true);
}

void TerminalSession::End() {
    m_sender.Stop();
    if (m_port.IsOpen()) HoldReset();
}
