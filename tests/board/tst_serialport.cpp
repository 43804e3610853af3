// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/qtportbackend.h"
#include "board/serialerror.h"
#include "board/serialport.h"
#include "common/inifile.h"
#include "common/settings.h"
#include "sim/simbackend.h"
#include "support/verifycmp.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// The serial driver flags the low-latency test looks at.
constexpr int kSkipTest = ASYNC_SKIP_TEST;
// The flag a set request must add; the first data row ORs it with kSkipTest to check that flags
// already set are carried along, so kSkipTest before gives kSkipTest | kLowLatency after.
constexpr int kLowLatency = ASYNC_LOW_LATENCY;

// Answers every byte with the byte plus one, and records the line changes it sees.
class EchoBoard : public SerialBoardModel {
public:
    // Each line change as two digits, DTR then RTS: "11" is both raised, "00" both dropped; init
    // clears it so each test sees only its own changes.
    QList<QString> Lines;
    // The quint8 cast makes 0xFF wrap to 0x00; the test that writes 0x41 expects 0x42 back.
    void Receive(quint8 b) override { Send(quint8(b + 1)); }
    // Passes the change to the base class before recording it, so the model's own handling of the
    // lines still happens.
    void SetLines(bool dtr, bool rts) override {
        SerialBoardModel::SetLines(dtr, rts);
        Lines << QStringLiteral("%1%2").arg(dtr).arg(rts);
    }
    // Pushes bytes toward the port unasked, for tests that need input other than an echo.
    void Say(const QByteArray& bytes) { Send(bytes); }
};

// A pseudo-terminal whose slave the port opens by name; the test reads and writes the
// master side without blocking.
struct Pty {
    // -1 until openpty succeeds; the destructor closes only a descriptor that is not negative.
    int master = -1;
    // Left empty when openpty fails, which the tests check before using the pty.
    QString name;
    Pty() {
        int slave = -1;
        char path[128] = {};
        // On failure the constructor returns early, leaving master at -1 and name empty.
        if (openpty(&master, &slave, path, nullptr, nullptr) != 0) return;
        ::close(slave);
        // Non-blocking, so a read on the master with nothing waiting returns at once and
        // QTRY_VERIFY can poll instead of hanging.
        fcntl(master, F_SETFL, O_NONBLOCK);
        name = QString::fromLatin1(path);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
    }
    // Copying is barred so only one object ever closes the master descriptor.
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
};

} // namespace

// Each test builds its own SerialPort; the echo board and the open counter are shared by all tests
// and reset by init.
class TestSerialPort : public QObject {
    Q_OBJECT

    EchoBoard m_board;
    // Set by the factory to the backend it just made; the backend itself leaves in the returned
    // unique_ptr, so this pointer does not own it.
    SimBackend* m_backend = nullptr;
    // Counts backends the factory made, so a test can tell whether a call actually opened a
    // device: 0 after a rate stored while closed, 1 after two opens in a row.
    int m_opens = 0;

    // Routes the port to the echo board; it must be called before the port opens, since the
    // factory is what an open uses to make its backend.
    void UseBoard(SerialPort& port) {
        port.SetBackendFactory([this] {
            auto b = std::make_unique<SimBackend>(&m_board);
            m_backend = b.get();
            ++m_opens;
            return b;
        });
    }

private slots:
    // Qt Test runs this before every test function.
    void init() {
        m_board.Lines.clear();
        m_opens = 0;
    }

