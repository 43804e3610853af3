// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/eventwait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <poll.h>

#include <algorithm>
#include <optional>

namespace EventWait {

namespace {

Result InEventLoop(const std::function<bool()>& ready, const std::function<bool()>& cancelled,
                   const QDeadlineTimer& end, int pollMs) {
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [&timedOut] { timedOut = true; });
    if (!end.isForever()) deadline.start(int(std::max<qint64>(end.remainingTime(), 0)));
    QTimer poll;
    if (pollMs > 0) poll.start(pollMs);
    for (;;) {
        if (cancelled && cancelled()) return Result::Cancelled;
        if (ready()) return Result::Ready;
        if (timedOut) return Result::TimedOut;
        // Sleeps until the next event; the timers above are events too.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// Empty when the source stopped being one to wait on; the rest of the wait is then made in
// the event loop.
std::optional<Result> OnSource(const std::function<bool()>& ready,
                               const std::function<bool()>& cancelled, const QDeadlineTimer& end,
                               const SourceSleep& source) {
    // Kept from one wait to the next: a dialogue of short waits, one per byte, must still
    // let the event loop run every slice.
    static QElapsedTimer sinceEvents;
    if (!sinceEvents.isValid()) sinceEvents.start();
    for (;;) {
        if (cancelled && cancelled()) return Result::Cancelled;
        if (ready()) return Result::Ready;
        if (end.hasExpired()) return Result::TimedOut;
        qint64 slice = kSliceMs - sinceEvents.elapsed();
        if (slice <= 0) {
            // No sleep here: the events that came meanwhile are handled and the source is
            // looked at again.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            sinceEvents.restart();
            continue;
        }
        if (!end.isForever()) slice = std::min(slice, std::max<qint64>(end.remainingTime(), 1));
        if (source(int(slice)) < 0) return std::nullopt;
    }
}

} // namespace

Result Until(const std::function<bool()>& ready, const std::function<bool()>& cancelled,
             int timeoutMs, int pollMs, const SourceSleep& source) {
    const QDeadlineTimer end = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                             : QDeadlineTimer(timeoutMs, Qt::PreciseTimer);
    if (source)
        if (const std::optional<Result> r = OnSource(ready, cancelled, end, source)) return *r;
    return InEventLoop(ready, cancelled, end, pollMs);
}

Result UntilWritable(int fd, int timeoutMs) {
    const auto writable = [fd] {
        pollfd probe{fd, POLLOUT, 0};
        return ::poll(&probe, 1, 0) != 0; // room, an error or a hang-up: the write tells which
    };
    // Connected to nothing on purpose: its activation alone wakes the event loop once the
    // descriptor has room, and `writable` then says so.
    QSocketNotifier notifier(qintptr(fd), QSocketNotifier::Write);
    return Until(writable, {}, timeoutMs);
}

void For(int ms) {
    // A timer may wake a little early: the pause goes on until the deadline has passed.
    const QDeadlineTimer end(ms, Qt::PreciseTimer);
    while (!end.hasExpired()) {
        const qint64 leftMs = (end.remainingTimeNSecs() + 999'999) / 1'000'000;
        Until([] { return false; }, {}, int(leftMs));
    }
}

} // namespace EventWait
