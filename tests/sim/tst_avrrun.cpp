#include "board/avrprogram.h"
#include "board/resetcontrol.h"
#include "board/serialport.h"
#include "sim/avrboard.h"
#include "sim/avrcore.h"
#include "sim/simbackend.h"
#include "support/avrprograms.h"
#include "support/avrtooldir.h"
#include "support/serialtesthost.h"
#include "support/verifycmp.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

// The simulated AVR board running real programs (built by avr-gcc from the sources in
// tests/data/avrprograms, see its regen script): programmed through the boot loader, then
// released from reset, as the IDE does.
namespace {

// A board with the simulated chip behind the port service, in process.
struct RunBoard {
    AvrCore core{AvrCore::Chip::M8};
    AvrBoard board;
    SerialPort port;
    SerialTestHost host;
    QByteArray seen;

    RunBoard() {
        board.SetCore(&core);
        port.SetBackendFactory([this] { return std::make_unique<SimBackend>(&board); });
        QObject::connect(&port, &SerialPort::OnRxChar, &port, [this](int) {
            if (!port.IsOpen() || ResetControl::BusyElsewhere(port)) return;
            QByteArray bytes(port.BytesWaiting(), '\0');
            bytes.truncate(port.ReadBytes(bytes.data(), int(bytes.size())));
            seen += bytes;
        });
    }
    bool Write(const QString& name) {
        AvrProgram::Steps steps;
        steps.pause = [](int) {};
        PortClaim claim(port, QStringLiteral("Compila e Grava"));
        return AvrProgram::Run(host, port, AvrPrograms::Images(name), steps).result ==
               AvrProgram::Result::Done;
    }
    void Release(BaudRate rate = br19200) {
        seen.clear();
        port.SelectBaudRate(rate);
        ResetControl::Release(port);
    }
};

} // namespace

class TestAvrRun : public QObject {
    Q_OBJECT

private slots:
    // The greeting comes at the program's start; holding the reset stops the chip and
    // releasing it starts the program over from its first line.
    void greetingRestartsWithReset() {
        RunBoard b;
        QVERIFY(b.Write(QStringLiteral("greeting")));
        QVERIFY(!b.core.Running());
        b.Release();
        QTRY_VERIFY2_WITH_TIMEOUT(b.seen.contains("2\r\n"), b.seen.constData(), 5000);
        QVERIFY2(b.seen.startsWith("Ola do AVR!\r\n1\r\n"), b.seen.constData());
        QCOMPARE(b.core.ProgramBaud(), 19230);

        ResetControl::Hold(b.port, true);
        QVERIFY(!b.core.Running());
        b.Release();
        QTRY_VERIFY2_WITH_TIMEOUT(b.seen.contains("1\r\n"), b.seen.constData(), 5000);
        QVERIFY2(b.seen.startsWith("Ola do AVR!\r\n1\r\n"), b.seen.constData());
    }

