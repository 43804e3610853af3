// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/serialerror.h"
#include "board/serialport.h"
#include "board/vt1download.h"
#include "sim/simbackend.h"
#include "sim/vt1board.h"
#include "support/serialtesthost.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// A board whose handshake bytes are scripted: what it says when break starts and when it
// ends, and how it echoes (an echo can be dropped at one offset).
class ScriptBoard : public SerialBoardModel {
public:
    // Bytes the board sends when break starts and when it ends; an empty array sends nothing,
    // which leaves the host searching.
    QByteArray OnBreak, OnBreakEnd;
    int BreakStarts = 0;
    // Offset whose echo is withheld; -1 never matches an offset, so every byte is echoed.
    int DropEchoAt = -1;
    int Next = -1; // offset the next image byte belongs to; -1 before 0xAA
    // Called with each image byte's offset after its echo, so a test can act mid-transfer at a
    // chosen offset.
    std::function<void(int)> OnImageByte;

    void SetBreak(bool on) override {
        SerialBoardModel::SetBreak(on);
        if (on) {
            ++BreakStarts;
            Send(OnBreak);
        } else {
            Send(OnBreakEnd);
        }
    }
    // Ignores everything until 0xAA, then counts offsets down from 255: the byte after 0xAA is
    // offset 255 and the 256th is offset 0.
    void Receive(quint8 b) override {
        if (Next < 0) {
            if (b == 0xAA) Next = 255;
            return;
        }
        // Skipping the echo at DropEchoAt leaves the host waiting on a byte that never comes.
        if (Next != DropEchoAt) Send(b);
        if (OnImageByte) OnImageByte(Next);
        --Next;
    }
    void Say(const QByteArray& bytes) { Send(bytes); }
};

// Every byte value occurs exactly once because 7 is odd (i=0 gives 3, i=1 gives 10, i=255 gives
// 252), so a byte sent from the wrong offset fails the image compare.
QByteArray TestImage() {
    QByteArray image;
    for (int i = 0; i < 256; ++i)
        image.append(char((i * 7 + 3) & 0xFF));
    return image;
}

} // namespace

