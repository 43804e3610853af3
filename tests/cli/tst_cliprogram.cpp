// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/hexloader.h"
#include "support/avrfixtures.h"
#include "support/avrtooldir.h"

#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

#include <csignal>

// vortan-cli program and terminal against vortan-board-sim avr on a pseudo-terminal: the
// executables as a user runs them.
class TestCliProgram : public QObject {
    Q_OBJECT

    std::unique_ptr<AvrToolDir> m_dir;
    std::unique_ptr<QProcess> m_sim;
    QString m_device;
    QByteArray m_simErr;

    void StartSim(const QStringList& options) {
        m_sim = std::make_unique<QProcess>();
        m_sim->start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-board-sim"),
                     QStringList{"avr"} + options);
        QVERIFY(m_sim->waitForReadyRead(5000));
        m_device = QString::fromLocal8Bit(m_sim->readLine()).trimmed();
        QVERIFY(m_device.startsWith("/dev/"));
        m_simErr.clear();
    }
    // The simulator reports a programming once it has saved both image files: only then do
    // they belong together (it writes the flash file first).
    bool SimSaved() {
        m_simErr += m_sim->readAllStandardError();
        return m_simErr.contains("gravação recebida");
    }
    void StartCli(QProcess& p, const QStringList& args) {
        p.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"),
                QStringList{"--dir", m_dir->Path()} + args);
        QVERIFY(p.waitForStarted());
    }
    QString Source(const QByteArray& text) {
        m_dir->Write("p.bas", text);
        return m_dir->File("p.bas");
    }

