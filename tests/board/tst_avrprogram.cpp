// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/avrprogram.h"
#include "board/resetcontrol.h"
#include "board/serialerror.h"
#include "board/serialport.h"
#include "board/terminaltext.h"
#include "image/hexloader.h"
#include "image/memoryimages.h"
#include "sim/avrboard.h"
#include "sim/simbackend.h"
#include "support/avrfixtures.h"
#include "support/serialtesthost.h"
#include "support/verifycmp.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Every data byte of the expected stream is XORed with this mask, and the two bytes that follow
// each 0x0E in the stream are the mask itself.
constexpr quint8 M = AvrProgram::kMask;

// fimEeprom -1: no EEPROM data (byte 0 still holds a value).
MemoryImages Images(int fimFlash, int fimEeprom) {
    MemoryImages im;
    // Word k is 0x1234 + k * 0x0101, so both of its bytes change from word to word (word 2 is
    // 0x1436). A byte sent out of order or a repeated word therefore shows in the comparison.
    for (int k = 0; k <= fimFlash; ++k)
        im.MemFlash[size_t(k)] = quint16(0x1234 + k * 0x0101);
    // Words past the end marker belong to an older program and must not be sent.
    im.MemFlash[size_t(fimFlash + 1)] = 0xBEEF;
    // FimFlash is the index of the last word, not a count: fimFlash 39 means words 0 to 39, 40 in
    // all.
    im.FimFlash = quint16(fimFlash);
    im.MemEEPROM[0] = 0x77;
    for (int a = 1; a <= fimEeprom; ++a)
        im.MemEEPROM[size_t(a)] = quint8(0x40 + a);
    // A fimEeprom of -1 stores FimEEPROM 0 with HasEepromData false. Only the flag tells "no
    // section" apart from "one byte at address 0", which is the case fimEeprom 0.
    im.FimEEPROM = quint16(std::max(fimEeprom, 0));
    im.HasEepromData = fimEeprom >= 0;
    return im;
}

// The dialogue written out by hand: identification, begin, the flash section word by word
// with 0x22 before the full stop of every 32nd word and once after the last, the EEPROM.
QByteArray ExpectedStream(const MemoryImages& im) {
    // The bytes are appended in the order the board should receive them, so a byte left out or
    // added shifts everything after it and fails the comparison.
    QByteArray s;
    auto put = [&s](std::initializer_list<int> bytes) {
        for (int b : bytes)
            s.append(char(b));
    };
    // There is one identification request (0x54) when the board answers at once, then 0x2A, then
    // 0x0E with two mask bytes.
    put({0x54, 0x2A, 0x0E, M, M});
    for (int k = 0; k <= im.FimFlash; ++k) {
        const quint16 w = im.MemFlash[size_t(k)];
        // Each word is 0x2C, the masked low byte, 0x0C and the masked high byte, low byte first.
        put({0x2C, (w & 0xFF) ^ M, 0x0C, (w >> 8) ^ M});
        // The 0x22 comes after words 31, 63, ... (k % 32 == 31). With fimFlash 31 the last word
        // gets it here and again after the loop, so two 0x22 bytes stand together.
        if (k % 32 == 31) put({0x22});
        put({0x2E});
    }
    // This closing 0x22 is always sent, even for a single word.
    put({0x22});
    // The EEPROM section follows the flag only, not FimEEPROM, so byte 0 set to 0x77 sends nothing
    // without data.
    if (im.HasEepromData) {
        put({0x0E, M, M});
        // Addresses 0 to FimEEPROM inclusive: FimEEPROM 3 gives four 0x0B pairs.
        for (int a = 0; a <= im.FimEEPROM; ++a)
            put({0x0B, im.MemEEPROM[size_t(a)] ^ M});
    }
    return s;
}

// FlashOf is the byte map the board should hold, low byte first per word. It stops at FimFlash, so
// the 0xBEEF word past the end never appears.
QByteArray FlashOf(const MemoryImages& im) {
    QByteArray b;
    for (int k = 0; k <= im.FimFlash; ++k)
        b.append(char(im.MemFlash[size_t(k)] & 0xFF)).append(char(im.MemFlash[size_t(k)] >> 8));
    return b;
}

// EepromOf is empty without EEPROM data; otherwise it is FimEEPROM + 1 bytes starting at address
// 0.
QByteArray EepromOf(const MemoryImages& im) {
    if (!im.HasEepromData) return {};
    return QByteArray(reinterpret_cast<const char*>(im.MemEEPROM.data()), im.FimEEPROM + 1);
}

