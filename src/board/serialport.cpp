// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/serialport.h"
#include "common/eventwait.h"

#include "board/portmap.h"
#include "board/qtportbackend.h"
#include "board/serialerror.h"

#include <cerrno>

SerialPort::SerialPort(QObject* parent) : QObject(parent) {
    // A null factory installs the default one that builds a QtPortBackend, so m_factory is never
    // empty when OpenPort calls it.
    SetBackendFactory(nullptr);
}

SerialPort::~SerialPort() {
    CloseQuietly();
}

void SerialPort::SetBackendFactory(BackendFactory factory) {
    if (!factory) factory = [] { return std::make_unique<QtPortBackend>(); };
    m_factory = std::move(factory);
}

QString SerialPort::NormalisePortName(const QString& name) {
    QString rest = name;
    if (rest.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0) rest = rest.mid(3);
    bool ok = false;
    int n = rest.trimmed().toInt(&ok);
    // Anything outside COM1..COM16 falls back to COM1. For example, "com3" gives COM3, "7" gives
    // COM7, while "COM17", "COMx" and "" all give COM1.
    if (!ok || n < 1 || n > 16) n = 1;
    return QStringLiteral("COM%1").arg(n);
}

void SerialPort::SetPortName(const QString& name) {
    // Device paths skip normalisation. An open port is closed and reopened under the new name. If
    // ClosePort throws, the name stays unchanged and the port ends closed.
    const QString normal = name.startsWith(QLatin1Char('/')) ? name : NormalisePortName(name);
    const bool reopen = m_open;
    if (reopen) ClosePort();
    m_name = normal;
    if (reopen) OpenPort();
}

QString SerialPort::DevicePath() const {
    return PortMap::DeviceFor(m_name, m_settings);
}

void SerialPort::Check(bool ok, int code) {
    // Without a backend the error number is EBADF.
    if (!ok) throw SerialPortError(code, m_backend ? m_backend->ErrorNumber() : EBADF);
}

void SerialPort::SetPortOpen(bool open) {
    if (open == m_open) return;
    if (open)
        OpenPort();
    else
        ClosePort();
}

void SerialPort::OpenPort() {
    if (m_open) return;
    // Each opening makes a fresh backend. Its ReadyRead becomes OnRxChar with the waiting count,
    // only while the port is open and the count is positive.
    m_backend = m_factory();
    connect(m_backend.get(), &PortBackend::ReadyRead, this, [this] {
        if (!m_open) return;
        const qint64 n = m_backend->BytesAvailable();
        if (n > 0) emit OnRxChar(int(n));
    });
    const QString device = DevicePath();
    if (!m_backend->Open(device)) {
        // The error number is read before reset() destroys the backend that holds it.
        const int err = m_backend->ErrorNumber();
        m_backend.reset();
        throw SerialPortError(SerialPortError::OpenFailed, err);
    }
    // Configuration runs on an open port. Any failure closes it quietly, so OpenPort leaves the
    // port either open and configured, or closed without a backend.
    m_open = true;
    try {
        Check(m_backend->SetLineFormat(m_rate), SerialPortError::SetStateFailed);
        // Both modem lines rise with the opening (the AVR boards' reset is released by them).
        Check(m_backend->SetDtr(true), SerialPortError::SetStateFailed);
        Check(m_backend->SetRts(true), SerialPortError::SetStateFailed);
    } catch (...) {
        CloseQuietly();
        throw;
    }
}

void SerialPort::ClosePort() {
    if (!m_open) return;
    // Both queues are purged before closing, and the error number is kept before CloseQuietly
    // drops the backend. The port ends closed even when the purge fails.
    const bool purged = m_backend->Purge(true, true);
    const int err = m_backend->ErrorNumber();
    CloseQuietly();
    if (!purged) throw SerialPortError(SerialPortError::PurgeFailed, err);
}

void SerialPort::CloseQuietly() noexcept {
    if (!m_backend) return;
    m_open = false;
    // Disconnecting first stops the ReadyRead relay from running after close.
    m_backend->disconnect(this);
    m_backend->Close();
    // Deleted later: this may run inside the backend's own signal.
    m_backend.release()->deleteLater();
}

int SerialPort::BytesWaiting() {
    if (!m_open) throw SerialPortError(SerialPortError::ClearErrorFailed, EBADF);
    const qint64 n = m_backend->BytesAvailable();
    // A backend answer of -1 (a lost device) becomes ClearErrorFailed.
    Check(n >= 0, SerialPortError::ClearErrorFailed);
    return int(n);
}