private slots:
    void init() { m_dir = std::make_unique<AvrToolDir>(); }
    void cleanup() {
        if (m_sim) {
            m_sim->kill();
            m_sim->waitForFinished();
        }
        m_sim.reset();
    }

    // The images the build loaded are what the simulated board saved.
    void programBasic() {
        StartSim({"--flash", m_dir->File("f.hex"), "--eeprom", m_dir->File("e.hex"), "--ack-text",
                  "ok "});
        const QString src =
            Source("'hex 000000:C001\r\n'hex 000041:9508\r\n'eep 0000:11\r\n'eep 0002:33\r\n");
        QProcess p;
        StartCli(p, {"program", "--board", "M8", "--port", m_device, src});
        QVERIFY(p.waitForFinished(30000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), QByteArray("VT AVR 1.0\n"));
        QVERIFY2(err.contains("Procurando VT, ESC cancela") && err.contains("100%"),
                 qPrintable(err));

        QByteArray flash(2 * 0x42, '\0');
        flash[0] = char(0x01);
        flash[1] = char(0xC0);
        flash[2 * 0x41] = char(0x08);
        flash[2 * 0x41 + 1] = char(0x95);
        QTRY_VERIFY_WITH_TIMEOUT(SimSaved(), 10000);
        QCOMPARE(m_dir->Read("f.hex"), HexLoader::IntelHex(flash));
        QCOMPARE(m_dir->Read("e.hex"), HexLoader::IntelHex(QByteArray("\x11\x00\x33", 3)));
    }

    // The build step's report in the other formats: json keeps stdout to the one object.
    void programReports() {
        StartSim({});
        QProcess json;
        StartCli(json, {"program", "--board", "M8", "--format", "json", "--port", m_device,
                        Source("'hex 000000:C001\r\n")});
        QVERIFY(json.waitForFinished(30000));
        QCOMPARE(json.exitCode(), 0);
        const QByteArray out = json.readAllStandardOutput();
        QCOMPARE(out.count('\n'), 1);
        QCOMPARE(QJsonDocument::fromJson(out)["ok"].toBool(), true);
        QVERIFY(json.readAllStandardError().contains("VT AVR 1.0"));

        QProcess gcc;
        StartCli(gcc, {"program", "--board", "M8", "--format", "gcc", "--port", m_device,
                       Source("X = 1\r\n'erro 5 falta THEN\r\n")});
        QVERIFY(gcc.waitForFinished(30000));
        QCOMPARE(gcc.exitCode(), 1);
        QCOMPARE(gcc.readAllStandardOutput(),
                 m_dir->File("p.bas").toUtf8() + ":1:1: erro: ERRO: falta THEN\n");
    }

    // Files a real AVR tool chain wrote reach the board as exactly their byte maps: a
    // program filling most of the flash, one linked high (its lower words go out as zeros),
    // and the generic word format of a BASIC build with the tool chain's one-byte EEPROM
    // image (at address 0).
    void programToolchainFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QByteArray>("eeprom"); // the EEPROM the board must hold
        QTest::newRow("fill-m8.hex") << "fill-m8.hex"
                                     << "M8" << QByteArray();
        QTest::newRow("high-m8.hex") << "high-m8.hex"
                                     << "M8" << QByteArray();
        QTest::newRow("blink-m8.gen + eemem-m32.eep")
            << "blink-m8.gen"
            << "M8" << AvrFixture::Map("eemem-m32-eep.bin", false);
    }
    void programToolchainFiles() {
        QFETCH(QString, file);
        QFETCH(QString, board);
        QFETCH(QByteArray, eeprom);
        const AvrFixture* fixture = nullptr;
        const QList<AvrFixture> all = AvrFixture::All();
        for (const AvrFixture& f : all)
            if (f.file == file) fixture = &f;
        QVERIFY(fixture);
        StartSim({"--flash", m_dir->File("f.hex"), "--eeprom", m_dir->File("e.hex")});
        QString src;
        if (fixture->generic) {
            QByteArray text = "'hex-copia " + fixture->Path().toUtf8() + "\r\n";
            for (int a = 0; a < eeprom.size(); ++a)
                text += QStringLiteral("'eep %1:%2\r\n")
                            .arg(a, 4, 16, QLatin1Char('0'))
                            .arg(quint8(eeprom[a]), 2, 16, QLatin1Char('0'))
                            .toLatin1();
            src = Source(text);
        } else {
            m_dir->Write("p.c", "//!hex-copia " + fixture->Path().toUtf8() + "\r\n");
            src = m_dir->File("p.c");
        }
        QProcess p;
        StartCli(p, {"program", "--board", board, "--lang", fixture->generic ? "BASIC" : "C",
                     "--port", m_device, src});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QTRY_VERIFY_WITH_TIMEOUT(SimSaved(), 10000);
        QCOMPARE(m_dir->Read("f.hex"), HexLoader::IntelHex(fixture->flash));
        QCOMPARE(m_dir->Read("e.hex"),
                 eeprom.isEmpty() ? QByteArray() : HexLoader::IntelHex(eeprom));
    }

    void programFailures_data() {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("Ctrl-C while the board is silent")
            << QStringList{"--stop-after", "5"} << "" << 4 << "Cancelado.";
        QTest::newRow("no such port")
            << QStringList() << "/dev/vortan-no-such-port" << 3 << "Unable to open com port";
    }
    void programFailures() {
        QFETCH(QStringList, simOptions);
        QFETCH(QString, port);
        QFETCH(int, exitCode);
        QFETCH(QString, stderrHas);
        StartSim(simOptions);
        QProcess p;
        StartCli(p, {"program", "--board", "M16", "--port", port.isEmpty() ? m_device : port,
                     Source("'hex 000050:1234\r\n")});
        QByteArray err;
        if (exitCode == 4) {
            QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains("VT AVR 1.0"),
                                     10000);
            ::kill(pid_t(p.processId()), SIGINT);
        }
        QVERIFY(p.waitForFinished(15000));
        QCOMPARE(p.exitCode(), exitCode);
        err += p.readAllStandardError();
        QVERIFY2(QString::fromUtf8(err).contains(stderrHas), err.constData());
    }

    // The terminal sends stdin as it comes and prints what the board sends, CR as the line
    // end and LF dropped; the end of stdin ends it.
    void terminal() {
        StartSim({"--uart", "Ola\\r\\n", "--uart-interval", "100", "--echo"});
        QProcess p;
        StartCli(p, {"terminal", "--port", m_device});
        QByteArray shown;
        QTRY_VERIFY_WITH_TIMEOUT((shown += p.readAllStandardOutput()).contains("Ola\n"), 5000);
        QVERIFY(!shown.contains('\r'));
        p.write("xy\r");
        QTRY_VERIFY_WITH_TIMEOUT((shown += p.readAllStandardOutput()).contains("xy\n"), 5000);
        QByteArray received;
        QTRY_VERIFY_WITH_TIMEOUT(
            (received += m_sim->readAllStandardError()).contains("programa recebeu: y"), 5000);
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 0);
    }

    // More input than the pseudo-terminal holds: the writes wait for room while the echo is
    // read, and the session ends normally once all of it went out.
    void terminalFullPort() {
        StartSim({"--echo"});
        QProcess p;
        StartCli(p, {"terminal", "--port", m_device});
        QByteArray input;
        for (int i = 0; i < 20000; ++i)
            input.append(char('a' + i % 26));
        p.write(input);
        p.closeWriteChannel();
        QByteArray shown;
        QTRY_VERIFY_WITH_TIMEOUT((shown += p.readAllStandardOutput(), m_sim->readAllStandardError(),
                                  p.state() == QProcess::NotRunning),
                                 60000);
        const QByteArray err = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, err.constData());
        QVERIFY2(!err.contains("WriteFile"), err.constData());
    }

    // --log appends what the board sends to a file besides printing it: with --timestamps
    // each line after its time, with --hex as hex lines (the last, unfinished one at the end).
    void terminalLog_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("line");
        // The first lines may come before the rate is settled: some line must match.
        const QString values = "n:\\d+ seno:-?\\d+\\.\\d serra:\\d+$";
        QTest::newRow("text") << QStringList() << "^" + values;
        QTest::newRow("times") << QStringList{"--timestamps"}
                               << "^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} " + values;
        QTest::newRow("hex") << QStringList{"--hex"} << "^([0-9A-F]{2} ){16} .{16}$";
    }
    void terminalLog() {
        QFETCH(QStringList, options);
        QFETCH(QString, line);
        StartSim({"--uart-values", "20"});
        m_dir->Write("t.log", "antes\n");
        QProcess p;
        StartCli(p, QStringList{"terminal", "--port", m_device, "--log", m_dir->File("t.log")} +
                        options);
        QByteArray shown;
        QTRY_VERIFY_WITH_TIMEOUT((shown += p.readAllStandardOutput()).contains("n:3 "), 5000);
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(m_dir->Read("t.log")).split('\n');
        QCOMPARE(lines.value(0), QStringLiteral("antes"));
        const QRegularExpression pattern(line);
        QVERIFY2(std::any_of(lines.cbegin() + 1, lines.cend(),
                             [&](const QString& l) { return pattern.match(l).hasMatch(); }),
                 qPrintable(lines.join('\n')));
        QVERIFY(m_dir->Read("t.log").endsWith('\n'));

        StartCli(p, {"terminal", "--port", m_device, "--hex"});
        QVERIFY(p.waitForFinished(5000));
        QCOMPARE(p.exitCode(), 2);
    }
};

QTEST_MAIN(TestCliProgram)
#include "tst_cliprogram.moc"
