#pragma once

#include "board/portbackend.h"

#include <QSerialPort>

// A real serial device, or a pseudo-terminal, through QSerialPort. It lives on the UI thread:
// QSerialPort reads the device when its notifier fires in the event loop, so received bytes
// and the character-received notification both arrive on that thread.
class QtPortBackend : public PortBackend {
    Q_OBJECT
public:
    explicit QtPortBackend(QObject* parent = nullptr);

    bool Open(const QString& device) override;
    void Close() override;
    bool IsPseudoTerminal() const override { return m_pty; }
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

    // True when the device is a pseudo-terminal slave (also through a symbolic link).
    static bool IsPtyDevice(const QString& device);

private:
    bool Fail();
    void OnError(QSerialPort::SerialPortError error);
    bool DeviceStillThere();

    QSerialPort m_port;
    bool m_pty = false;
    bool m_lost = false;
    int m_error = 0;
};
