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
};

QTEST_GUILESS_MAIN(TestEventWait)
#include "tst_eventwait.moc"