    // The program's bytes reach the host intact only at the program's own rate; at another
    // rate they arrive, garbled.
    void rates_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("hostRate");
        QTest::addColumn<bool>("readable");
        QTest::newRow("9600 program, 9600 host") << "greeting9600" << 9600 << true;
        QTest::newRow("9600 program, 19200 host") << "greeting9600" << 19200 << false;
        QTest::newRow("19200 program, 4800 host") << "greeting" << 4800 << false;
    }
    void rates() {
        QFETCH(QString, program);
        QFETCH(int, hostRate);
        QFETCH(bool, readable);
        RunBoard b;
        QVERIFY(b.Write(program));
        b.Release(BaudRate(hostRate));
        QTRY_VERIFY_WITH_TIMEOUT(b.seen.size() >= 30, 5000);
        QVERIFY2(b.seen.contains("Ola do AVR!") == readable, b.seen.constData());
    }

    // Typed bytes go to the program's receiver (it sleeps between them) and come back.
    void echo() {
        RunBoard b;
        QVERIFY(b.Write(QStringLiteral("echo")));
        b.Release();
        // Bytes that reach the chip before its program has set up the receiver are lost, as
        // on a real board; it sets the UART up first, and is listening a few cycles later.
        QTRY_VERIFY_WITH_TIMEOUT(
            b.core.ProgramBaud() != 0 && b.core.CurrentStats().simSeconds > 0.01, 10000);
        b.port.WriteBytes("Vortan\r", 7);
        QTRY_COMPARE_WITH_TIMEOUT(b.seen, QByteArray("Vortan\r"), 5000);
    }

    // The EEPROM the programming wrote is what the program reads. The program then stops with
    // interrupts off; the board's boot loader still takes the next program.
    void eepromThenNextProgram() {
        RunBoard b;
        QVERIFY(b.Write(QStringLiteral("eeprom")));
        b.Release();
        QTRY_COMPARE_WITH_TIMEOUT(b.seen, QByteArray("[Dados da EEPROM]\r\n"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!b.core.Running(), 5000);

        ResetControl::Hold(b.port, true);
        QVERIFY(b.Write(QStringLiteral("greeting")));
        b.Release();
        QTRY_VERIFY2_WITH_TIMEOUT(b.seen.contains("1\r\n"), b.seen.constData(), 5000);
        QVERIFY2(b.seen.startsWith("Ola do AVR!\r\n"), b.seen.constData());
    }

    // The blink program drives PB0 as an output and toggles it every 100 ms; the other pins
    // stay inputs.
    void blinkTogglesPb0() {
        RunBoard b;
        QVERIFY(b.Write(QStringLiteral("blink")));
        b.Release();
        QSet<bool> levels;
        bool otherPinsInputs = true;
        const auto sawBoth = [&] {
            const AvrCore::Pins pins = b.core.CurrentPins();
            if (pins[0].Output(0)) {
                levels << pins[0].Lit(0);
                otherPinsInputs = otherPinsInputs && !pins[0].Output(1) && pins[2].ddr == 0;
            }
            return levels.size() == 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sawBoth(), 10000);
        QVERIFY(otherPinsInputs);
        ResetControl::Hold(b.port, true);
        const AvrCore::Pins before = b.core.CurrentPins();
        QTest::qWait(300);
        QCOMPARE(b.core.CurrentPins()[0].latch, before[0].latch);
    }

    // End to end: vortan-cli programs a C build (the stand-in linker hands over the
    // greeting's image), then vortan-cli terminal shows the greeting from its first line. On
    // a pseudo-terminal the board is vortan-board-sim avr --run and the terminal's flush on
    // opening is the reset; with --port sim the board runs inside each vortan-cli and keeps
    // its memories in the program directory between the two commands.
    void greetingThroughCli_data() {
        QTest::addColumn<bool>("pty");
        QTest::newRow("vortan-board-sim on a pty") << true;
        QTest::newRow("--port sim") << false;
    }
    void greetingThroughCli() {
        QFETCH(bool, pty);
        AvrToolDir dir;
        dir.Write(QStringLiteral("ola.c"),
                  AvrPrograms::CSource(QStringLiteral("greeting")).join("\r\n").toLatin1());

        QProcess sim;
        QString port = QStringLiteral("sim");
        if (pty) {
            sim.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-board-sim"),
                      {"avr", "--run", "--board", "M8"});
            QVERIFY(sim.waitForReadyRead(5000));
            port = QString::fromLocal8Bit(sim.readLine()).trimmed();
            QVERIFY2(port.startsWith("/dev/"), qPrintable(port));
        }

        QProcess program;
        program.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"),
                      {"--dir", dir.Path(), "program", "--board", "M8", "--lang", "C", "--port",
                       port, dir.File(QStringLiteral("ola.c"))});
        QVERIFY(program.waitForFinished(30000));
        QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
        QCOMPARE(dir.Has(QStringLiteral("placa-simulada.flash")), !pty);

        QProcess terminal;
        terminal.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"),
                       {"--dir", dir.Path(), "terminal", "--port", port});
        QByteArray shown;
        QTRY_VERIFY2_WITH_TIMEOUT((shown += terminal.readAllStandardOutput()).contains("2\n"),
                                  shown.constData(), 10000);
        QVERIFY2(shown.startsWith("Ola do AVR!\n1\n"), shown.constData());
        terminal.closeWriteChannel();
        QVERIFY(terminal.waitForFinished(5000));
        QCOMPARE(terminal.exitCode(), 0);
        if (pty) {
            sim.kill();
            sim.waitForFinished();
        }
    }
};

QTEST_GUILESS_MAIN(TestAvrRun)
#include "tst_avrrun.moc"
