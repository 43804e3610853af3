// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/qtportbackend.h"

#include "common/eventwait.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <cerrno>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// QSerialPort reports its own error kinds; the message wants the system's number. These are
// the errno values QSerialPort folds into each kind.
int ErrnoFor(QSerialPort::SerialPortError e) {
    switch (e) {
    case QSerialPort::DeviceNotFoundError:
        return ENOENT;
    case QSerialPort::PermissionError:
        return EACCES;
    case QSerialPort::OpenError:
        return EBUSY;
    case QSerialPort::UnsupportedOperationError:
        return ENOTTY;
    case QSerialPort::TimeoutError:
        return ETIMEDOUT;
    case QSerialPort::NotOpenError:
        return EBADF;
    case QSerialPort::NoError:
        return 0;
    default:
        return EIO;
    }
}

} // namespace

QtPortBackend::QtPortBackend(QObject* parent, DeviceControl control)
    : PortBackend(parent), m_control(std::move(control)) {
    if (!m_control)
        m_control = [](int fd, unsigned long request, void* arg) {
            return ::ioctl(fd, request, arg);
        };
    connect(&m_port, &QSerialPort::readyRead, this, &PortBackend::ReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &QtPortBackend::OnError);
}

bool QtPortBackend::IsPtyDevice(const QString& device) {
    if (QFileInfo(device).canonicalFilePath().startsWith(QLatin1String("/dev/pts/"))) return true;
    struct stat st {};
    if (stat(QFile::encodeName(device).constData(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned maj = major(st.st_rdev);
    return maj >= 136 && maj <= 143; // Unix98 pty slaves
}

bool QtPortBackend::DeviceStillThere() {
    // A read error can be a wake-up that found nothing to read (the read returned 0 bytes).
    // A device that is really gone has left its file (an unplugged adapter) or reports a
    // hang-up on its descriptor (an adapter mid-removal, a pty whose other end closed).
    if (!QFileInfo::exists(m_port.portName()) &&
        !QFileInfo::exists(QStringLiteral("/dev/") + m_port.portName()))
        return false;
    pollfd probe{int(m_port.handle()), POLLIN, 0};
    if (probe.fd < 0 || ::poll(&probe, 1, 0) < 0) return false;
    return (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

void QtPortBackend::OnError(QSerialPort::SerialPortError error) {
    // A resource failure on an open port means the device is gone (an unplugged adapter
    // answers every read with EIO; so does a pty whose other end closed). A plain read error
    // counts only when a probe of the device agrees.
    if (!m_port.isOpen()) return;
    if (error == QSerialPort::ReadError && DeviceStillThere()) {
        m_port.clearError();
        return;
    }
    if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
        if (m_lost) return;
        m_lost = true;
        m_error = ErrnoFor(error);
        emit Lost();
    }
}

bool QtPortBackend::Fail() {
    m_error = ErrnoFor(m_port.error());
    if (m_error == 0) m_error = EIO;
    return false;
}

bool QtPortBackend::Open(const QString& device) {
    m_lost = false;
    m_error = 0;
    if (device.isEmpty()) {
        m_error = ENOENT;
        return false;
    }
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) return Fail();
    m_pty = IsPtyDevice(device);
    RequestLowLatency();
    return true;
}

void QtPortBackend::RequestLowLatency() {
    // A USB-serial adapter holds a short reply back until its latency timer runs out (16 ms
    // on the common chips), and the boot loader dialogue waits for thousands of one-byte
    // acknowledgements. The usual USB-serial drivers turn the flag into a 1 ms timer. A
    // device that does not know the request (a pty, a driver without it) keeps working as
    // it is, so a refusal is no failure.
    serial_struct info{};
    const int fd = int(m_port.handle());
    if (m_control(fd, TIOCGSERIAL, &info) != 0 || (info.flags & ASYNC_LOW_LATENCY) != 0) return;
    info.flags |= ASYNC_LOW_LATENCY;
    m_control(fd, TIOCSSERIAL, &info);
}

void QtPortBackend::Close() {
    if (m_port.isOpen()) m_port.close();
    m_lost = false;
}

bool QtPortBackend::SetLineFormat(int baud) {
    // The input queue is as small as the board protocols assume: 1024 bytes.
    m_port.setReadBufferSize(1024);
    if (!m_port.setBaudRate(baud) || !m_port.setDataBits(QSerialPort::Data8) ||
        !m_port.setParity(QSerialPort::NoParity) || !m_port.setStopBits(QSerialPort::OneStop) ||
        !m_port.setFlowControl(QSerialPort::NoFlowControl))
        return Fail();
    return true;
}

bool QtPortBackend::SetRate(int baud) {
    return m_port.setBaudRate(baud) || Fail();
}

qint64 QtPortBackend::BytesAvailable() {
    if (m_lost) return -1;
    return m_port.bytesAvailable();
}

qint64 QtPortBackend::Read(char* data, qint64 max) {
    if (m_lost) return -1;
    const qint64 n = m_port.read(data, max);
    if (n < 0) Fail();
    return n;
}

qint64 QtPortBackend::Write(const char* data, qint64 count, int timeoutMs) {
    if (m_lost) return -1;
    // The bytes go straight to the non-blocking descriptor. A full driver queue (EAGAIN) is
    // no failure: the write waits for room in the event loop, where received bytes are still
    // read (the other side may be waiting for us to read before it reads again), for at most
    // the write time-out. The count handed over is returned.
    const int fd = int(m_port.handle());
    const QDeadlineTimer end(timeoutMs < 0 ? -1 : qint64(timeoutMs));
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, data + done, size_t(count - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            m_error = errno;
            return -1;
        }
        if (end.hasExpired()) break;
        const qint64 left = end.isForever() ? -1 : end.remainingTime();
        if (EventWait::UntilWritable(fd, int(left)) == EventWait::Result::TimedOut) break;
        if (m_lost || !m_port.isOpen()) return -1;
    }
    return done;
}

bool QtPortBackend::Purge(bool input, bool output) {
    if (m_lost) return false;
    QSerialPort::Directions d;
    if (input) d |= QSerialPort::Input;
    if (output) d |= QSerialPort::Output;
    return !d || m_port.clear(d) || Fail();
}

int QtPortBackend::WaitForInput(int ms) {
    if (m_lost || !m_port.isOpen()) return -1;
    // A full input queue is emptied by its reader, not by the device: nothing to wait on.
    if (m_port.readBufferSize() > 0 && m_port.bytesAvailable() >= m_port.readBufferSize())
        return -1;
    pollfd fd{int(m_port.handle()), POLLIN, 0};
    const int n = ::poll(&fd, 1, ms);
    if (n < 0) return errno == EINTR ? 0 : -1;
    if (n == 0) return 0;
    // A hang-up or an error is left to the event loop, where the port's own reading reports
    // the device lost.
    if ((fd.revents & POLLIN) == 0) return -1;
    // The bytes are there: QSerialPort reads them into its queue (and says readyRead) at
    // once, without another sleep.
    const qint64 before = m_port.bytesAvailable();
    m_port.waitForReadyRead(0);
    if (m_port.error() == QSerialPort::TimeoutError) m_port.clearError();
    if (m_lost) return -1;
    return m_port.bytesAvailable() > before ? 1 : 0;
}

bool QtPortBackend::SetDtr(bool on) {
    if (m_lost) return false;
    if (m_pty) return true;
    return m_port.setDataTerminalReady(on) || Fail();
}

bool QtPortBackend::SetRts(bool on) {
    if (m_lost) return false;
    if (m_pty) return true;
    return m_port.setRequestToSend(on) || Fail();
}

bool QtPortBackend::SetBreak(bool on) {
    if (m_lost) return false;
    // A pty accepts the break request but the other side never sees it; the simulated
    // board announces itself without it.
    if (m_port.setBreakEnabled(on)) return true;
    return m_pty || Fail();
}
