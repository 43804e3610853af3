// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/ptylink.h"
#include "sim/serialboardmodel.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

qint64 NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A sleep's wake-up comes late by tens of microseconds (more on a virtual machine); at
// 9600 baud a byte lasts 1 ms, so the last stretch before a deadline is waited out on the
// clock. This only happens while a byte is on the emulated wire.
constexpr qint64 kSpinNs = 200000;

// Waits to an absolute moment, so that rounding never adds up over a transfer; answers how
// late it woke.
qint64 SleepUntil(qint64 ns) {
    const qint64 wake = ns - kSpinNs;
    if (wake > NowNs()) {
        timespec ts{time_t(wake / 1000000000), long(wake % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        }
    }
    qint64 now = NowNs();
    while (now < ns)
        now = NowNs();
    return now - ns;
}

// One byte on an 8N1 line (start bit, 8 data bits, stop bit), and when the far end's
// receiver reports it: the middle of the stop bit.
qint64 ByteNs(int rate) {
    return 10 * qint64(1000000000) / rate;
}
qint64 ReportNs(int rate) {
    return 95 * qint64(100000000) / rate;
}

} // namespace

void PtyLink::Lateness::Add(qint64 ns) {
    ++count;
    sumNs += ns;
    maxNs = qMax(maxNs, ns);
}

QString PtyLink::Lateness::Text() const {
    return QStringLiteral("%1 bytes, médio %2 us, máximo %3 us")
        .arg(count)
        .arg(count ? sumNs / count / 1000 : 0)
        .arg(maxNs / 1000);
}

PtyLink::PtyLink(SerialBoardModel* board, bool wireTime, QObject* parent)
    : QObject(parent), m_board(board), m_wireTime(wireTime) {}

PtyLink::~PtyLink() {
    m_board->SetLink(nullptr);
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_stopPipe[1] >= 0) (void)::write(m_stopPipe[1], "x", 1);
    if (m_receiver.joinable()) m_receiver.join();
    if (m_sender.joinable()) m_sender.join();
    for (int fd : m_stopPipe)
        if (fd >= 0) ::close(fd);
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
    // Non-blocking: it is only read to drop what the host has not read yet.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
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
    m_board->SetLink(this);
    m_board->SetRate(CurrentRate());
    if (m_wireTime) {
        if (::pipe2(m_stopPipe, O_CLOEXEC) != 0) return false;
        m_receiver = std::thread([this] { ReceiveLoop(); });
        m_sender = std::thread([this] { SendLoop(); });
    } else {
        m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &PtyLink::OnReadable);
    }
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

QString PtyLink::TakeLateness() {
    if (!m_wireTime) return {};
    std::lock_guard lock(m_mutex);
    const QString text = QStringLiteral("atraso do simulador: recebidos %1; enviados %2")
                             .arg(m_rxLate.Text(), m_txLate.Text());
    m_rxLate = {};
    m_txLate = {};
    return text;
}

bool PtyLink::OnReadable() {
    char packet[257];
    const ssize_t got = ::read(m_master, packet, sizeof packet);
    if (got <= 0) return false;
    if (packet[0] != TIOCPKT_DATA) {
        if (!(packet[0] & TIOCPKT_FLUSHREAD)) return false;
        HostFlushed();
        return true;
    }
    const char* buf = packet + 1;
    const ssize_t n = got - 1;
    const int rate = CurrentRate();
    for (ssize_t i = 0; i < n; ++i)
        Arrived(quint8(buf[i]), 0, rate);
    return false;
}

void PtyLink::HostFlushed() {
    // A host opens the port at its rate and then flushes, and the board may take the flush
    // for a reset and start talking at once: it must hear the new rate first.
    const int rate = HostRate();
    if (rate != 0 && rate != m_board->Rate()) m_board->SetRate(rate);
    DropOutput();
    m_board->HostFlushed();
}

