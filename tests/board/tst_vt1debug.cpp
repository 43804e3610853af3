// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/serialport.h"
#include "board/ui/frmdebug.h"
#include "board/vt1debug.h"
#include "board/vt1debugloop.h"
#include "sim/simbackend.h"
#include "sim/vt1board.h"
#include "support/scripteddialogs.h"
#include "support/verifycmp.h"
#include "support/windowparts.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

namespace {

// The board side of the line, driven by the test.
class TalkBoard : public SerialBoardModel {
public:
    int Opens = 0;
    void HostOpened() override { ++Opens; }
    void Receive(quint8) override {}
    void Say(const QByteArray& bytes) { Send(bytes); }
};

// The packet of the worked example: noise, 0xF0, a byte before the marker, the marker,
// 18 skipped bytes, then b0..b13.
QByteArray Packet(const QByteArray& vars, const QByteArray& before = QByteArray("\x11", 1)) {
    return QByteArray(1, char(0xF0)) + before + char(0x5A) + QByteArray(18, char(0xEE)) + vars;
}

QByteArray OneToFourteen() {
    QByteArray v;
    for (int i = 1; i <= 14; ++i)
        v.append(char(i));
    return v;
}

class RecordView : public Vt1Debug::View {
public:
    QStringList Panels = Vt1Debug::Panels(QByteArray(), false);
    QString Caption;
    bool Word = false;
    QList<QStringList> Packets;
    std::function<void(int)> OnPacket;
    void SetPanel(int i, const QString& text) override { Panels[i] = text; }
    void SetCaption(const QString& text) override { Caption = text; }
    bool WordView() const override { return Word; }
    QList<QByteArray> Vars;
    void PacketValues(const QByteArray& vars) override { Vars << vars; }
    void PacketDone(int n) override {
        Packets << Panels;
        if (OnPacket) OnPacket(n);
    }
};

// Runs test steps from a timer, each once its condition holds: the window's loop holds the
// event that started it, so the test can only act from inside that loop.
class Steps : public QObject {
public:
    Steps() {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!m_steps.isEmpty() && m_steps.first().first()) m_steps.takeFirst().second();
        });
        m_timer.start(10);
    }
    void Add(std::function<bool()> when, std::function<void()> act) { m_steps.append({when, act}); }
    bool Done() const { return m_steps.isEmpty(); }

private:
    QTimer m_timer;
    QList<QPair<std::function<bool()>, std::function<void()>>> m_steps;
};

} // namespace

class TestVt1Debug : public QObject {
    Q_OBJECT

    TalkBoard m_board;