// A board that does something (pulls its adapter out, ...) after a number of received bytes.
class HookBoard : public AvrBoard {
public:
    // After counts down once per received byte. Then runs once, on the byte that brings it to
    // zero; later bytes take it below zero and it never runs again.
    int After = 0;
    std::function<void()> Then;
    void Receive(quint8 b) override {
        // The base board handles the byte first, so the hook acts after that byte has had its
        // effect.
        AvrBoard::Receive(b);
        if (--After == 0) Then();
    }
};

} // namespace

// Drives AvrProgram::Run against the simulated AVR board through a SimBackend. It also checks the
// reset line work and the terminal's byte-to-text translation.
class TestAvrProgram : public QObject {
    Q_OBJECT

    SimBackend* m_backend = nullptr;
    // These are the pause lengths the run asked for, recorded in place of real waits.
    QList<int> m_pauses;

    // Each opening of the port makes a new SimBackend over the same board and keeps the newest in
    // m_backend. A test can unplug it, or see that the port was never opened because m_backend is
    // still null.
    void Attach(SerialPort& port, SerialBoardModel& board) {
        port.SetBackendFactory([this, &board] {
            auto b = std::make_unique<SimBackend>(&board);
            m_backend = b.get();
            return b;
        });
    }
    // The pause step records its length and returns at once, so runs take no wall-clock time for
    // their pauses. ensureBuilt is passed through as given.
    AvrProgram::Outcome Run(SerialTestHost& host, SerialPort& port, const MemoryImages& im,
                            std::function<bool()> built = nullptr) {
        AvrProgram::Steps steps;
        steps.ensureBuilt = std::move(built);
        steps.pause = [this](int ms) { m_pauses << ms; };
        return AvrProgram::Run(host, port, im, steps);
    }
    // These are the state checks every finished run must pass, whether it ended by success, Escape
    // or port error: port closed, rate back at 4800 baud, percentage off, progress maximum 255 and
    // position 0.
    static void VerifyEndState(const SerialTestHost& host, const SerialPort& port) {
        QVERIFY(!port.IsOpen());
        QCOMPARE(port.Rate(), br4800);
        QVERIFY(!host.ShowPercent);
        QCOMPARE(host.Maxima.last(), 255);
        QCOMPARE(host.Positions.last(), 0);
    }

private slots:
    // The same object serves every test function, so the recorded backend and pauses are cleared
    // before each one.
    void init() {
        m_backend = nullptr;
        m_pauses.clear();
    }

    // Every byte on the wire, at 19200 baud, for the edges of the block and section rules.
    void dialogue_data() {
        QTest::addColumn<int>("fimFlash");
        QTest::addColumn<int>("fimEeprom");
        QTest::newRow("40 words: 0x22 after word 31 and word 39") << 39 << -1;
        QTest::newRow("one word (FimFlash 0)") << 0 << -1;
        QTest::newRow("32 words exactly") << 31 << -1;
        QTest::newRow("no EEPROM data: no section even with byte 0 set") << 5 << -1;
        QTest::newRow("one EEPROM byte at address 0 is sent") << 5 << 0;
        QTest::newRow("FimEEPROM 3 sends bytes 0 to 3") << 5 << 3;
    }
    void dialogue() {
        QFETCH(int, fimFlash);
        QFETCH(int, fimEeprom);
        const MemoryImages im = Images(fimFlash, fimEeprom);
        AvrBoard board;
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        host.Cancel = true; // an Escape from before the command does not count
        const auto out = Run(host, port, im);
        QCOMPARE(int(out.result), int(AvrProgram::Result::Done));
        QCOMPARE(board.Received(), ExpectedStream(im));
        // Every byte the board saw arrived at 19200 baud.
        for (int rate : board.ReceivedRates())
            QCOMPARE(rate, 19200);
        QCOMPARE(board.Problems(), QStringList());
        QCOMPARE(board.Flash(), FlashOf(im));
        QCOMPARE(board.Eeprom(), EepromOf(im));
        // wordsDone counts words, so it is FimFlash + 1.
        QCOMPARE(out.wordsDone, fimFlash + 1);

        QCOMPARE(host.Statuses.first(), QStringLiteral("Procurando VT, ESC cancela"));
        QCOMPARE(host.PortStatus(), QStringLiteral("VT AVR 1.0"));
        // The progress maximum is set first to FimFlash (the last index) and then reset to 255 at
        // the end.
        QCOMPARE(host.Maxima, (QList<int>{fimFlash, 255}));
        QList<int> positions;
        for (int k = 0; k <= fimFlash; ++k)
            positions << k;
        positions << 0;
        // The positions are 0 to FimFlash, one for each word sent, followed by the final reset to
        // 0.
        QCOMPARE(host.Positions, positions);
        VerifyEndState(host, port);
        // There are exactly two pauses, in this order; the 100 ms one matches the reset pulse
        // length checked in resetPulseBeforeTheDialogue.
        QCOMPARE(m_pauses, (QList<int>{100, 250}));
    }

