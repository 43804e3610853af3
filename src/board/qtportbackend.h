// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/portbackend.h"

#include <QSerialPort>

#include <functional>

// A real serial device, or a pseudo-terminal, through QSerialPort. It lives on the UI thread:
// QSerialPort reads the device when its notifier fires in the event loop, so received bytes
// and the character-received notification both arrive on that thread.
class QtPortBackend : public PortBackend {
    Q_OBJECT
public:
    // The driver call behind the low-latency request (ioctl on the opened device); tests
    // stand a device of their own behind it.
    using DeviceControl = std::function<int(int fd, unsigned long request, void* arg)>;

    explicit QtPortBackend(QObject* parent = nullptr, DeviceControl control = {});

    bool Open(const QString& device) override;
    void Close() override;
    bool IsPseudoTerminal() const override { return m_pty; }
    bool SetLineFormat(int baud) override;
    bool SetRate(int baud) override;
    qint64 BytesAvailable() override;
    qint64 Read(char* data, qint64 max) override;
    qint64 Write(const char* data, qint64 count, int timeoutMs) override;
    bool Purge(bool input, bool output) override;
    int WaitForInput(int ms) override;
    bool SetDtr(bool on) override;
    bool SetRts(bool on) override;
    bool SetBreak(bool on) override;
    int ErrorNumber() const override { return m_error; }

    // True when the device is a pseudo-terminal slave (also through a symbolic link).
    static bool IsPtyDevice(const QString& device);

private:
    bool Fail();
    void OnError(QSerialPort::SerialPortError error);
    bool DeviceStillThere();
    void RequestLowLatency();

    QSerialPort m_port;
    DeviceControl m_control;
    bool m_pty = false;
    bool m_lost = false;
    int m_error = 0;
};