class TestVt1Download : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set by the factory when the port builds a backend; tests read a null value as proof that the
    // port was never opened.
    SimBackend* m_backend = nullptr;

    // A failed QVERIFY here returns only from this helper, not from the calling test.
    void WriteObj(const QByteArray& bytes) {
        QFile f(m_dir.filePath(QStringLiteral("code.obj")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void Attach(SerialPort& port, SerialBoardModel& board) {
        port.SetBackendFactory([this, &board] {
            auto b = std::make_unique<SimBackend>(&board);
            m_backend = b.get();
            return b;
        });
    }
    // The predicate passed here always returns true; imageFiles passes one returning false to
    // reach NotBuilt.
    Vt1Download::Outcome Run(SerialTestHost& host, SerialPort& port) {
        return Vt1Download::Run(host, port, m_dir.path(), [] { return true; });
    }

private slots:
    // Resets the backend pointer and rewrites a valid 256-byte image, since imageFiles leaves the
    // file short or removed.
    void init() {
        m_backend = nullptr;
        WriteObj(TestImage());
    }

    // The rows show the text as the two hex nibbles joined by a dot; the number is 0 when the high
    // nibble is a letter and only the high nibble when the low one is (0x2A gives 2).
    void versionText_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("2.1") << 0x21 << "2.1" << 21;
        QTest::newRow("2.2") << 0x22 << "2.2" << 22;
        QTest::newRow("one digit") << 0x05 << "5." << 5;
        QTest::newRow("hex letter second") << 0x2A << "2.A" << 2;
        QTest::newRow("hex letter first") << 0xB1 << "B.1" << 0;
    }
    void versionText() {
        QFETCH(int, version);
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(Vt1Download::VersionText(quint8(version)), text);
        QCOMPARE(Vt1Download::VersionNumber(quint8(version)), number);
    }

    // The whole exchange against the board: the image arrives intact, at the rate the
    // version calls for, and the port ends closed at 4800 baud.
    void download_data() {
        // Among these rows only version 0x22 raises the transfer rate to 9600; 0x2A reads as 2 and
        // stays at 4800.
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("transferRate");
        QTest::newRow("2.1 stays at 4800") << 0x21 << 4800;
        QTest::newRow("2.2 goes to 9600") << 0x22 << 9600;
        QTest::newRow("5. stays") << 0x05 << 4800;
        QTest::newRow("2.A reads as 2") << 0x2A << 4800;
        QTest::newRow("B.1 reads as 0") << 0xB1 << 4800;
    }
    void download() {
        QFETCH(int, version);
        QFETCH(int, transferRate);
        Vt1BoardOptions o;
        o.version = quint8(version);
        Vt1Board board(o);
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        // Cancel is already set before the run, yet the result must still be Done.
        host.Cancel = true; // a stale Escape from before the command does not count
        const auto out = Run(host, port);
        QCOMPARE(int(out.result), int(Vt1Download::Result::Done));
        QCOMPARE(board.Image(), TestImage());
        QCOMPARE(board.TransferRate(), transferRate);
        QCOMPARE(port.Rate(), br4800);
        QVERIFY(!port.IsOpen());
        QCOMPARE(host.Statuses.first(), QStringLiteral("Procurando VT, ESC cancela"));
        QCOMPARE(host.PortStatus(),
                 QStringLiteral(" Firmware versão ") + Vt1Download::VersionText(quint8(version)));
        // Expected progress: every tenth offset from 5 up to 255, which is 26 values, then a final
        // 0.
        QList<int> expected;
        for (int p = 5; p <= 255; p += 10)
            expected << p;
        expected << 0;
        QCOMPARE(host.Positions, expected);
        QVERIFY(!host.ShowPercent);
        QVERIFY(host.Dialogs_.Messages.isEmpty());
        // 0xAA, then offset 255 first and offset 0 last.
        QCOMPARE(quint8(board.Received().at(0)), quint8(0xAA));
        QCOMPARE(board.Received().at(1), TestImage().at(255));
        QCOMPARE(board.Received().back(), TestImage().at(0));
    }

    void handshakeVariants_data() {
        QTest::addColumn<QByteArray>("onBreak");
        QTest::addColumn<QByteArray>("onBreakEnd");
        // Each row ends on 0xA6 followed by the version 0x21, split differently between the break
        // and break-end replies.
        QTest::newRow("repeated F0") << QByteArray("\xF0\xF0\xF0\xA6\x21") << QByteArray();
        // 0xF0 then 0x55: the search starts again with the break already ended.
        QTest::newRow("F0 then 55") << QByteArray("\xF0\x55") << QByteArray("\x77\xF0\xF0\xA6\x21");
        QTest::newRow("noise before F0")
            << QByteArray("\x11\x22\xF0\xF0") << QByteArray("\xA6\x21");
    }
    void handshakeVariants() {
        QFETCH(QByteArray, onBreak);
        QFETCH(QByteArray, onBreakEnd);
        ScriptBoard board;
        board.OnBreak = onBreak;
        board.OnBreakEnd = onBreakEnd;
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        const auto out = Run(host, port);
        QCOMPARE(int(out.result), int(Vt1Download::Result::Done));
        QCOMPARE(out.version, 0x21);
        // Only one break may be raised however the handshake bytes are split, and it must be
        // released afterwards.
        QCOMPARE(board.BreakStarts, 1);
        QVERIFY(!board.Break());
        // 257 = the 0xAA marker plus the 256 image bytes.
        QCOMPARE(board.Received().size(), 257);
    }

    // The board sends a single 0xF0 on break; after 100 ms the test checks that the break is still
    // held and sends a second 0xF0, so one 0xF0 alone must not end the break.
    void singleByteIsNotRead() {
        ScriptBoard board;
        board.OnBreak = QByteArray("\xF0");
        board.OnBreakEnd = QByteArray("\xF0\xA6\x21");
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        bool breakStillHeld = false;
        QTimer::singleShot(100, [&] {
            breakStillHeld = board.Break();
            board.Say(QByteArray("\xF0"));
        });
        QCOMPARE(int(Run(host, port).result), int(Vt1Download::Result::Done));
        QVERIFY(breakStillHeld);
    }

    void echoErrors_data() {
        QTest::addColumn<int>("corruptAt");
        QTest::addColumn<int>("dropAt");
        QTest::newRow("wrong echo at the first byte") << 255 << -1;
        QTest::newRow("wrong echo at the last byte") << 0 << -1;
        QTest::newRow("missing echo") << -1 << 100;
    }
    void echoErrors() {
        QFETCH(int, corruptAt);
        QFETCH(int, dropAt);
        Vt1BoardOptions o;
        o.version = 0x22;
        o.corruptEchoAt = corruptAt;
        Vt1Board vt1(o);
        ScriptBoard script;
        script.OnBreak = QByteArray("\xF0\xF0\xA6\x22");
        script.DropEchoAt = dropAt;
        SerialPort port;
        // A corrupt echo comes from Vt1Board options; a missing echo needs ScriptBoard, because
        // only ScriptBoard can drop an echo.
        Attach(port, dropAt >= 0 ? static_cast<SerialBoardModel&>(script) : vt1);
        SerialTestHost host;
        const auto out = Run(host, port);
        // At most one of the two columns is set, so this picks the offset that should fail.
        const int at = dropAt >= 0 ? dropAt : corruptAt;
        QCOMPARE(int(out.result), int(Vt1Download::Result::EchoError));
        QCOMPARE(out.errorPosition, at);
        QCOMPARE(host.Dialogs_.Messages.size(), 1);
        QCOMPARE(host.Dialogs_.Messages[0].Title, QStringLiteral("Erro na EEPROM"));
        QCOMPARE(host.Dialogs_.Messages[0].Text, QStringLiteral("Erro na posição %1").arg(at));
        QCOMPARE(host.Dialogs_.Messages[0].Buttons, int(Dialogs::Ok | Dialogs::Cancel));
        QCOMPARE(host.Positions.last(), 0);
        QVERIFY(!host.ShowPercent);
        QVERIFY(!port.IsOpen());
        QCOMPARE(port.Rate(), br4800);
        QCOMPARE(host.PortStatus(), QStringLiteral(" Firmware versão 2.2"));
        // Nothing below the failing offset was sent.
        const SerialBoardModel& board = dropAt >= 0 ? static_cast<SerialBoardModel&>(script) : vt1;
        // The host stops after the failing offset: at 255 it has sent 2 bytes, at 100 it has sent
        // 157, and at 0 it has sent 257.
        QCOMPARE(board.Received().size(), 1 + 256 - at);
    }

    void cancelInSearch_data() {
        QTest::addColumn<QByteArray>("onBreak");
        QTest::newRow("no board") << QByteArray();
        QTest::newRow("after 0xF0, awaiting 0xA6") << QByteArray("\xF0\xF0");
    }
    void cancelInSearch() {
        QFETCH(QByteArray, onBreak);
        ScriptBoard board;
        board.OnBreak = onBreak;
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        // Cancel arrives 50 ms into the run, while the handshake search is still going on.
        QTimer::singleShot(50, [&] { host.Cancel = true; });
        const auto out = Run(host, port);
        QCOMPARE(int(out.result), int(Vt1Download::Result::Cancelled));
        QCOMPARE(host.PortStatus(), QString());
        QVERIFY(!host.ShowPercent);
        QVERIFY(!port.IsOpen());
        QVERIFY(!board.Break());
        // No 0xAA went out, so the board recorded nothing.
        QVERIFY(board.Received().isEmpty());
    }

    // A cancel during the transfer stops the sending but still reports Done, with
    // cancelledInTransfer set and no error dialog.
    void cancelInTransfer() {
        ScriptBoard board;
        board.OnBreak = QByteArray("\xF0\xF0\xA6\x22");
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        board.OnImageByte = [&](int offset) {
            if (offset == 200) host.Cancel = true;
        };
        const auto out = Run(host, port);
        QCOMPARE(int(out.result), int(Vt1Download::Result::Done));
        QVERIFY(out.cancelledInTransfer);
        // Cancel is raised while offset 200 is handled, so offsets 255 down to 200 (56 bytes)
        // follow the 0xAA.
        QCOMPARE(board.Received().size(), 1 + 56); // offsets 255 .. 200
        QVERIFY(host.Dialogs_.Messages.isEmpty());
        QCOMPARE(host.PortStatus(), QStringLiteral(" Firmware versão 2.2"));
        QVERIFY(!port.IsOpen());
        QCOMPARE(port.Rate(), br4800);
    }

    void imageFiles() {
        ScriptBoard board;
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        // 100 bytes gives NoImage with no status shown; the null backend shows the port was never
        // opened.
        WriteObj(QByteArray(100, 'x'));
        QCOMPARE(int(Run(host, port).result), int(Vt1Download::Result::NoImage));
        QVERIFY(host.Statuses.isEmpty());
        QCOMPARE(m_backend, nullptr);

        // 128..255 bytes: a clear file error before the port is touched.
        WriteObj(QByteArray(200, 'x'));
        try {
            Run(host, port);
            QFAIL("a short image must fail");
        } catch (const VortanError& e) {
            QVERIFY(e.Text().contains(QStringLiteral("200 bytes")));
        }
        QCOMPARE(m_backend, nullptr);

        QFile::remove(m_dir.filePath(QStringLiteral("code.obj")));
        // A missing image file also throws before the port is built.
        QVERIFY_THROWS_EXCEPTION(VortanError, Run(host, port));
        QCOMPARE(m_backend, nullptr);

        QCOMPARE(int(Vt1Download::Run(host, port, m_dir.path(), [] { return false; }).result),
                 int(Vt1Download::Result::NotBuilt));
    }

    void unpluggedDuringTransfer() {
        ScriptBoard board;
        board.OnBreak = QByteArray("\xF0\xF0\xA6\x22");
        SerialPort port;
        Attach(port, board);
        SerialTestHost host;
        board.OnImageByte = [&](int offset) {
            // The unplug is queued for the next event-loop turn, so it happens while the host
            // waits for this offset's missing echo.
            if (offset == 128) QTimer::singleShot(0, [&] { m_backend->Unplug(); });
        };
        board.DropEchoAt = 128; // the adapter vanishes while the host awaits this echo
        try {
            Run(host, port);
            QFAIL("the lost device must end the command");
        } catch (const SerialPortError& e) {
            // The lost device comes back as a ClearErrorFailed SerialPortError rather than an echo
            // error.
            QCOMPARE(e.Code(), int(SerialPortError::ClearErrorFailed));
        }
        // The port must still end closed and back at 4800 baud even though the run ended by
        // throwing.
        QVERIFY(!port.IsOpen());
        QCOMPARE(port.Rate(), br4800);
    }
};

QTEST_MAIN(TestVt1Download)
#include "tst_vt1download.moc"