    // Every image file a real tool chain wrote that loads reaches the board as exactly its
    // byte map.
    void toolchainFiles_data() {
        QTest::addColumn<AvrFixture>("fixture");
        // Only fixtures with refusedLine 0 are used, the files the loader accepts.
        for (const AvrFixture& f : AvrFixture::All())
            if (f.refusedLine == 0) QTest::newRow(qPrintable(f.file)) << f;
    }
    void toolchainFiles() {
        QFETCH(AvrFixture, fixture);
        QTemporaryDir dir;
        // The file is copied under the name temp.hex. LeHexa is given the folder, while
        // LoadGenericFlash is given the file path.
        QVERIFY(QFile::copy(fixture.Path(), dir.filePath("temp.hex")));
        MemoryImages im;
        if (fixture.generic)
            HexLoader::LoadGenericFlash(im, dir.filePath("temp.hex"));
        else
            HexLoader::LeHexa(im, dir.path());
        AvrBoard board;
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        QCOMPARE(int(Run(host, port, im).result), int(AvrProgram::Result::Done));
        QCOMPARE(board.Flash(), fixture.flash);
        // None of these files is expected to bring EEPROM data.
        QCOMPARE(board.Eeprom(), QByteArray());
        QCOMPARE(board.Problems(), QStringList());
    }

