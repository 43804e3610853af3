// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A board that says exactly the fuzz input: a port whose receive queue holds those bytes,
// and a host that cancels the protocol's waits once they are all read (as Escape would), so
// no run waits for a time-out.
#include "fuzzsupport.h"

#include "board/portbackend.h"
#include "board/serialhost.h"
#include "board/serialport.h"
#include "common/dialogs.h"

#include <cstring>

namespace Fuzz {

class InputBackend : public PortBackend {
public:
    // echoAfter: once the input is read, every byte written comes back, as a board's echo.
    InputBackend(QByteArray bytes, bool echoAfter) : m_bytes(std::move(bytes)), m_echo(echoAfter) {}
    bool Open(const QString&) override { return true; }
    void Close() override {}
    bool SetLineFormat(int) override { return true; }
    bool SetRate(int) override { return true; }
    qint64 BytesAvailable() override { return m_bytes.size() - m_at; }
    qint64 Read(char* data, qint64 max) override {
        const qint64 n = qMin(max, BytesAvailable());
        std::memcpy(data, m_bytes.constData() + m_at, size_t(n));
        m_at += n;
        m_taken += n;
        return n;
    }
    qint64 Write(const char* data, qint64 count, int) override {
        if (m_echo && m_at >= m_bytes.size()) {
            m_bytes = m_bytes.mid(m_at) + QByteArray(data, count);
            m_at = 0;
        }
        return count;
    }
    // The bytes stand for what arrives after the protocol emptied the queues.
    bool Purge(bool, bool) override { return true; }
    bool SetDtr(bool) override { return true; }
    bool SetRts(bool) override { return true; }
    bool SetBreak(bool) override { return true; }
    int ErrorNumber() const override { return 0; }

    bool Exhausted() const { return m_at >= m_bytes.size() && !m_echo; }
    // Bytes read so far and bytes written while echoing: a change means progress.
    qint64 Taken() const { return m_taken; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
    qint64 m_taken = 0;
    bool m_echo;
};

// Every question answered with its first button; the texts are not looked at.
class QuietDialogs : public Dialogs {
public:
    Button Message(const QString&, const QString&, Icon, int buttons) override {
        if (buttons & Ok) return Ok;
        return (buttons & Yes) ? Yes : Cancel;
    }
    QString OpenFileName(const FileSpec&) override { return {}; }
    QString SaveFileName(const FileSpec&) override { return {}; }
    bool PrintDialog(const QStringList&) override { return false; }
    void PrinterSetupDialog() override {}
};

class InputHost : public SerialHost {
public:
    void ShowPortStatus(const QString& text) override { m_status = text; }
    QString PortStatus() const override { return m_status; }
    void SetProgress(int position) override {
        Require(position >= 0 && position <= m_max, "the progress stays within its maximum");
    }
    void SetProgressMax(int maxValue) override { m_max = maxValue; }
    void SetShowPercent(bool) override {}
    // Escape, or the board has said all it will: a wait that looks twice without a byte
    // read or arriving in between waits for bytes that never come.
    bool Cancelado() const override {
        if (m_cancelado || !m_backend) return m_cancelado;
        const qint64 available = m_backend->BytesAvailable() + m_backend->Taken();
        const bool stalled = available == m_lastSeen;
        m_lastSeen = available;
        return m_backend->Exhausted() || stalled;
    }
    void SetCancelado(bool on) override { m_cancelado = on; }
    Dialogs& Dialog() override { return m_dialogs; }
    // The input running out is no event: the waits look at it every millisecond.
    int CancelPollMs() const override { return 1; }

    InputBackend* m_backend = nullptr;

private:
    QString m_status;
    int m_max = 255;
    bool m_cancelado = false;
    mutable qint64 m_lastSeen = -1;
    QuietDialogs m_dialogs;
};

// A port over the input; the host sees the backend the port makes.
inline void UseInput(SerialPort& port, InputHost& host, const QByteArray& bytes, bool echoAfter) {
    // A device path is used as it stands: no port map or device list is consulted.
    port.SetPortName(QStringLiteral("/dev/vortan-fuzz"));
    port.SetBackendFactory([&host, bytes, echoAfter] {
        auto b = std::make_unique<InputBackend>(bytes, echoAfter);
        host.m_backend = b.get();
        return b;
    });
}

} // namespace Fuzz
