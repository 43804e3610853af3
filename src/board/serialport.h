// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Settings;
class PortBackend;

// Bit rates the commands use.
enum BaudRate { br2400 = 2400, br4800 = 4800, br9600 = 9600, br19200 = 19200 };

// The main window's one serial port object (ComPort1), shared by the download, the debug
// window, the AVR programmer, the reset buttons and the terminal. Fixed line settings: 8 data
// bits, no parity, 1 stop bit, no flow control, DTR and RTS raised on open, 1024-byte input
// queue, read and write time-outs of 100 x n + 1000 ms. Every failing operation throws
// SerialPortError. All calls are made on the UI thread.
class SerialPort : public QObject {
    Q_OBJECT
public:
    using BackendFactory = std::function<std::unique_ptr<PortBackend>()>;

    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // The settings file that may map port names to devices.
    void SetPortMap(const Settings* settings) { m_settings = settings; }
    // What stands behind the port at the next open; by default a QSerialPort device.
    // Tests and the simulated board put theirs here; null goes back to the device.
    void SetBackendFactory(BackendFactory factory);

    // Stores the port name after normalising it to "COM1" ... "COM16". A name that starts
    // with "/" is a device path and is kept as it is. An open port is closed and opened again
    // on the new name.
    void SetPortName(const QString& name);
    QString PortName() const { return m_name; }
    static QString NormalisePortName(const QString& name);
    // The device the port name stands for now (empty when none).
    QString DevicePath() const;

    void SetPortOpen(bool open);
    void OpenPort();
    void ClosePort();
    // Closes without throwing: for clean-up after a failure.
    void CloseQuietly() noexcept;
    bool IsOpen() const { return m_open; }

    int BytesWaiting();
    // Waits up to the read time-out for n bytes and copies what arrived; buffer bytes past
    // the returned count keep their contents. The window stays alive meanwhile.
    int ReadBytes(char* buffer, int n);
    int WriteBytes(const char* buffer, int n);
    // One byte each way, for the byte-at-a-time protocols.
    bool ReadByte(quint8& byte) { return ReadBytes(reinterpret_cast<char*>(&byte), 1) == 1; }
    void WriteByte(quint8 byte) { WriteBytes(reinterpret_cast<const char*>(&byte), 1); }
    void PurgeBuffers(bool input, bool output);
    void SetDtrLine(bool on);
    void SetRtsLine(bool on);
    void SetBreakState(bool on);
    void SelectBaudRate(BaudRate rate);
    BaudRate Rate() const { return m_rate; }

    // The port names the machine offers ("COM1", "COM2", ...).
    QStringList ListPorts() const;

    static int ReadTimeoutMs(int n) { return 100 * n + 1000; }
    static int WriteTimeoutMs(int n) { return 100 * n + 1000; }

    // --- waiting: the protocol loops wait here for bytes, never in a busy loop. A wait sleeps
    // on the device's descriptor (one poll per arrival) and lets the event loop run every
    // EventWait::kSliceMs, so the window stays alive, Escape is seen and a silent board
    // costs nothing; a backend without a descriptor is waited for in the event loop.
    enum class WaitResult { Ready, Cancelled, TimedOut, Closed };
    // Waits until `count` bytes are waiting, `cancelled()` turns true (checked first), the
    // time-out passes (-1: none) or the port is closed under the wait. pollMs re-checks
    // `cancelled` on a timer for flags no event announces (Ctrl-C in the CLI); 0 for none.
    WaitResult WaitForBytes(int count, const std::function<bool()>& cancelled, int timeoutMs = -1,
                            int pollMs = 0);

    // --- one serial command at a time. A command claims the port for its whole run; a
    // second claim throws VortanError with a message naming the holder.
    bool Busy() const { return !m_owner.isEmpty(); }
    const QString& Owner() const { return m_owner; }
    void Claim(const QString& owner);
    void Release(const QString& owner);
    static QString BusyMessage(const QString& owner);

signals:
    // Characters arrived while the port is open; count is the number waiting.
    void OnRxChar(int count);

private:
    void Check(bool ok, int code);

    const Settings* m_settings = nullptr;
    BackendFactory m_factory;
    std::unique_ptr<PortBackend> m_backend;
    QString m_name = QStringLiteral("COM3");
    BaudRate m_rate = br4800;
    bool m_open = false;
    QString m_owner;
};

// Holds the port for one command; releases it when the command ends however it ends.
class PortClaim {
public:
    PortClaim(SerialPort& port, const QString& owner) : m_port(port), m_owner(owner) {
        m_port.Claim(owner);
    }
    ~PortClaim() { m_port.Release(m_owner); }
    PortClaim(const PortClaim&) = delete;
    PortClaim& operator=(const PortClaim&) = delete;

private:
    SerialPort& m_port;
    QString m_owner;
};

// Closes the port when a command leaves its scope by a failure, so that no path leaves
// the port open.
class PortCloser {
public:
    explicit PortCloser(SerialPort& port) : m_port(port) {}
    ~PortCloser() { m_port.CloseQuietly(); }
    PortCloser(const PortCloser&) = delete;
    PortCloser& operator=(const PortCloser&) = delete;

private:
    SerialPort& m_port;
};
