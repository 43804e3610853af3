// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/avrprogram.h"
#include "board/resetcontrol.h"
#include "board/serialport.h"
#include "sim/avrboard.h"
#include "sim/avrcore.h"
#include "sim/inprocessboard.h"
#include "sim/simbackend.h"
#include "support/avrprograms.h"
#include "support/avrtooldir.h"
#include "support/serialtesthost.h"
#include "support/testfiles.h"
#include "support/verifycmp.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

// The simulated AVR board running real programs (built by avr-gcc from the sources in
// tests/data/avrprograms, see its regen script): programmed through the boot loader, then
// released from reset, as the IDE does.
namespace {

// A board with the simulated chip behind the port service: in process, or vortan-board-sim
// avr --run on a pseudo-terminal (then `core` and `board` stand idle).
struct RunBoard {
    AvrCore core{AvrCore::Chip::M8};
    AvrBoard board;
    std::unique_ptr<QProcess> sim;
    SerialPort port;
    SerialTestHost host;
    QByteArray seen;

    RunBoard() {
        board.SetCore(&core);
        port.SetBackendFactory([this] { return std::make_unique<SimBackend>(&board); });
        Listen();
    }
    explicit RunBoard(const QStringList& simOptions) : sim(std::make_unique<QProcess>()) {
        sim->start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-board-sim"),
                   QStringList{"avr", "--run"} + simOptions);
        if (sim->waitForReadyRead(5000))
            port.SetPortName(QString::fromLocal8Bit(sim->readLine()).trimmed());
        Listen();
    }
    ~RunBoard() {
        port.CloseQuietly();
        if (sim) {
            sim->kill();
            sim->waitForFinished();
        }
    }
    bool OnPty() const { return port.PortName().startsWith(QLatin1String("/dev/")); }
    void Listen() {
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

// "tx N" or "rx N" of the pace program in what the board sent; -1 before it came.
int PaceTicks(const QByteArray& seen, const char* name) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\r\n%1 (\\d+)\r\n").arg(QLatin1String(name)))
            .match(QString::fromLatin1(seen));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Milliseconds a byte took, from the pace program's ticks (clock / 1024 at 8 MHz) over `bytes`
// byte times.
double MsPerByte(int ticks, int bytes) {
    return ticks * 1024.0 / 8000.0 / bytes;
}

// An 8N1 byte at 9600 baud: 10 bit times.
constexpr double kByteMs9600 = 10 * 1000.0 / 9600;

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

    // A UART byte takes 10 bit times (start bit, 8 data bits, stop bit) at the program's rate,
    // sent and received. The pace program times 2000 bytes each way with its own timer, in the
    // chip's time, so a loaded machine does not change the figures; the host keeps its input
    // coming faster than the program takes it.
    void uartPace_data() {
        QTest::addColumn<bool>("pty");
        QTest::newRow("in process") << false;
        QTest::newRow("vortan-board-sim on a pty") << true;
    }
    void uartPace() {
        QFETCH(bool, pty);
        auto b = pty ? std::make_unique<RunBoard>(QStringList{}) : std::make_unique<RunBoard>();
        QVERIFY(!pty || b->OnPty());
        QVERIFY(b->Write(QStringLiteral("pace")));
        b->Release(br9600);
        QTRY_VERIFY2_WITH_TIMEOUT(PaceTicks(b->seen, "tx") > 0, b->seen.right(40).constData(),
                                  20000);
        const double txMs = MsPerByte(PaceTicks(b->seen, "tx"), 1998);

        const qsizetype echoStart = b->seen.size();
        // The board's input queue holds 1024 bytes: at most 1000 are on their way at once.
        for (int written = 0; written < 2000; written += 250) {
            QTRY_VERIFY_WITH_TIMEOUT(b->seen.size() - echoStart >= written - 750, 10000);
            const QByteArray chunk(250, char('a' + written / 250));
            b->port.WriteBytes(chunk.constData(), int(chunk.size()));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(PaceTicks(b->seen, "rx") > 0, b->seen.right(40).constData(),
                                  20000);
        const double rxMs = MsPerByte(PaceTicks(b->seen, "rx"), 1999);
        QVERIFY2(qAbs(txMs - kByteMs9600) <= 0.02 * kByteMs9600, qPrintable(QString::number(txMs)));
        QVERIFY2(qAbs(rxMs - kByteMs9600) <= 0.02 * kByteMs9600, qPrintable(QString::number(rxMs)));
    }

    // On a pty the host's flush after opening the port is the board's reset. The board reads
    // the host's new rate at that flush, so the program's first line is intact right after
    // another command left the port at 4800; and a reset in the middle of the program's talk
    // lets nothing of the interrupted run through: what comes next starts with the new run's
    // first line. Several tries, as each fault showed only in some.
    void resetOnPty_data() {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("plain") << QStringList{};
        QTest::newRow("--wire-time") << QStringList{"--wire-time"};
    }
    void resetOnPty() {
        QFETCH(QStringList, options);
        RunBoard b(options);
        QVERIFY(b.OnPty());
        QVERIFY(b.Write(QStringLiteral("pace")));
        for (int attempt = 0; attempt < 6; ++attempt) {
            // The board is at 4800 once the program's 'U' arrive garbled, as after a
            // programming that left the port at that rate.
            b.seen.clear();
            b.port.SelectBaudRate(br4800);
            b.port.SetPortOpen(true);
            QTRY_VERIFY_WITH_TIMEOUT(b.seen.contains(char('U' ^ 0x5A)), 5000);
            b.port.ClosePort();
            b.Release(br9600);
            QTRY_VERIFY_WITH_TIMEOUT(b.seen.size() >= 20, 5000);
            QVERIFY2(b.seen.startsWith("inicio\r\nUUU"), b.seen.left(20).toHex(' ').constData());

            QTRY_VERIFY_WITH_TIMEOUT(b.seen.size() >= 200, 5000);
            b.port.PurgeBuffers(true, false);
            b.seen.clear();
            QTRY_VERIFY_WITH_TIMEOUT(b.seen.size() >= 20, 5000);
            QVERIFY2(b.seen.startsWith("inicio\r\nUUU"), b.seen.left(20).toHex(' ').constData());
            ResetControl::Hold(b.port, true);
        }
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
        // Held in reset, the chip drives no pin: each reads as an input, not as the last
        // level the program left on it.
        for (const SimulatedBoardProvider::PortPins& port : b.core.CurrentPins())
            QCOMPARE(port.ddr, quint8(0));
        const AvrCore::Pins before = b.core.CurrentPins();
        QTest::qWait(300);
        QCOMPARE(b.core.CurrentPins()[0].latch, before[0].latch);
    }

    // The memories the board keeps in the program folder are loaded only from plain files no
    // larger than the chip's memories: anything else leaves the memory erased, and a pipe at
    // the name is never waited on.
    void memoryFilesThatCannotBeTheBoards_data() {
        QTest::addColumn<int>("board");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("size"); // -1: a pipe
        QTest::addColumn<bool>("loaded");
        const QString flash = InProcessBoard::FlashFile(), eeprom = InProcessBoard::EepromFile();
        QTest::newRow("M8 flash, whole chip") << int(Board::M8) << flash << 8192 << true;
        QTest::newRow("M8 flash, a byte more") << int(Board::M8) << flash << 8193 << false;
        QTest::newRow("M32 flash, whole chip") << int(Board::M32) << flash << 32768 << true;
        QTest::newRow("M32 flash, a megabyte") << int(Board::M32) << flash << (1 << 20) << false;
        QTest::newRow("M16 EEPROM, whole chip") << int(Board::M16) << eeprom << 512 << true;
        QTest::newRow("M16 EEPROM, a byte more") << int(Board::M16) << eeprom << 513 << false;
        QTest::newRow("flash, a pipe") << int(Board::M8) << flash << -1 << false;
        QTest::newRow("EEPROM, a pipe") << int(Board::M8) << eeprom << -1 << false;
    }
    void memoryFilesThatCannotBeTheBoards() {
        QFETCH(int, board);
        QFETCH(QString, file);
        QFETCH(int, size);
        QFETCH(bool, loaded);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        if (size < 0)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(TestFiles::Write(path, QByteArray(size, '\x5a')));
        const InProcessBoard sim(Board(board), dir.path());
        const QByteArray memory =
            file == InProcessBoard::FlashFile() ? sim.Avr()->Flash() : sim.Avr()->Eeprom();
        QCOMPARE(!memory.isEmpty(), loaded);
    }

    // A program that crashes says why, in Portuguese: an illegal instruction (erased flash
    // reached), a read or a write outside the memory.
    void crashReason_data() {
        QTest::addColumn<QByteArray>("flash");
        QTest::addColumn<QString>("reason");
        QTest::newRow("illegal instruction")
            << QByteArray("\x00\x00\x01\x00", 4)
            << QString::fromUtf8(
                   "Programa parado: instrução inválida (0x0001) no endereço 0x0002 do programa");
        QTest::newRow("ran into the erased flash")
            << QByteArray("\x00\x00\x00\x00\x00\x00", 6)
            << QString::fromUtf8("Programa parado: a execução chegou ao fim da memória flash (o "
                                 "programa termina no endereço 0x0006)");
        QTest::newRow("read outside the memory")
            << QByteArray("\x80\x91\x00\x10", 4)
            << QString::fromUtf8("Programa parado: leitura inválida da memória no endereço "
                                 "0x1000 (instrução no endereço 0x0000 do programa)");
        QTest::newRow("write outside the memory")
            << QByteArray("\x80\x93\x00\x10", 4)
            << QString::fromUtf8("Programa parado: escrita inválida da memória no endereço "
                                 "0x1000 (instrução no endereço 0x0000 do programa)");
    }
    void crashReason() {
        QFETCH(QByteArray, flash);
        QFETCH(QString, reason);
        AvrCore core(AvrCore::Chip::M8);
        QSignalSpy crashed(&core, &AvrCore::Crashed);
        core.Start(flash, {});
        QTRY_COMPARE(crashed.size(), 1);
        QCOMPARE(crashed[0][0].toString(), reason);
        QCOMPARE(core.CrashReason(), reason);
        QTRY_VERIFY(!core.Running());
        // Held in reset, the program is no longer crashed: it is stopped.
        core.Stop();
        QCOMPARE(core.CrashReason(), QString());
    }

    // The command line's simulated board says it on stderr, in Portuguese only.
    void crashReasonThroughCli() {
        AvrToolDir dir;
        dir.Write(QStringLiteral("placa-simulada.flash"), QByteArray("\x01\x00", 2));
        dir.Write(QStringLiteral("placa-simulada.placa"), "M8");
        QProcess terminal;
        terminal.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"),
                       {"--dir", dir.Path(), "terminal", "--port", "sim"});
        QByteArray err;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (err += terminal.readAllStandardError()).contains("instrução inválida"),
            err.constData(), 10000);
        QVERIFY2(!err.contains("Invalid"), err.constData());
        terminal.closeWriteChannel();
        QVERIFY(terminal.waitForFinished(5000));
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

    // What the running program writes into its EEPROM or (programming itself) its flash
    // stays with the board: with --port sim it is kept in the program directory, so a program
    // that counts its starts in the EEPROM counts on from one vortan-cli terminal to the next,
    // and one that wrote a flash page finds it there.
    void programWritesKeptBetweenSimSessions_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("EEPROM") << "bootcount" << QByteArray("boot 0\n") << QByteArray("boot 1\n");
        QTest::newRow("flash") << "selfprog" << QByteArray("flash vazia\n")
                               << QByteArray("flash 1234\n");
    }
    void programWritesKeptBetweenSimSessions() {
        QFETCH(QString, program);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        AvrToolDir dir;
        dir.Write(QStringLiteral("conta.c"), AvrPrograms::CSource(program).join("\r\n").toLatin1());
        QProcess programming;
        programming.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"),
                          {"--dir", dir.Path(), "program", "--board", "M8", "--lang", "C", "--port",
                           "sim", dir.File(QStringLiteral("conta.c"))});
        QVERIFY(programming.waitForFinished(30000));
        QVERIFY2(programming.exitCode() == 0, programming.readAllStandardError().constData());

        for (const QByteArray& expected : {first, second}) {
            QProcess terminal;
            terminal.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"),
                           {"--dir", dir.Path(), "terminal", "--port", "sim"});
            QByteArray shown;
            QTRY_VERIFY2_WITH_TIMEOUT((shown += terminal.readAllStandardOutput()).contains('\n'),
                                      shown.constData(), 10000);
            QCOMPARE(shown, expected);
            terminal.closeWriteChannel();
            QVERIFY(terminal.waitForFinished(5000));
            QCOMPARE(terminal.exitCode(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestAvrRun)
#include "tst_avrrun.moc"