    // COM names are upper-cased and kept only for 1 to 16; anything else falls back to COM1, so
    // COM0, COM17 and LPT1 all give COM1, while a bare 7 gains the prefix.
    void normalise_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower case") << "com2"
                                    << "COM2";
        QTest::newRow("zero") << "COM0"
                              << "COM1";
        QTest::newRow("other device") << "LPT1"
                                      << "COM1";
        QTest::newRow("above 16") << "COM17"
                                  << "COM1";
        QTest::newRow("16") << "COM16"
                            << "COM16";
        QTest::newRow("bare number") << "7"
                                     << "COM7";
        QTest::newRow("not a number") << "COMx"
                                      << "COM1";
    }
    void normalise() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        SerialPort port;
        port.SetPortName(name);
        QCOMPARE(port.PortName(), expected);
    }

    // A device path is kept as given, both as the port name and as the path the port opens.
    void devicePathKept() {
        SerialPort port;
        port.SetPortName(QStringLiteral("/dev/pts/9"));
        QCOMPARE(port.PortName(), QStringLiteral("/dev/pts/9"));
        QCOMPARE(port.DevicePath(), QStringLiteral("/dev/pts/9"));
    }

    // An entry in the Portas section maps a COM name to a device path, and the mapped name is also
    // listed among the ports.
    void mappedBySettings() {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("VT.INI")));
        ini.WriteString(QStringLiteral("Portas"), QStringLiteral("COM2"),
                        QStringLiteral("/dev/ttyXYZ"));
        Settings settings(ini.Path());
        SerialPort port;
        port.SetPortMap(&settings);
        port.SetPortName(QStringLiteral("COM2"));
        QCOMPARE(port.DevicePath(), QStringLiteral("/dev/ttyXYZ"));
        QVERIFY(port.ListPorts().contains(QStringLiteral("COM2")));
    }

    // The code picks a fixed message and the system number is appended in parentheses; with sys at
    // -1 the text has no number, as the "no number" row shows.
    void errorTexts_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("sys");
        QTest::addColumn<QString>("text");
        QTest::newRow("open") << 1 << 13 << "Unable to open com port (win error code: 13)";
        QTest::newRow("no number") << 4 << -1 << "Invalid Async parameter";
        QTest::newRow("enum") << 15 << 2 << "EnumPorts function failed (win error code: 2)";
        QTest::newRow("escape") << 12 << 5
                                << "EscapeCommFunction function failed (win error code: 5)";
    }
    void errorTexts() {
        QFETCH(int, code);
        QFETCH(int, sys);
        QFETCH(QString, text);
        QCOMPARE(SerialPortError(code, sys).Text(), text);
    }

    // The second SetBackendFactory replaces the one UseBoard set, so the backend this open makes
    // fails with EACCES; the error keeps code 1, carries that errno in its text, and the port
    // stays closed.
    void openFailureCarriesSystemNumber() {
        SerialPort port;
        UseBoard(port);
        port.SetBackendFactory([this] {
            auto b = std::make_unique<SimBackend>(&m_board);
            b->FailNextOpen(EACCES);
            return b;
        });
        try {
            port.SetPortOpen(true);
            QFAIL("open should fail");
        } catch (const SerialPortError& e) {
            QCOMPARE(e.Code(), 1);
            QCOMPARE(e.Text(),
                     QStringLiteral("Unable to open com port (win error code: %1)").arg(EACCES));
        }
        QVERIFY(!port.IsOpen());
    }

    // Opening raises DTR and RTS ("11"); the second open of an already open port makes no backend,
    // so m_opens stays 1.
    void openRaisesLinesAndTransfers() {
        SerialPort port;
        UseBoard(port);
        port.SetPortOpen(true);
        port.SetPortOpen(true); // already open: nothing happens
        QCOMPARE(m_opens, 1);
        QCOMPARE(m_board.Lines.last(), QStringLiteral("11"));
        port.WriteByte(0x41);
        quint8 b = 0;
        QVERIFY(port.ReadByte(b));
        QCOMPARE(b, quint8(0x42));
        port.SetDtrLine(false);
        port.SetRtsLine(false);
        QCOMPARE(m_board.Lines.last(), QStringLiteral("00"));
        port.SetPortOpen(false);
        QVERIFY(!port.IsOpen());
    }

    // With nothing sent, a one-byte read returns 0 after waiting between about 1.05 and 2 seconds,
    // and the buffer keeps its old contents.
    void readTimesOutKeepingBuffer() {
        SerialPort port;
        UseBoard(port);
        port.SetPortOpen(true);
        char buf[2] = {'x', 'y'};
        QElapsedTimer t;
        t.start();
        QCOMPARE(port.ReadBytes(buf, 1), 0);
        QVERIFY2(t.elapsed() >= 1050 && t.elapsed() < 2000,
                 qPrintable(QString::number(t.elapsed())));
        QCOMPARE(buf[0], 'x');
    }

    // ReadBytes waits until all 3 bytes are in: one is there at once and two come 50 ms later from
    // a timer, which can only fire if the wait lets the event loop run.
    void readWaitsForTheRest() {
        SerialPort port;
        UseBoard(port);
        port.SetPortOpen(true);
        m_board.Say("a");
        QTimer::singleShot(50, [this] { m_board.Say("bc"); });
        char buf[3] = {};
        QCOMPARE(port.ReadBytes(buf, 3), 3);
        QCOMPARE(QByteArray(buf, 3), QByteArray("abc"));
    }

    // A rate chosen while closed is only stored, with no backend made, and reaches the board at
    // open; while open, a new rate reaches the board at once.
    void rateSelection() {
        SerialPort port;
        UseBoard(port);
        port.SelectBaudRate(br9600); // closed: only stored
        QCOMPARE(m_opens, 0);
        port.SetPortOpen(true);
        QCOMPARE(m_board.Rate(), 9600);
        port.SelectBaudRate(br2400);
        QCOMPARE(m_board.Rate(), 2400);
        QCOMPARE(port.Rate(), br2400);
    }

    // Renaming an open port reopens it under the new name, so a second backend is made and the
    // port is still open afterwards.
    void renameReopens() {
        SerialPort port;
        UseBoard(port);
        port.SetPortName(QStringLiteral("COM1"));
        port.SetPortOpen(true);
        port.SetPortName(QStringLiteral("COM3"));
        QVERIFY(port.IsOpen());
        QCOMPARE(m_opens, 2);
        QCOMPARE(port.PortName(), QStringLiteral("COM3"));
    }

    // WaitForBytes returns Cancelled once the callback returns true, and Closed when a timer
    // closes the port during the wait; a null callback is accepted.
    void waitEndsOnCancelAndClose() {
        SerialPort port;
        UseBoard(port);
        port.SetPortOpen(true);
        bool cancel = false;
        QTimer::singleShot(30, [&] { cancel = true; });
        QCOMPARE(port.WaitForBytes(2, [&] { return cancel; }), SerialPort::WaitResult::Cancelled);
        QTimer::singleShot(30, [&] { port.SetPortOpen(false); });
        QCOMPARE(port.WaitForBytes(2, nullptr), SerialPort::WaitResult::Closed);
    }

    // A device lost during a wait ends it with a thrown SerialPortError carrying EIO; CloseQuietly
    // then closes the port without throwing.
    void unplugEndsWaitWithPortError() {
        SerialPort port;
        UseBoard(port);
        port.SetPortOpen(true);
        QTimer::singleShot(30, [this] { m_backend->Unplug(); });
        try {
            port.WaitForBytes(1, nullptr);
            QFAIL("a lost device must end the wait");
        } catch (const SerialPortError& e) {
            QCOMPARE(
                e.Text(),
                QStringLiteral("ClearCommError function failed (win error code: %1)").arg(EIO));
        }
        port.CloseQuietly();
        QVERIFY(!port.IsOpen());
    }

    // OnRxChar carries the number of bytes that came in together: one Say of three bytes gives a
    // single signal with 3.
    void rxCharOnlyWhileOpen() {
        SerialPort port;
        UseBoard(port);
        QList<int> counts;
        connect(&port, &SerialPort::OnRxChar, this, [&](int n) { counts << n; });
        port.SetPortOpen(true);
        m_board.Say("xyz");
        QTRY_COMPARE(counts, QList<int>{3});
    }

    // A PortClaim holds the port for a named command while it lives; a second claim throws a
    // VortanError naming the holder, and the first stays owner until its scope ends.
    void oneCommandAtATime() {
        SerialPort port;
        {
            PortClaim claim(port, QStringLiteral("Download"));
            try {
                PortClaim second(port, QStringLiteral("Debug"));
                QFAIL("a second command must be refused");
            } catch (const VortanError& e) {
                QVERIFY(e.Text().contains(QStringLiteral("Download")));
                QVERIFY(e.Text().startsWith(QStringLiteral("A porta serial está em uso")));
            }
            QCOMPARE(port.Owner(), QStringLiteral("Download"));
        }
        QVERIFY(!port.Busy());
    }

    // A real pseudo-terminal through QSerialPort: bytes both ways, modem lines skipped,
    // and a second opener refused with code 1.
    void pseudoTerminal() {
        Pty pty;
        QVERIFY(!pty.name.isEmpty());
        const int master = pty.master;
        SerialPort port;
        port.SetPortName(pty.name);
        port.SetPortOpen(true);
        // On the pty none of these line and break calls may throw; a throw here would fail the
        // test.
        port.SetDtrLine(false);
        port.SetRtsLine(false);
        port.SetBreakState(true);
        port.SetBreakState(false);
        port.WriteByte(0x55);
        char got = 0;
        bool arrived = false;
        // The master is non-blocking, so read returns at once and QTRY_VERIFY retries; arrived
        // keeps a byte already read from being read over on a later try.
        QTRY_VERIFY(arrived || (arrived = ::read(master, &got, 1) == 1));
        QCOMPARE(quint8(got), quint8(0x55));
        QCOMPARE(::write(master, "\xF0", 1), ssize_t(1));
        quint8 b = 0;
        QVERIFY(port.ReadByte(b));
        QCOMPARE(b, quint8(0xF0));

        // The pty is still held open by port, so this second opener is refused with code 1.
        SerialPort other;
        other.SetPortName(pty.name);
        try {
            other.SetPortOpen(true);
            QFAIL("the device is held");
        } catch (const SerialPortError& e) {
            QCOMPARE(e.Code(), 1);
            QVERIFY(
                e.Text().startsWith(QStringLiteral("Unable to open com port (win error code: ")));
        }
        port.SetPortOpen(false);
    }

    // More than a pseudo-terminal holds, in one write, while the other side reads as bytes
    // come: the write waits for room in the event loop (where the reader runs) and hands
    // everything over instead of failing on the full queue.
    void fullPortWaitsForRoom() {
        Pty pty;
        QVERIFY(!pty.name.isEmpty());
        const int master = pty.master;
        QByteArray arrived;
        // The notifier drains the master whenever it is readable, but only while the event loop
        // runs, so WriteBytes must turn the loop while it waits for room or the queue never
        // empties.
        QSocketNotifier reader(master, QSocketNotifier::Read);
        connect(&reader, &QSocketNotifier::activated, this, [&] {
            char buf[512];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) arrived.append(buf, n);
        });
        SerialPort port;
        port.SetPortName(pty.name);
        port.SetPortOpen(true);
        QByteArray sent;
        // 20000 bytes cycling a to z, so any lost or reordered byte shows in the final compare.
        for (int i = 0; i < 20000; ++i)
            sent.append(char('a' + i % 26));
        // The whole count must come back from the one call, not a partial write.
        QCOMPARE(port.WriteBytes(sent.constData(), int(sent.size())), int(sent.size()));
        QTRY_COMPARE(arrived.size(), sent.size());
        QCOMPARE(arrived, sent);
        port.SetPortOpen(false);
    }

    // Opening a device asks its driver for low latency and keeps the driver's other flags.
    // A driver that refuses, and a pty behind the real driver call, open all the same.
    void lowLatencyOnOpen_data() {
        QTest::addColumn<bool>("real");       // the real driver call on the pty
        QTest::addColumn<int>("flagsBefore"); // -1: the driver refuses to report them
        QTest::addColumn<bool>("setRefused");
        QTest::addColumn<QList<int>>("flagsSet"); // what each set request carried
        // The driver reports kSkipTest, so the one set request carries it along with kLowLatency.
        QTest::newRow("USB adapter")
            << false << kSkipTest << false << QList<int>{kSkipTest | kLowLatency};
        // Low latency is already set, so no set request is made.
        QTest::newRow("already low latency") << false << kLowLatency << false << QList<int>{};
        // The set fails with EPERM, and the port must still open.
        QTest::newRow("driver refuses the change") << false << 0 << true << QList<int>{kLowLatency};
        // The get fails with ENOTTY, so no set is attempted.
        QTest::newRow("driver without serial settings") << false << -1 << false << QList<int>{};
        // The real ioctl on a pty fails the get, so again no set is made.
        QTest::newRow("pty, real driver call") << true << 0 << false << QList<int>{};
    }
    void lowLatencyOnOpen() {
        QFETCH(bool, real);
        QFETCH(int, flagsBefore);
        QFETCH(bool, setRefused);
        QFETCH(QList<int>, flagsSet);
        int master = -1, slave = -1;
        char name[128] = {};
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        ::close(slave);
        fcntl(master, F_SETFL, O_NONBLOCK);
        QList<int> gets; // 0 or the errno of each request for the flags
        QList<int> sets;
        // Answers the backend's driver requests: in rows that are not real it serves the get with
        // flagsBefore or fails it, and fails a set only when setRefused; every get and set is
        // recorded.
        const auto device = [&](int fd, unsigned long request, void* arg) {
            auto* info = static_cast<serial_struct*>(arg);
            int result = 0;
            if (real) {
                result = ::ioctl(fd, request, arg);
            } else if (request == TIOCGSERIAL && flagsBefore >= 0) {
                info->flags = flagsBefore;
            } else if (request == TIOCGSERIAL || (request == TIOCSSERIAL && setRefused)) {
                errno = request == TIOCGSERIAL ? ENOTTY : EPERM;
                result = -1;
            }
            // Records 0 or the errno, so a row can tell a refused get from a served one.
            if (request == TIOCGSERIAL) gets << (result == 0 ? 0 : errno);
            // The flags are read from the argument whatever the result, so refused sets are
            // recorded too.
            if (request == TIOCSSERIAL) sets << info->flags;
            return result;
        };
        SerialPort port;
        // QtPortBackend is given this function as its driver call, so the open's requests land in
        // gets and sets.
        port.SetBackendFactory([&] { return std::make_unique<QtPortBackend>(nullptr, device); });
        port.SetPortName(QString::fromLatin1(name));
        port.SetPortOpen(true);
        QVERIFY(port.IsOpen());
        // Exactly one get per open, in every row.
        QCOMPARE(gets.size(), 1);
        if (real || flagsBefore < 0) VERIFY_CMP(gets[0], !=, 0);
        QCOMPARE(sets, flagsSet);
        // Bytes must still pass, whatever came of the flag requests.
        port.WriteByte(0x55);
        char got = 0;
        bool arrived = false;
        QTRY_VERIFY(arrived || (arrived = ::read(master, &got, 1) == 1));
        QCOMPARE(quint8(got), quint8(0x55));
        port.SetPortOpen(false);
        ::close(master);
    }
};

QTEST_MAIN(TestSerialPort)
#include "tst_serialport.moc"