    // The reset: lines rise with the opening, then RTS alone goes low for the pulse.
    void resetPulseBeforeTheDialogue() {
        AvrBoard board;
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        AvrProgram::Steps steps; // real pauses
        AvrProgram::Run(host, port, Images(0, -1), steps);
        const auto& lines = board.LineChanges();
        int low = -1;
        // The loop looks for a change with DTR high and RTS low that is followed by RTS rising. i
        // > 1 skips the changes of the opening, and the last match found is kept.
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].dtr && !lines[i].rts && i + 1 < lines.size() && lines[i + 1].rts && i > 1)
                low = i;
        VERIFY_CMP(low, >, 0);
        // The low RTS lasted at least 100 ms of real time, because these steps do not record
        // pauses but wait.
        VERIFY_CMP(lines[low + 1].atMs - lines[low].atMs, >=, 100);
        QCOMPARE(board.Resets(), 2);                     // the opening and the pulse
        QVERIFY(!lines.last().dtr && !lines.last().rts); // closed: the board is held
    }

    // Boot loaders that say more or other things than asked still get the program.
    void tolerantDialogue_data() {
        QTest::addColumn<QByteArray>("identification");
        // wrongIds is how many wrong identifications the board gives before the right one. ackText
        // is text sent before an acknowledgement; ackTextOn is the command byte that gets it, and
        // -1 means every one.
        QTest::addColumn<int>("wrongIds");
        QTest::addColumn<QByteArray>("ackText");
        QTest::addColumn<int>("ackTextOn");
        QTest::addColumn<int>("identifyRequests");
        QTest::newRow("wrong identification twice")
            << QByteArray("VT M8 2.00") << 2 << QByteArray() << -1 << 3;
        QTest::newRow("identification longer than ten bytes")
            << QByteArray("VT M8 2.00 plus extra text") << 0 << QByteArray() << -1 << 1;
        QTest::newRow("text before every acknowledgement")
            << QByteArray("VT M8 2.00") << 0 << QByteArray("ok\n") << -1 << 1;
        QTest::newRow("a line ending in CR after 0x2A")
            << QByteArray("VT M8 2.00") << 0 << QByteArray("Gravando...\r") << 0x2A << 1;
    }
    void tolerantDialogue() {
        QFETCH(QByteArray, identification);
        QFETCH(int, wrongIds);
        QFETCH(QByteArray, ackText);
        QFETCH(int, ackTextOn);
        QFETCH(int, identifyRequests);
        AvrBoardOptions o;
        o.identification = identification;
        o.wrongIds = wrongIds;
        o.ackText = ackText;
        o.ackTextOn = ackTextOn;
        AvrBoard board(o);
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        const MemoryImages im = Images(40, 2);
        const auto out = Run(host, port, im);
        QCOMPARE(int(out.result), int(AvrProgram::Result::Done));
        // The identification kept and shown is at most ten bytes; longer text is cut.
        QCOMPARE(out.identification, identification.left(10));
        QCOMPARE(host.PortStatus(), QString::fromLatin1(identification.left(10)));
        // The count is at least identifyRequests, not exactly, because masked data bytes may also
        // have the value 0x54.
        VERIFY_CMP(board.Received().count(char(0x54)), >=, identifyRequests);
        // The stream must start with exactly identifyRequests requests followed at once by 0x2A,
        // so no request is repeated once the right answer came.
        QVERIFY(board.Received().startsWith(QByteArray(identifyRequests, char(0x54)) + char(0x2A)));
        QCOMPARE(board.Flash(), FlashOf(im));
        QCOMPARE(board.Eeprom(), EepromOf(im));
        QCOMPARE(board.Problems(), QStringList());
    }

    // Escape at a wait ends the run at once: nothing more goes out, the port closes at 4800
    // baud, the status text is cleared and the progress bar reset.
    void cancelAtAWait_data() {
        QTest::addColumn<QByteArray>("identification");
        // stopAfterWord is the word after which the board falls silent; -1 means it never stops.
        QTest::addColumn<int>("stopAfterWord");
        QTest::addColumn<int>("wordsDone");
        QTest::newRow("no boot loader answers") << QByteArray() << -1 << 0;
        // A board silent after word 99 has accepted words 0 to 99, so wordsDone is 100.
        QTest::newRow("silent after word 99") << QByteArray("VT AVR 1.0") << 99 << 100;
    }
    void cancelAtAWait() {
        QFETCH(QByteArray, identification);
        QFETCH(int, stopAfterWord);
        QFETCH(int, wordsDone);
        AvrBoardOptions o;
        o.identification = identification;
        o.stopAfterWord = stopAfterWord;
        AvrBoard board(o);
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        qsizetype sentAtEscape = -1;
        // After 50 ms the timer notes how many bytes the board has received and then presses
        // Escape. A run that sent anything after the Escape fails the size comparison below.
        QTimer::singleShot(50, [&] {
            sentAtEscape = board.Received().size();
            host.Cancel = true;
        });
        // 301 words, so no run can finish inside the 50 ms before the Escape.
        const auto out = Run(host, port, Images(300, -1));
        QCOMPARE(int(out.result), int(AvrProgram::Result::Cancelled));
        QCOMPARE(out.wordsDone, wordsDone);
        QCOMPARE(board.Received().size(), sentAtEscape);
        QCOMPARE(host.PortStatus(), QString());
        VerifyEndState(host, port);
    }

    // When ensureBuilt returns false the run ends as NotBuilt before anything else: no port is
    // opened (no backend was made) and no status text appears.
    void buildFailureTouchesNothing() {
        AvrBoard board;
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        const auto out = Run(host, port, Images(3, -1), [] { return false; });
        QCOMPARE(int(out.result), int(AvrProgram::Result::NotBuilt));
        QVERIFY(m_backend == nullptr);
        QVERIFY(host.Statuses.isEmpty());
    }

    // An adapter pulled out mid-run: the port error ends the command, the port is closed and
    // back at 4800 baud, the progress bar reset.
    void portFailureMidRun() {
        HookBoard board;
        // After 60 received bytes the backend is unplugged, in the middle of the flash section of
        // 101 words.
        board.After = 60;
        board.Then = [this] { m_backend->Unplug(); };
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        // The port error leaves the run as a SerialPortError exception, and the end state still
        // holds afterwards.
        QVERIFY_THROWS_EXCEPTION(SerialPortError, Run(host, port, Images(100, -1)));
        VerifyEndState(host, port);
    }

    // A build during the run's waits rewrites the images; the board still gets one program.
    void imagesChangedMidRun() {
        // original keeps the images as they are before the run, for comparison after the hook has
        // changed im.
        MemoryImages im = Images(100, 2);
        const MemoryImages original = im;
        HookBoard board;
        board.After = 200;
        // After 200 bytes the hook shrinks the program to four words, changes word 50 and drops
        // the EEPROM. The board must still end up with the program as it was when the run began.
        board.Then = [&im] {
            im.FimFlash = 3;
            im.MemFlash[50] = 0;
            im.FimEEPROM = 0;
            im.HasEepromData = false;
        };
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        QCOMPARE(int(Run(host, port, im).result), int(AvrProgram::Result::Done));
        QCOMPARE(board.Flash(), FlashOf(original));
        QCOMPARE(board.Eeprom(), EepromOf(original));
    }

    // Reset buttons' line work and the port holder.
    void resetControl() {
        AvrBoard board;
        SerialPort port;
        Attach(port, board);
        // Release opens the port, raises DTR and RTS, and leaves the port claimed under
        // ResetControl::Owner().
        ResetControl::Release(port);
        QVERIFY(port.IsOpen());
        QVERIFY(board.Dtr() && board.Rts());
        QCOMPARE(port.Owner(), ResetControl::Owner());
        ResetControl::Release(port); // the other window's button: same state, no refusal
        QList<int> pauses;
        // The pulse asks for one 100 ms pause. Its last two line changes are RTS alone going low,
        // then both lines high again.
        ResetControl::Pulse(port, [&pauses](int ms) { pauses << ms; });
        QCOMPARE(pauses, QList<int>{100});
        const auto& l = board.LineChanges();
        QVERIFY(l[l.size() - 2].dtr && !l[l.size() - 2].rts);
        QVERIFY(l.last().dtr && l.last().rts);
        // Holding closes the port and gives up the claim (not Busy), and the board ends in reset.
        ResetControl::Hold(port, true);
        QVERIFY(!port.IsOpen());
        QVERIFY(!port.Busy());
        QCOMPARE(board.CurrentState(), AvrBoard::State::Reset);
        ResetControl::Hold(port, false); // already closed: the lines are down, no error

        // While another holder has claimed the port, Release throws VortanError and does not open
        // it.
        PortClaim other(port, QStringLiteral("Download"));
        QVERIFY_THROWS_EXCEPTION(VortanError, ResetControl::Release(port));
        QVERIFY(!port.IsOpen());
    }

    void terminalReceiveRules_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // CR is the line end and LF is always dropped, so CR LF gives one newline and a lone CR at
        // the end of a row also gives one.
        QTest::newRow("CR LF ends a line") << QByteArray("A\r\nB") << "A\nB";
        QTest::newRow("LF alone is dropped") << QByteArray("A\nB\n") << "AB";
        QTest::newRow("bytes above 127 are the Windows code page")
            << QByteArray("\xE7\xE3o \x80\x93\x81\r") << QString::fromUtf8("ção €“\u0081\n");
        QTest::newRow("NUL is kept")
            << QByteArray("a\0b", 3)
            << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    }
    void terminalReceiveRules() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TerminalText::Translate(bytes), text);
    }

    // The receive area's lines stop at the bound however the bytes are split.
    void terminalWrapsLongLines_data() {
        // column is the length of the current line before the bytes arrive; columnAfter is its
        // length afterwards.
        QTest::addColumn<int>("column");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columnAfter");
        const int max = TerminalText::kMaxLineLength;
        const QByteArray full(max, 'x');
        QTest::newRow("a full line stays one") << 0 << full << QString(max, 'x') << max;
        QTest::newRow("one more starts a new line")
            << 0 << full + 'y' << QString(max, 'x') + QStringLiteral("\ny") << 1;
        QTest::newRow("the bound counts what came before")
            << max - 1 << QByteArray("ab") << QStringLiteral("a\nb") << 1;
        // At the bound, the CR's own line end replaces the wrap: one newline, not two, and the
        // column becomes 1 for the z.
        QTest::newRow("at the bound a CR breaks only once")
            << max << QByteArray("\r\nz") << QStringLiteral("\nz") << 1;
        // LF is dropped without moving the column: starting at max - 1, the a brings it to max and
        // no break is made.
        QTest::newRow("LF neither counts nor breaks")
            << max - 1 << QByteArray("\n\na") << QStringLiteral("a") << max;
        QTest::newRow("a flood wraps every bound")
            << 0 << QByteArray(3 * max, 'w')
            << QString(max, 'w') + '\n' + QString(max, 'w') + '\n' + QString(max, 'w') << max;
    }
    void terminalWrapsLongLines() {
        QFETCH(int, column);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, columnAfter);
        // Translate reads and updates column through the pointer, so a line split over several
        // calls wraps at the same place.
        QCOMPARE(TerminalText::Translate(bytes, &column), text);
        QCOMPARE(column, columnAfter);
    }
};

// QTEST_MAIN gives the test an application object, which QTimer::singleShot and the port waits
// need.
QTEST_MAIN(TestAvrProgram)
#include "tst_avrprogram.moc"