void PtyLink::DropOutput() {
    // What the board sent before it learned of the flush belongs to the host's flushed queue,
    // though some of it may still be waiting here or in the pty: none of it reaches the host
    // now. What the board says from here on answers what comes after the flush.
    std::lock_guard lock(m_mutex);
    m_outbox.clear();
    ++m_flushes;
    // Read away on the slave rather than flushed: a flush from this side would reach the
    // master as one more flush of the host's.
    char discard[256];
    while (m_slave >= 0 && ::read(m_slave, discard, sizeof discard) > 0) {
    }
}

bool PtyLink::FlushPending() const {
    // In packet mode a status change waiting on the master is signalled as priority data.
    pollfd fd{m_master, POLLPRI, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLPRI);
}

void PtyLink::Arrived(quint8 byte, qint64 atNs, int rate) {
    if (atNs) {
        // Late when the board gets the byte only after the far end would have reported it.
        std::lock_guard lock(m_mutex);
        m_rxLate.Add(qMax<qint64>(NowNs() - atNs, 0));
    }
    if (rate != m_board->Rate()) m_board->SetRate(rate);
    m_boardNow = atNs;
    m_board->Deliver(byte);
    m_boardNow = 0;
}

void PtyLink::ReceiveLoop() {
    prctl(PR_SET_TIMERSLACK, 1);
    qint64 lineFree = 0; // when the line from the host is next free
    for (;;) {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
        char packet[257];
        const ssize_t got = ::read(m_master, packet, sizeof packet);
        // The arrival is when the bytes could first be read: this thread waits on nothing
        // but the pty, so it wakes with them.
        const qint64 arrival = NowNs();
        if (got <= 0) continue;
        if (packet[0] != TIOCPKT_DATA) {
            if (packet[0] & TIOCPKT_FLUSHREAD) {
                // Bytes waiting to go out stop now; the board hears of the flush on its own
                // thread, where it drops what it said meanwhile too.
                DropOutput();
                QMetaObject::invokeMethod(this, &PtyLink::HostFlushed, Qt::QueuedConnection);
            }
            continue;
        }
        const char* buf = packet + 1;
        const ssize_t n = got - 1;
        const int rate = CurrentRate();
        for (ssize_t i = 0; i < n; ++i) {
            const qint64 start = qMax(arrival, lineFree);
            lineFree = start + ByteNs(rate);
            const qint64 report = start + ReportNs(rate);
            const quint8 byte = quint8(buf[i]);
            // The board runs on the main thread. It is handed the byte at once, so that the
            // thread hops cost nothing as long as they take less than the byte's time; what
            // it answers is timed from `report`, so the host still sees the answer no
            // earlier than a real line allows.
            QMetaObject::invokeMethod(
                this, [this, byte, report, rate] { Arrived(byte, report, rate); },
                Qt::QueuedConnection);
        }
    }
}

void PtyLink::SendLoop() {
    prctl(PR_SET_TIMERSLACK, 1);
    qint64 lineFree = 0; // when the line to the host is next free
    for (;;) {
        Outgoing out;
        quint64 flushes = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_outbox.empty(); });
            if (m_stop) return;
            out = std::move(m_outbox.front());
            m_outbox.pop_front();
            flushes = m_flushes;
        }
        for (char c : out.bytes) {
            const int rate = CurrentRate();
            const qint64 start = qMax(out.fromNs, lineFree);
            const qint64 report = start + ReportNs(rate);
            const qint64 late = SleepUntil(report);
            std::lock_guard lock(m_mutex);
            // A flush came while this waited: the rest was sent before it.
            if (m_stop || m_flushes != flushes) break;
            if (::write(m_master, &c, 1) != 1) break; // nobody reads and the pty is full
            // A late write is made up against the next byte, but the line never carries
            // two bytes at once: the next starts no earlier than this one really did.
            lineFree = qMax(start + ByteNs(rate), report + late - ReportNs(rate));
            m_txLate.Add(late);
        }
    }
}

void PtyLink::ToHost(const QByteArray& bytes) {
    if (!m_wireTime) {
        // A flush the board has not heard of yet: these bytes come from before it.
        if (FlushPending() && OnReadable()) return;
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0) return; // nobody is reading and the pty is full: the bytes are lost
            done += n;
        }
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_outbox.push_back({bytes, m_boardNow ? m_boardNow : NowNs()});
    }
    m_wake.notify_one();
}
