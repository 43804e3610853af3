#include "sim/ptylink.h"
#include "sim/simboard.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

qint64 NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A sleep's wake-up comes late by tens of microseconds (more on a virtual machine); at
// 9600 baud a byte lasts 1 ms, so the last stretch of a byte's time is waited out on the
// clock. This only happens while a byte is on the emulated wire.
constexpr qint64 kSpinNs = 200000;

// Waits to an absolute moment, so that rounding never adds up over a transfer.
void SleepUntil(qint64 ns) {
    const qint64 wake = ns - kSpinNs;
    if (wake > NowNs()) {
        timespec ts{time_t(wake / 1000000000), long(wake % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        }
    }
    while (NowNs() < ns) {
    }
}

} // namespace

PtyLink::PtyLink(SimBoard* board, bool wireTime, QObject* parent)
    : QObject(parent), m_board(board), m_wireTime(wireTime) {}

PtyLink::~PtyLink() {
    m_board->SetLink(nullptr);
    m_notifier.reset();
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
}

bool PtyLink::Open() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) return false;
    const char* name = ptsname(m_master);
    if (!name) return false;
    m_path = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0) return false;
    // Raw from the start: nothing the board sends may be echoed back or held for a line.
    termios t{};
    tcgetattr(m_slave, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B4800);
    cfsetospeed(&t, B4800);
    tcsetattr(m_slave, TCSANOW, &t);
    // Packet mode: each read on the master starts with a status byte, which tells when the
    // host flushed its receive queue (the pty's only trace of a reset pulse).
    int packet = 1;
    if (ioctl(m_master, TIOCPKT, &packet) != 0) return false;
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PtyLink::OnReadable);
    m_board->SetLink(this);
    m_board->SetRate(CurrentRate());
    return true;
}

int PtyLink::HostRate() const {
    termios t{};
    // On a pty the master reads the settings the host made on the slave.
    if (m_master < 0 || tcgetattr(m_master, &t) != 0) return 0;
    switch (cfgetospeed(&t)) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

int PtyLink::CurrentRate() const {
    const int rate = HostRate();
    return rate != 0 ? rate : 4800;
}

// One byte on an 8N1 line: start bit, 8 data bits, stop bit.
qint64 PtyLink::ByteNs() const {
    return 10 * qint64(1000000000) / CurrentRate();
}

void PtyLink::OnReadable() {
    char packet[257];
    const ssize_t got = ::read(m_master, packet, sizeof packet);
    if (got <= 0) return;
    if (packet[0] != TIOCPKT_DATA) {
        if (packet[0] & TIOCPKT_FLUSHREAD) m_board->HostFlushed();
        return;
    }
    const char* buf = packet + 1;
    const ssize_t n = got - 1;
    const qint64 readAt = NowNs();
    const int rate = CurrentRate();
    if (rate != m_board->Rate()) m_board->SetRate(rate);
    const qint64 byteNs = 10 * qint64(1000000000) / rate;
    for (ssize_t i = 0; i < n; ++i) {
        if (m_wireTime) {
            // The byte has fully arrived one byte time after the host wrote it (or after
            // the byte before it). The board acts at once; what it answers is timed from
            // that arrival, so a reply costs one sleep, not two.
            m_rxFree = qMax(readAt, m_rxFree) + byteNs;
            m_boardNow = m_rxFree;
        }
        m_board->Deliver(quint8(buf[i]));
        m_boardNow = 0;
    }
}

void PtyLink::ToHost(const QByteArray& bytes) {
    if (!m_wireTime) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0) return; // nobody is reading and the pty is full: the bytes are lost
            done += n;
        }
        return;
    }
    const qint64 byteNs = ByteNs();
    for (char c : bytes) {
        const qint64 from = m_boardNow ? m_boardNow : NowNs();
        m_txFree = qMax(from, m_txFree) + byteNs;
        SleepUntil(m_txFree);
        if (::write(m_master, &c, 1) != 1) return;
    }
}
