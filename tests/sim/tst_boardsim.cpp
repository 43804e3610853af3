// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/verifycmp.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// vortan-board-sim on a pseudo-terminal, driven by vortan-cli as a user would.
class TestBoardSim : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Simulators started by the current test function; cleanup() kills and deletes each one after
    // every test, so each test begins with an empty list and m_sims.first() is that test's own
    // simulator.
    QList<QProcess*> m_sims;

    // Starts the simulator; returns the device path it prints first.
    QString StartSim(const QStringList& options) {
        // The QProcess has this object as its parent and is also listed in m_sims, which is where
        // cleanup() finds it to kill and delete it.
        auto* sim = new QProcess(this);
        m_sims << sim;
        sim->start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-board-sim"),
                   QStringList{QStringLiteral("vt1")} + options);
        // A simulator that fails to start yields an empty path, so download's "/dev/" check fails
        // and the other tests pass an empty port to the CLI.
        if (!sim->waitForStarted(5000)) return {};
        // Waits at most 50 × 100 ms, about five seconds, for a complete first line; if none
        // arrives, readLine() gives an empty path.
        for (int i = 0; i < 50 && !sim->canReadLine(); ++i)
            sim->waitForReadyRead(100);
        return QString::fromLocal8Bit(sim->readLine()).trimmed();
    }

    // The defaults (code -1, empty output) are what Cli returns when the CLI never starts, so no
    // test's expected exit code can match them.
    struct Result {
        int code = -1;
        QByteArray out; // as it comes through the pipe
        QString err;
    };
    // Runs vortan-cli to completion against the temporary directory, optionally sending SIGINT,
    // and returns its exit code, its raw stdout bytes and its stderr decoded as UTF-8.
    Result Cli(const QStringList& args, bool interrupt = false) {
        QProcess cli;
        cli.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"),
                  QStringList{QStringLiteral("--dir"), m_dir.path()} + args);
        if (!cli.waitForStarted(5000)) return {};
        if (interrupt && cli.processId() > 0) {
            // Ctrl-C once the build's report is out: the board search is then under way.
            (void)QTest::qWaitFor(
                [&] { return cli.bytesAvailable() > 0 || cli.state() != QProcess::Running; },
                10000);
            // Only a running process: a pid of 0 would signal the whole process group.
            if (cli.state() == QProcess::Running && cli.processId() > 0)
                ::kill(pid_t(cli.processId()), SIGINT);
        }
        // The outputs are read only after this wait, which allows up to 20 seconds, so each field
        // holds everything the CLI wrote.
        cli.waitForFinished(20000);
        return {cli.exitCode(), cli.readAllStandardOutput(),
                QString::fromUtf8(cli.readAllStandardError())};
    }
    QString Source() const { return m_dir.filePath(QStringLiteral("prog.bas")); }
    // An unreadable or missing file gives empty bytes, so download's comparison then passes only
    // if the saved file is empty too.
    QByteArray Obj() const {
        QFile f(m_dir.filePath(QStringLiteral("code.obj")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    // Puts the vt1.exe test double in the temporary directory with owner read and execute
    // permission only, then writes the one-line program with CRLF endings that every download test
    // builds.
    void initTestCase() {
        QFile::copy(QStringLiteral(VORTAN_TEST_DOUBLES "/vt1.exe"),
                    m_dir.filePath(QStringLiteral("vt1.exe")));
        QFile(m_dir.filePath(QStringLiteral("vt1.exe")))
            .setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        QFile src(Source());
        QVERIFY(src.open(QIODevice::WriteOnly));
        src.write("'obj 1C\r\nlet b0 = 1\r\n");
    }
    // Runs after each test function; each simulator is killed and waited on for up to two seconds
    // before deletion, so no QProcess is destroyed while its child still runs.
    void cleanup() {
        for (QProcess* p : m_sims) {
            p->kill();
            p->waitForFinished(2000);
            delete p;
        }
        m_sims.clear();
    }

    // Each row gives the simulator's --version value and the exact stdout bytes the CLI must print
    // for it.
    void download_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("status");
        // UTF-8 through a pipe, not the terminal-only encoding of old.
        QTest::newRow("2.1") << "21" << QByteArray("Firmware vers\xc3\xa3o 2.1\n");
        QTest::newRow("2.2 at 9600") << "22" << QByteArray("Firmware vers\xc3\xa3o 2.2\n");
    }
    void download() {
        QFETCH(QString, version);
        QFETCH(QByteArray, status);
        // Removing any earlier file means the QTRY_VERIFY below can only pass on a file this row's
        // simulator saved.
        const QString saved = m_dir.filePath(QStringLiteral("saved.bin"));
        QFile::remove(saved);
        const QString dev =
            StartSim({QStringLiteral("--version"), version, QStringLiteral("--save"), saved});
        QVERIFY(dev.startsWith(QLatin1String("/dev/")));
        const Result r = Cli({QStringLiteral("download"), QStringLiteral("--board"),
                              QStringLiteral("1"), QStringLiteral("--port"), dev, Source()});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, status);
        // Progress and search messages go to stderr, which leaves stdout holding only the status
        // line compared above.
        QVERIFY(r.err.contains(QStringLiteral("Procurando VT, ESC cancela")));
        QVERIFY(r.err.contains(QStringLiteral("100%")));
        // Polls, for the QTRY default of five seconds, because the simulator may finish writing
        // after the CLI has exited.
        QTRY_VERIFY(QFile::exists(saved));
        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), Obj());
    }

    void echoError() {
        // The simulator corrupts the echo at position 255; the CLI must exit with code 3 and name
        // that position.
        const QString dev = StartSim({QStringLiteral("--corrupt-echo"), QStringLiteral("255")});
        const Result r = Cli({QStringLiteral("download"), QStringLiteral("--board"),
                              QStringLiteral("LT"), QStringLiteral("--port"), dev, Source()});
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(QString::fromUtf8("Erro na posição 255")), qPrintable(r.err));
    }

    void interruptedSearch() {
        // A silent simulator keeps the board search running, so the SIGINT from Cli arrives during
        // it and the CLI must exit with code 4.
        const QString dev = StartSim({QStringLiteral("--silent")});
        const Result r = Cli({QStringLiteral("download"), QStringLiteral("--board"),
                              QStringLiteral("1"), QStringLiteral("--port"), dev, Source()},
                             true);
        QCOMPARE(r.code, 4);
    }

    // The board goes away (an unplugged adapter): the command ends with the port error.
    void boardDisappears() {
        const QString dev = StartSim({QStringLiteral("--silent")});
        // The timer fires only while the event loop runs, which QTRY_COMPARE_WITH_TIMEOUT below
        // provides, about 500 ms after the simulator started.
        QTimer::singleShot(500, [this] { m_sims.first()->kill(); });
        QProcess cli;
        cli.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"),
                  {QStringLiteral("--dir"), m_dir.path(), QStringLiteral("download"),
                   QStringLiteral("--board"), QStringLiteral("1"), QStringLiteral("--port"), dev,
                   Source()});
        // Polling processes events, so both the kill timer and the QProcess state change are
        // delivered within the 10-second limit.
        QTRY_COMPARE_WITH_TIMEOUT(cli.state(), QProcess::NotRunning, 10000);
        QCOMPARE(cli.exitCode(), 3);
        QVERIFY(QString::fromUtf8(cli.readAllStandardError())
                    .contains(QStringLiteral("(win error code: ")));
    }

    void debugPackets() {
        const QString dev =
            StartSim({QStringLiteral("--debug"), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14"),
                      QStringLiteral("--debug-interval"), QStringLiteral("50")});
        Result r = Cli({QStringLiteral("debug"), QStringLiteral("--port"), dev,
                        QStringLiteral("--count"), QStringLiteral("2")});
        QCOMPARE(r.code, 0);
        QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 30);
        QCOMPARE(lines[0], QStringLiteral(" b0 =001 $01 %00000001"));
        QCOMPARE(lines[14], QStringLiteral("Debug (1)"));
        QCOMPARE(lines[29], QStringLiteral("Debug (2)"));

        r = Cli({QStringLiteral("debug"), QStringLiteral("--port"), dev, QStringLiteral("--word"),
                 QStringLiteral("--count"), QStringLiteral("1")});
        lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Word mode joins bytes low first: b0 = 1 and b1 = 2 give 1 + 2 × 256 = 513, or $0201,
        // with the binary form on the next line.
        QCOMPARE(lines.value(0), QStringLiteral(" w0 = 00513 $0201 "));
        QCOMPARE(lines.value(1), QStringLiteral(" w0 =%0000001000000001"));
    }

    // --csv prints the debug window's CSV: the header, then one row per packet, the time from
    // the first packet in milliseconds.
    void debugCsv() {
        const QString dev = StartSim({QStringLiteral("--debug"),
                                      QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,255"),
                                      QStringLiteral("--debug-interval"), QStringLiteral("50"),
                                      QStringLiteral("--debug-step"), QStringLiteral("1")});
        for (bool word : {false, true}) {
            QStringList args{
                QStringLiteral("debug"), QStringLiteral("--port"),  dev,
                QStringLiteral("--csv"), QStringLiteral("--count"), QStringLiteral("3")};
            if (word) args << QStringLiteral("--word");
            const Result r = Cli(args);
            QCOMPARE(r.code, 0);
            const QStringList lines =
                QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 4);
            QCOMPARE(lines[0], word ? QStringLiteral("tempo_ms,w0,w1,w2,w3,w4,w5,w6")
                                    : QStringLiteral("tempo_ms,b0,b1,b2,b3,b4,b5,b6,b7,b8,b9,"
                                                     "b10,b11,b12,b13"));
            QList<qint64> times;
            QList<int> b0;
            for (const QString& row : lines.mid(1)) {
                const QStringList cells = row.split(QLatin1Char(','));
                QCOMPARE(cells.size(), word ? 8 : 15);
                times << cells[0].toLongLong();
                // b0 rises by one a packet; w6 = 13 + 256 x 255.
                b0 << (word ? cells[1].toInt() % 256 : cells[1].toInt());
                QCOMPARE(cells.last(), word ? QStringLiteral("65293") : QStringLiteral("255"));
            }
            QCOMPARE(times[0], 0);
            VERIFY_CMP(times[1], >, times[0]);
            VERIFY_CMP(times[2], >, times[1]);
            // Taking the value modulo 256 lets b0 wrap, for example from 255 to 0, and still pass.
            QCOMPARE(b0[1], (b0[0] + 1) % 256);
            QCOMPARE(b0[2], (b0[0] + 2) % 256);
        }
    }
};

// QTEST_MAIN supplies main(), which runs initTestCase first, then each test slot with cleanup()
// after every one.
QTEST_MAIN(TestBoardSim)
#include "tst_boardsim.moc"