    void Attach(SerialPort& port) {
        port.SetBackendFactory([this] { return std::make_unique<SimBackend>(&m_board); });
    }

private slots:
    void texts_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("b0 = 65") << Vt1Debug::ByteText(0, 65) << " b0 =065 $41 %01000001";
        QTest::newRow("b13 = 14") << Vt1Debug::ByteText(13, 14) << " b13=014 $0E %00001110";
        QTest::newRow("b9 = 255") << Vt1Debug::ByteText(9, 255) << " b9 =255 $FF %11111111";
        QTest::newRow("w0 = 4660") << Vt1Debug::WordText(0, 4660) << " w0 = 04660 $1234 ";
        QTest::newRow("w0 bits") << Vt1Debug::WordBinText(0, 4660) << " w0 =%0001001000110100";
        QTest::newRow("w6 = 65535") << Vt1Debug::WordText(6, 65535) << " w6 = 65535 $FFFF ";
        QTest::newRow("dectobin 0") << Vt1Debug::dectobin(0, 8) << "00000000";
        QTest::newRow("initial b10")
            << Vt1Debug::Panels(QByteArray(), false)[10] << " b10=000 $00 %00000000";
    }
    void texts() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // The loop against a board that sends the given bytes; the panels of each packet.
    void loop_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("word");
        QTest::addColumn<int>("packets");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("text");
        const QByteArray example = QByteArray("\x00", 1) + Packet(OneToFourteen());
        QTest::newRow("byte view b0") << example << false << 1 << 0 << " b0 =001 $01 %00000001";
        QTest::newRow("byte view b13") << example << false << 1 << 13 << " b13=014 $0E %00001110";
        QTest::newRow("word view w0") << example << true << 1 << 0 << " w0 = 00513 $0201 ";
        QTest::newRow("word view w6 bits")
            << example << true << 1 << 13 << " w6 =%0000111000001101";
        // The second 0xF0 is one of the bytes before the marker.
        QTest::newRow("F0 F0 5A") << Packet(OneToFourteen(), QByteArray("\xF0", 1)) << false << 1
                                  << 1 << " b1 =002 $02 %00000010";
        QByteArray high = OneToFourteen();
        high[13] = char(0xF0);
        QTest::newRow("packets after a high b13")
            << Packet(high) + Packet(OneToFourteen()) + Packet(high) << true << 3 << 13
            << " w6 =%1111000000001101";
    }
    void loop() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, word);
        QFETCH(int, packets);
        QFETCH(int, panel);
        QFETCH(QString, text);
        SerialPort port;
        Attach(port);
        RecordView view;
        view.Word = word;
        QTimer::singleShot(10, [&] { m_board.Say(bytes); });
        QCOMPARE(Vt1Debug::Run(port, view, nullptr, nullptr, 0, packets), Vt1Debug::End::Limit);
        QCOMPARE(view.Packets.size(), packets);
        QCOMPARE(view.Panels[panel], text);
        QCOMPARE(view.Caption, QStringLiteral("Debug (%1)").arg(packets));
        // The plot takes each packet's variables whole.
        QCOMPARE(view.Vars.size(), packets);
        QCOMPARE(view.Vars.last(), bytes.right(Vt1Debug::kPanels));
        QVERIFY(!port.IsOpen());
    }

    // A board that stops in the middle of a packet: the packet is dropped after the read
    // time-out and the next one is counted; Escape at a byte wait ends the loop at once.
    void stalledPacket() {
        SerialPort port;
        Attach(port);
        RecordView view;
        const QByteArray p = Packet(OneToFourteen());
        QTimer::singleShot(10, [&] { m_board.Say(p.left(10)); });
        QTimer::singleShot(1500, [&] { m_board.Say(p); });
        QCOMPARE(Vt1Debug::Run(port, view, nullptr, nullptr, 0, 1), Vt1Debug::End::Limit);
        QCOMPARE(view.Caption, QStringLiteral("Debug (1)"));

        bool cancel = false;
        QTimer::singleShot(10, [&] { m_board.Say(p.left(10)); });
        QTimer::singleShot(200, [&] { cancel = true; });
        QElapsedTimer t;
        t.start();
        QCOMPARE(Vt1Debug::Run(
                     port, view, [&] { return cancel; }, [&] { cancel = false; }),
                 Vt1Debug::End::AtWait);
        VERIFY_CMP(t.elapsed(), <, 1000);
        QVERIFY(!port.IsOpen());
    }

    void cancelDuringPacketFinishesIt() {
        SerialPort port;
        Attach(port);
        RecordView view;
        bool cancel = false;
        view.OnPacket = [&](int) { cancel = true; };
        QTimer::singleShot(10,
                           [&] { m_board.Say(Packet(OneToFourteen()) + Packet(OneToFourteen())); });
        QCOMPARE(Vt1Debug::Run(
                     port, view, [&] { return cancel; }, [&] { cancel = false; }),
                 Vt1Debug::End::AfterPacket);
        QCOMPARE(view.Packets.size(), 1);
    }

    // The loop as the window and the CLI run it: the port held as "Debug" for the run and
    // free after it, a second run refused while one is under way, a port failure returned
    // with the port closed.
    void coreLoop() {
        SerialPort port;
        Attach(port);
        Vt1DebugLoop loop(port);
        RecordView view;
        QString owner;
        bool secondRan = true;
        view.OnPacket = [&](int) {
            owner = port.Owner();
            QVERIFY(loop.Running());
            RecordView other;
            loop.Run(other, nullptr, nullptr, 0, 1);
            secondRan = !other.Caption.isEmpty() || !loop.Running();
        };
        QTimer::singleShot(10, [&] { m_board.Say(Packet(OneToFourteen())); });
        const Vt1DebugLoop::Outcome done = loop.Run(view, nullptr, nullptr, 0, 1);
        QVERIFY(!done.failed);
        QCOMPARE(done.end, Vt1Debug::End::Limit);
        QCOMPARE(owner, QStringLiteral("Debug"));
        QVERIFY(!secondRan);
        QVERIFY(loop.Ended() && !loop.Running());
        QVERIFY(!port.Busy() && !port.IsOpen());

        port.SetBackendFactory([this] {
            auto b = std::make_unique<SimBackend>(&m_board);
            b->FailNextOpen(EACCES);
            return b;
        });
        const Vt1DebugLoop::Outcome failed = loop.Run(view, nullptr, nullptr, 0, 1);
        QVERIFY(failed.failed);
        QCOMPARE(failed.error,
                 QStringLiteral("Unable to open com port (win error code: %1)").arg(EACCES));
        QVERIFY(!loop.Ended() && !loop.Running());
        QVERIFY(!port.Busy() && !port.IsOpen());
    }

    // --- the window. Its loop runs inside the event that started it, so the test's steps
    // run from a timer inside that loop, each once its condition holds.
    void window() {
        SerialPort port;
        Attach(port);
        ScriptedDialogs dialogs;
        bool cancel = true; // a stale flag is cleared when the loop starts
        frmDebug w(
            &port, &dialogs, [&] { return cancel; }, [&](bool on) { cancel = on; });
        QCOMPARE(Part<QLabel>(w, "txtB13")->text(), QStringLiteral(" b13=000 $00 %00000000"));
        QVERIFY(Part<QRadioButton>(w, "opByte")->isChecked());
        const int opensBefore = m_board.Opens;
        Steps steps;
        QString owner, byteText, wordText;
        steps.Add([&] { return w.LoopRunning(); },
                  [&] {
                      owner = port.Owner();
                      m_board.Say(Packet(OneToFourteen()));
                  });
        steps.Add(
            [&] { return w.windowTitle() == QLatin1String("Debug (1)"); },
            [&] {
                byteText = Part<QLabel>(w, "txtB0")->text();
                w.FormActivate(); // a new activation while the loop runs starts no second loop
                Part<QRadioButton>(w, "opWord")->setChecked(true);
                m_board.Say(Packet(OneToFourteen()));
            });
        steps.Add([&] { return w.windowTitle() == QLatin1String("Debug (2)"); },
                  [&] {
                      wordText = Part<QLabel>(w, "txtB0")->text();
                      QTest::keyClick(
                          &w, Qt::Key_Escape); // nothing comes now: Timer1 closes the window
                  });
        w.show();
        QTRY_VERIFY(steps.Done() && !w.isVisible());
        QCOMPARE(owner, QStringLiteral("Debug"));
        QCOMPARE(byteText, QStringLiteral(" b0 =001 $01 %00000001"));
        QCOMPARE(wordText, QStringLiteral(" w0 = 00513 $0201 "));
        QCOMPARE(m_board.Opens, opensBefore + 1);
        QVERIFY(!port.IsOpen());
        QVERIFY(!port.Busy());
    }

    void windowEndings_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Fechar") << "fechar";
        QTest::newRow("frame close button") << "close";
        QTest::newRow("Escape in mid-packet") << "escape";
    }
    void windowEndings() {
        QFETCH(QString, how);
        SerialPort port;
        Attach(port);
        ScriptedDialogs dialogs;
        bool cancel = false;
        frmDebug w(
            &port, &dialogs, [&] { return cancel; }, [&](bool on) { cancel = on; });
        for (int showing = 0; showing < 2; ++showing) {
            Steps steps;
            steps.Add([&] { return w.LoopRunning(); },
                      [&] {
                          m_board.Say(
                              Packet(OneToFourteen()).left(12)); // the board stops inside a packet
                      });
            steps.Add([] { return true; },
                      [&] {
                          if (how == QLatin1String("fechar"))
                              Part<QPushButton>(w, "cmdFechar")->click();
                          else if (how == QLatin1String("close"))
                              w.close();
                          else
                              QTest::keyClick(&w, Qt::Key_Escape);
                      });
            w.show();
            QTRY_VERIFY_WITH_TIMEOUT(steps.Done() && !w.isVisible() && !w.LoopRunning(), 3000);
            QVERIFY(!port.IsOpen());
        }
    }

    void windowPortFailure() {
        SerialPort port;
        port.SetBackendFactory([this] {
            auto b = std::make_unique<SimBackend>(&m_board);
            b->FailNextOpen(EACCES);
            return b;
        });
        ScriptedDialogs dialogs;
        bool cancel = false;
        frmDebug w(
            &port, &dialogs, [&] { return cancel; }, [&](bool on) { cancel = on; });
        w.show();
        QTRY_COMPARE(dialogs.Messages.size(), 1);
        QCOMPARE(dialogs.Messages[0].Text,
                 QStringLiteral("Unable to open com port (win error code: %1)").arg(EACCES));
        QVERIFY(!port.Busy());
        QVERIFY(!port.IsOpen());
        // The loop has ended, the window stays: Timer1 closes only after a loop that ended
        // at a wait, and "Fechar" only sets the cancel flag.
        QVERIFY(!w.LoopRunning());
        QVERIFY(!w.LoopEnded());
        w.Timer1Timer();
        QVERIFY(w.isVisible());
        Part<QPushButton>(w, "cmdFechar")->click();
        QVERIFY(cancel);
        QVERIFY(w.isVisible());
        w.close();
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestVt1Debug)
#include "tst_vt1debug.moc"
