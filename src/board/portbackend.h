// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

// What the serial port service needs of the thing behind a port: a device opened through
// QSerialPort, or a simulated board in the same process. Every call that can fail returns
// false (or -1) and leaves the system's error number in ErrorNumber().
class PortBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool Open(const QString& device) = 0;
    virtual void Close() = 0;
    // A pseudo-terminal has no modem lines: DTR and RTS changes on it are skipped.
    virtual bool IsPseudoTerminal() const { return false; }

    // 8 data bits, no parity, 1 stop bit, no flow control, at the given rate.
    virtual bool SetLineFormat(int baud) = 0;
    virtual bool SetRate(int baud) = 0;

    // Received bytes waiting to be read; -1 when the device failed.
    virtual qint64 BytesAvailable() = 0;
    // Takes up to max waiting bytes without blocking.
    virtual qint64 Read(char* data, qint64 max) = 0;
    // Hands the bytes to the device, waiting at most timeoutMs; the count handed over.
    virtual qint64 Write(const char* data, qint64 count, int timeoutMs) = 0;
    virtual bool Purge(bool input, bool output) = 0;
    // Sleeps up to ms for received bytes on the device's descriptor and takes them in:
    // 1 when bytes came, 0 when none did, -1 when there is no descriptor to wait on (the
    // caller then waits in the event loop for ReadyRead).
    virtual int WaitForInput(int ms) {
        (void)ms;
        return -1;
    }

    virtual bool SetDtr(bool on) = 0;
    virtual bool SetRts(bool on) = 0;
    virtual bool SetBreak(bool on) = 0;

    virtual int ErrorNumber() const = 0;

signals:
    // Bytes arrived (delivered on the thread that owns the backend: the UI thread).
    void ReadyRead();
    // The device went away (a USB adapter unplugged, the other end of a pty closed).
    void Lost();
};