int SerialPort::ReadBytes(char* buffer, int n) {
    if (!m_open) throw SerialPortError(SerialPortError::ReadFailed, EBADF);
    if (n <= 0) return 0;
    // The wait has no cancel test and its result is ignored. The read then takes whatever is
    // waiting, which may be fewer than n bytes. The second open test is needed because the wait
    // runs the event loop, which can close the port.
    if (BytesWaiting() < n) WaitForBytes(n, nullptr, ReadTimeoutMs(n));
    if (!m_open) throw SerialPortError(SerialPortError::ReadFailed, EBADF);
    const qint64 got = m_backend->Read(buffer, n);
    Check(got >= 0, SerialPortError::ReadFailed);
    return int(got);
}

int SerialPort::WriteBytes(const char* buffer, int n) {
    if (!m_open) throw SerialPortError(SerialPortError::WriteFailed, EBADF);
    // A time-out only shortens the count returned; just -1 throws.
    const qint64 sent = m_backend->Write(buffer, n, WriteTimeoutMs(n));
    Check(sent >= 0, SerialPortError::WriteFailed);
    return int(sent);
}

void SerialPort::PurgeBuffers(bool input, bool output) {
    if (!m_open) throw SerialPortError(SerialPortError::PurgeFailed, EBADF);
    Check(m_backend->Purge(input, output), SerialPortError::PurgeFailed);
}

void SerialPort::SetDtrLine(bool on) {
    if (!m_open) throw SerialPortError(SerialPortError::EscapeFailed, EBADF);
    Check(m_backend->SetDtr(on), SerialPortError::EscapeFailed);
}

void SerialPort::SetRtsLine(bool on) {
    if (!m_open) throw SerialPortError(SerialPortError::EscapeFailed, EBADF);
    Check(m_backend->SetRts(on), SerialPortError::EscapeFailed);
}

void SerialPort::SetBreakState(bool on) {
    if (!m_open) throw SerialPortError(SerialPortError::EscapeFailed, EBADF);
    Check(m_backend->SetBreak(on), SerialPortError::EscapeFailed);
}

void SerialPort::SelectBaudRate(BaudRate rate) {
    // A closed port only stores the rate; SetLineFormat applies it at the next opening.
    if (rate == m_rate) return;
    m_rate = rate;
    if (m_open) Check(m_backend->SetRate(m_rate), SerialPortError::SetStateFailed);
}

QStringList SerialPort::ListPorts() const {
    return PortMap::ComNames(m_settings);
}

SerialPort::WaitResult SerialPort::WaitForBytes(int count, const std::function<bool()>& cancelled,
                                                int timeoutMs, int pollMs) {
    // A port closed under the wait (the window going away) ends it before the cancel test,
    // as Closed: its caller must not touch the port again.
    const auto stop = [&] { return m_open && cancelled && cancelled(); };
    // A closed port counts as ready so the wait ends at once; the result below then reports
    // Closed. BytesWaiting can throw when the backend fails.
    const auto ready = [&] { return !m_open || BytesWaiting() >= count; };
    // The port's descriptor is slept on directly; the event loop still runs every slice.
    const auto source = [this](int ms) { return m_open ? m_backend->WaitForInput(ms) : -1; };
    switch (EventWait::Until(ready, stop, timeoutMs, pollMs, source)) {
    case EventWait::Result::Cancelled:
        return WaitResult::Cancelled;
    case EventWait::Result::TimedOut:
        return WaitResult::TimedOut;
    case EventWait::Result::Ready:
        break;
    }
    return m_open ? WaitResult::Ready : WaitResult::Closed;
}

QString SerialPort::BusyMessage(const QString& owner) {
    return QStringLiteral("A porta serial está em uso (%1). Termine esse comando (ESC cancela) "
                          "antes de iniciar outro.")
        .arg(owner);
}

void SerialPort::Claim(const QString& owner) {
    // A claim is refused whenever the port is busy, and the message names the current holder.
    if (Busy()) throw VortanError(BusyMessage(m_owner));
    m_owner = owner;
}

void SerialPort::Release(const QString& owner) {
    // Only the matching owner clears the hold, so a release under another name leaves the holder
    // in place.
    if (m_owner == owner) m_owner.clear();
}
