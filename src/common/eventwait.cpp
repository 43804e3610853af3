#include "common/eventwait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace EventWait {

Result Until(const std::function<bool()>& ready, const std::function<bool()>& cancelled,
             int timeoutMs, int pollMs) {
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [&timedOut] { timedOut = true; });
    if (timeoutMs >= 0) deadline.start(timeoutMs);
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

void For(int ms) {
    // A timer may wake a little early: the pause goes on until the deadline has passed.
    const QDeadlineTimer end(ms, Qt::PreciseTimer);
    while (!end.hasExpired()) {
        const qint64 leftMs = (end.remainingTimeNSecs() + 999'999) / 1'000'000;
        Until([] { return false; }, {}, int(leftMs));
    }
}

} // namespace EventWait
