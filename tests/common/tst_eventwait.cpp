// SPDX-License-Identifier: GPL-3.0-or-later
// The one waiting primitive: what ends a wait, in which order, and that it sleeps rather than
// spins.
#include "common/eventwait.h"
#include "support/verifycmp.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <ctime>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

class TestEventWait : public QObject {
    Q_OBJECT
private slots:
    // The cancel test comes first: a cancelled wait ends as Cancelled even when its condition
    // holds; a condition already true ends it before any time passes.
    void whatEndsAWait_data() {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<int>("result");
        using R = EventWait::Result;
        QTest::newRow("ready") << true << false << int(R::Ready);
        QTest::newRow("cancelled") << false << true << int(R::Cancelled);
        QTest::newRow("both") << true << true << int(R::Cancelled);
        QTest::newRow("neither, time out") << false << false << int(R::TimedOut);
    }
    void whatEndsAWait() {
        QFETCH(bool, ready);
        QFETCH(bool, cancelled);
        QFETCH(int, result);
        QElapsedTimer t;
        t.start();
        const auto got = EventWait::Until([&] { return ready; }, [&] { return cancelled; }, 200);
        QCOMPARE(int(got), result);
        if (result == int(EventWait::Result::TimedOut))
            VERIFY_CMP(t.elapsed(), >=, 200);
        else
            VERIFY_CMP(t.elapsed(), <, 100);
    }

    // An event (here a timer) wakes the wait, which then sees its condition.
    void eventsWakeTheWait() {
        bool flag = false;
        QTimer::singleShot(50, [&] { flag = true; });
        QCOMPARE(EventWait::Until([&] { return flag; }, {}, 5000), EventWait::Result::Ready);
    }

    // A flag that no event announces (a signal handler's) is seen through the poll.
    void pollSeesSilentFlags() {
        std::atomic<bool> flag = false;
        std::thread setter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            flag = true;
        });
        QElapsedTimer t;
        t.start();
        const auto got =
            EventWait::Until([] { return false; }, [&] { return flag.load(); }, 5000, 20);
        setter.join();
        QCOMPARE(got, EventWait::Result::Cancelled);
        VERIFY_CMP(t.elapsed(), <, 1000);
    }

    // A pause is never shorter than asked, and a wait with nothing to do costs no processor.
    void pauseSleeps() {
        QElapsedTimer t;
        t.start();
        const double cpu = CpuSeconds();
        EventWait::For(300);
        VERIFY_CMP(t.elapsed(), >=, 300);
        VERIFY_CMP(CpuSeconds() - cpu, <, 0.1);
    }

    // A wait on a source (here a pipe) wakes when its bytes arrive, still runs the event
    // loop every slice (a timer sets the cancel flag), keeps its time-out, and falls back to
    // the event loop when the source cannot be waited on. It sleeps throughout.
    void sourceWait_data() {
        QTest::addColumn<int>("dataAfterMs");   // -1: nothing is written
        QTest::addColumn<int>("cancelAfterMs"); // -1: no cancel
        QTest::addColumn<bool>("usable");       // the source can be slept on
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        using R = EventWait::Result;
        QTest::newRow("bytes arrive") << 60 << -1 << true << int(R::Ready) << 50 << 1000;
        QTest::newRow("event loop runs between slices")
            << -1 << 60 << true << int(R::Cancelled) << 50 << 1000;
        QTest::newRow("time-out") << -1 << -1 << true << int(R::TimedOut) << 300 << 1500;
        QTest::newRow("unusable source waits in the event loop")
            << -1 << 60 << false << int(R::Cancelled) << 50 << 1000;
    }
    void sourceWait() {
        QFETCH(int, dataAfterMs);
        QFETCH(int, cancelAfterMs);
        QFETCH(bool, usable);
        QFETCH(int, result);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        QByteArray got;
        int sleeps = 0;
        const auto source = [&](int ms) {
            ++sleeps;
            if (!usable) return -1;
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0) return 0;
            char c;
            if (::read(fds[0], &c, 1) == 1) got.append(c);
            return 1;
        };
        std::thread writer([&] {
            if (dataAfterMs < 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(dataAfterMs));
            (void)::write(fds[1], "x", 1);
        });
        bool cancel = false;
        if (cancelAfterMs >= 0) QTimer::singleShot(cancelAfterMs, [&] { cancel = true; });
        QElapsedTimer t;
        t.start();
        const double cpu = CpuSeconds();
        const auto r = EventWait::Until([&] { return !got.isEmpty(); }, [&] { return cancel; }, 300,
                                        0, source);
        const qint64 ms = t.elapsed();
        writer.join();
        ::close(fds[0]);
        ::close(fds[1]);
        QCOMPARE(int(r), result);
        VERIFY_CMP(ms, >=, minMs);
        VERIFY_CMP(ms, <, maxMs);
        VERIFY_CMP(CpuSeconds() - cpu, <, 0.1);
        // A slice at most every EventWait::kSliceMs, never a spin.
        VERIFY_CMP(sleeps, <=, int(ms / EventWait::kSliceMs) + 3);
    }
};

QTEST_GUILESS_MAIN(TestEventWait)
#include "tst_eventwait.moc"
