// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/serialport.h"
#include "board/terminaltext.h"
#include "board/ui/frmterminal.h"
#include "editor/ui/colormemo.h"
#include "editor/ui/gradprogress.h"
#include "sim/avrboard.h"
#include "sim/simbackend.h"
#include "support/avrtooldir.h"
#include "support/scripteddialogs.h"
#include "support/verifycmp.h"
#include "support/windowparts.h"
#include "workspace/ui/mainwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

namespace {
// A board whose running program can be made to talk from the test.
class TalkingBoard : public AvrBoard {
public:
    using AvrBoard::AvrBoard;
    void Say(const QByteArray& bytes) { Send(bytes); }
};
} // namespace

// The AVR board commands as the user runs them: reset buttons, "Compila e Grava", terminal.
class TestAvrBoardWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<AvrToolDir> m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<TalkingBoard> m_board;
    std::unique_ptr<MainWindow> m_window;

    void MakeWindow(const AvrBoardOptions& o = {}) {
        m_board = std::make_unique<TalkingBoard>(o);
        m_window = std::make_unique<MainWindow>(m_dir->Path(), false, &m_dialogs);
        m_window->Work().Link().Port().SetBackendFactory(
            [this] { return std::make_unique<SimBackend>(m_board.get()); });
        m_window->mnuBASICClick();
        m_window->mnuVTM8Click();
        m_window->show();
    }
    TalkingBoard& Board() { return *m_board; }
    // Which of Libera Reset, Reset Momentaneo, Mantem em Reset can be pressed.
    QList<bool> ResetButtons() const {
        const MainWindow& w = *m_window;
        return {Part<QToolButton>(w, "cmdResetOn")->isEnabled(),
                Part<QToolButton>(w, "cmdReset")->isEnabled(),
                Part<QToolButton>(w, "cmdResetOff")->isEnabled()};
    }
    // Which of the terminal's Libera Reset, Mantém em Reset can be pressed.
    QList<bool> TerminalResetButtons() const {
        const frmTerminal& t = *Part<frmTerminal>(*m_window, "frmTerminal");
        return {Part<QToolButton>(t, "cmdResetOn")->isEnabled(),
                Part<QToolButton>(t, "cmdResetOff")->isEnabled()};
    }

private slots:
    void init() {
        m_dir = std::make_unique<AvrToolDir>();
        m_dialogs = ScriptedDialogs();
    }
    void cleanup() {
        m_window.reset();
        m_board.reset();
    }

    void resetButtons() {
        MakeWindow();
        MainWindow& w = *m_window;
        QCOMPARE(ResetButtons(), (QList<bool>{true, false, false}));
        QVERIFY(!Part<QToolButton>(w, "cmdRun")->isVisible());

        w.cmdResetOnClick();
        QCOMPARE(ResetButtons(), (QList<bool>{false, true, true}));
        QVERIFY(w.Work().Link().Port().IsOpen());
        QVERIFY(m_board->Dtr() && m_board->Rts());
        QCOMPARE(m_board->CurrentState(), AvrBoard::State::Running);

        const int before = m_board->LineChanges().size();
        w.cmdResetClick();
        const auto& l = m_board->LineChanges();
        QCOMPARE(l.size(), before + 2);
        QVERIFY(l[before].dtr && !l[before].rts);
        QVERIFY(l[before + 1].dtr && l[before + 1].rts);
        VERIFY_CMP(l[before + 1].atMs - l[before].atMs, >=, 100);
        QVERIFY(w.Work().Link().Port().IsOpen());
        QCOMPARE(ResetButtons(), (QList<bool>{false, true, true}));

        w.cmdResetOffClick();
        QCOMPARE(ResetButtons(), (QList<bool>{true, false, false}));
        QVERIFY(!w.Work().Link().Port().IsOpen());
        QVERIFY(!m_board->Dtr() && !m_board->Rts());
        QVERIFY(m_dialogs.Messages.isEmpty());
    }

    // "Compila e Grava" while the reset is released: the reset is held first, the source
    // built, and the images the build loaded reach the board.
    void programFromReleasedState() {
        MakeWindow();
        MainWindow& w = *m_window;
        Part<ColorMemo>(w, "RichEdit1")
            ->SetLines(
                {"X = 1", "'hex 000000:C001", "'hex 000028:9508", "'eep 0000:11", "'eep 0002:33"});
        w.cmdResetOnClick();
        w.cmdGravaM8Click();
        QVERIFY2(m_dialogs.Messages.isEmpty(), qPrintable(m_dialogs.Messages.value(0).Text));
        QVERIFY(w.Work().Compilado());
        QCOMPARE(ResetButtons(), (QList<bool>{true, false, false}));
        QCOMPARE(Part<QLabel>(w, "Panel2")->text(), QStringLiteral("VT AVR 1.0"));
        QVERIFY(!w.Work().Link().Port().IsOpen());
        QCOMPARE(w.Work().Link().Port().Rate(), br4800);
        QVERIFY(!w.Work().Link().Port().Busy());
        QCOMPARE(Part<GradProgress>(w, "Panel3")->MaxValue(), 255);
        QCOMPARE(Part<GradProgress>(w, "Panel3")->Position(), 0);
        QVERIFY(!Part<GradProgress>(w, "Panel3")->ShowPercent());
        const MemoryImages& im = w.Work().LastBuild().Images;
        QCOMPARE(im.FimFlash, quint16(0x28));
        QCOMPARE(m_board->Flash().size(), 2 * (0x28 + 1));
        QCOMPARE(quint8(m_board->Flash()[0]), quint8(0x01));
        QCOMPARE(quint8(m_board->Flash()[2 * 0x28 + 1]), quint8(0x95));
        QCOMPARE(m_board->Eeprom(), QByteArray("\x11\x00\x33", 3));
        QCOMPARE(m_board->Problems(), QStringList());
    }

    // Two builds in a row in one window: the second program reaches the board alone. The
    // BASIC program's code in the low words and its one EEPROM byte (at address 0) do not go
    // out with the C program linked high in the flash after it.
    void secondBuildSendsNothingOfTheFirst() {
        MakeWindow();
        MainWindow& w = *m_window;
        Part<ColorMemo>(w, "RichEdit1")
            ->SetLines({"X = 1", "'hex 000000:C001", "'hex 000001:E0F0", "'eep 0000:11"});
        w.cmdGravaM8Click();
        QCOMPARE(m_board->Flash(), QByteArray("\x01\xC0\xF0\xE0", 4));
        QCOMPARE(m_board->Eeprom(), QByteArray("\x11", 1));

        w.mnuCClick();
        Part<ColorMemo>(w, "RichEdit1")
            ->SetLines({"int main(void);", "//!hex-copia " VORTAN_TEST_DATA "/avr/high-m8.hex"});
        w.cmdGravaM8Click();
        QVERIFY2(m_dialogs.Messages.isEmpty(), qPrintable(m_dialogs.Messages.value(0).Text));
        QCOMPARE(m_board->Sessions(), 2);
        QFile map(VORTAN_TEST_DATA "/avr/high-m8.bin");
        QVERIFY(map.open(QIODevice::ReadOnly));
        QCOMPARE(m_board->Flash(), map.readAll()); // words 0 to 0xBFF as zeros
        QCOMPARE(m_board->Eeprom(), QByteArray());
        QCOMPARE(m_board->Problems(), QStringList());
    }

    void programRefusedWhileThePortIsHeld() {
        MakeWindow();
        MainWindow& w = *m_window;
        PortClaim other(w.Work().Link().Port(), QStringLiteral("Download"));
        w.cmdGravaM8Click();
        w.cmdResetOnClick();
        QCOMPARE(m_dialogs.Messages.size(), 2);
        QCOMPARE(m_dialogs.Messages[0].Text, SerialPort::BusyMessage(QStringLiteral("Download")));
        QVERIFY(m_board->Received().isEmpty());
        QVERIFY(!w.Work().Compilado());
        QCOMPARE(ResetButtons(), (QList<bool>{true, false, false}));
    }

    // The terminal's rate list, reset buttons and typing.
    void terminalPortWork() {
        MakeWindow();
        MainWindow& w = *m_window;
        frmTerminal& t = *Part<frmTerminal>(w, "frmTerminal");
        QPlainTextEdit* typing = Part<QPlainTextEdit>(t, "Memo2");
        QComboBox* rates = Part<QComboBox>(t, "ComboBox1");
        QCOMPARE(t.windowTitle(), QStringLiteral("Terminal"));
        QCOMPARE(rates->currentText(), QStringLiteral("19200 bps"));
        QCOMPARE(Part<QToolButton>(t, "cmdResetOff")->toolTip(),
                 QString::fromUtf8("Mantém em Reset"));
        t.show();
        QCOMPARE(w.Work().Link().Port().Rate(), br19200);

        QTest::keyClicks(typing, QStringLiteral("x")); // reset held: nothing is sent
        t.cmdResetOnClick();
        QVERIFY(w.Work().Link().Port().IsOpen());
        QCOMPARE(TerminalResetButtons(), (QList<bool>{false, true}));
        // One reset state: the main window's buttons show it too.
        QCOMPARE(ResetButtons(), (QList<bool>{false, true, true}));
        QTest::keyClick(typing, 'a');
        QTest::sendKeyEvent(QTest::Click, typing, Qt::Key_unknown, QString::fromUtf8("ç"),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, typing, Qt::Key_unknown, QString::fromUtf8("€"),
                            Qt::NoModifier);
        QTest::keyClick(typing, Qt::Key_Return);
        QTest::keyClick(typing, Qt::Key_Backspace);
        QCOMPARE(m_board->Received(), QByteArray("a\xE7\x80\r\x08"));

        rates->setCurrentIndex(0);
        QCOMPARE(w.Work().Link().Port().Rate(), br2400);
        QCOMPARE(m_board->Rate(), 2400);

        t.cmdEndClick();
        QVERIFY(!t.isVisible());
        QVERIFY(!w.Work().Link().Port().IsOpen());
        QVERIFY(!m_board->Dtr() && !m_board->Rts());
        QCOMPARE(TerminalResetButtons(), (QList<bool>{true, false}));
        // The main window no longer offers "Reset Momentâneo" on the closed port.
        QCOMPARE(ResetButtons(), (QList<bool>{true, false, false}));
        QCOMPARE(w.Work().Link().Port().Rate(), br2400);
        QVERIFY(m_dialogs.Messages.isEmpty());
    }

    // Escape in the typing area is a character for the board and leaves the window open;
    // the frame's close button ends the terminal as "Fim" does.
    void terminalEscapeAndFrameClose() {
        MakeWindow();
        MainWindow& w = *m_window;
        frmTerminal& t = *Part<frmTerminal>(w, "frmTerminal");
        QPlainTextEdit* receive = Part<QPlainTextEdit>(t, "Memo1");
        QPlainTextEdit* typing = Part<QPlainTextEdit>(t, "Memo2");
        t.show();
        t.cmdResetOnClick();
        QTest::keyClick(typing, Qt::Key_Escape);
        QTest::keyClick(receive, Qt::Key_Escape);
        QCOMPARE(m_board->Received(), QByteArray("\x1b"));
        QVERIFY(t.isVisible());
        QVERIFY(w.Work().Link().Port().IsOpen());

        QVERIFY(t.close());
        QVERIFY(!t.isVisible());
        QVERIFY(!w.Work().Link().Port().IsOpen());
        QVERIFY(!m_board->Dtr() && !m_board->Rts());
        QCOMPARE(TerminalResetButtons(), (QList<bool>{true, false}));
        QVERIFY(m_dialogs.Messages.isEmpty());
    }

    // What the board sends reaches the receive area only while the terminal shows, line by
    // line, in order, however fast it comes.
    void terminalReceives() {
        MakeWindow();
        MainWindow& w = *m_window;
        frmTerminal& t = *Part<frmTerminal>(w, "frmTerminal");
        QPlainTextEdit* receive = Part<QPlainTextEdit>(t, "Memo1");
        w.cmdResetOnClick();
        QCOMPARE(TerminalResetButtons(), (QList<bool>{false, true}));
        Board().Say("xyz");
        QTRY_COMPARE(w.Work().Link().Port().BytesWaiting(), 3); // left for whoever reads the port
        QCOMPARE(receive->toPlainText(), QString());
        w.Work().Link().Port().PurgeBuffers(true, false);

        t.show();
        Board().Say("A\r\nB");
        QTRY_COMPARE(receive->toPlainText(), QStringLiteral("A\nB"));

        t.SpeedButton1Click();
        QString expected;
        for (int i = 0; i < 3000; ++i) {
            Board().Say("linha " + QByteArray::number(i) + "\r\n");
            expected += QStringLiteral("linha %1\n").arg(i);
            if (i % 40 == 39) QTRY_COMPARE(w.Work().Link().Port().BytesWaiting(), 0);
        }
        QTRY_COMPARE(receive->toPlainText(), expected);
        QCOMPARE(receive->document()->blockCount(), 3001);
        QVERIFY(m_dialogs.Messages.isEmpty());
    }

    void terminalReceiveRules() {
        MakeWindow();
        MainWindow& w = *m_window;
        frmTerminal& t = *Part<frmTerminal>(w, "frmTerminal");
        QPlainTextEdit* receive = Part<QPlainTextEdit>(t, "Memo1");
        QPlainTextEdit* typing = Part<QPlainTextEdit>(t, "Memo2");
        t.Session().Receive("A\r\nB");
        t.Session().Flush();
        QCOMPARE(receive->toPlainText(), QStringLiteral("A\nB"));
        t.SpeedButton1Click();
        QCOMPARE(receive->document()->blockCount(), 1);
        QCOMPARE(receive->toPlainText(), QString());
        QCOMPARE(typing->toPlainText(), QString());
        t.Session().Receive("C");
        t.Session().Flush();
        QCOMPARE(receive->toPlainText(), QStringLiteral("C"));

        // A line without breaks wraps at the bound across batches, and clearing starts the
        // count again.
        const int max = TerminalText::kMaxLineLength;
        t.Session().Receive(QByteArray(max - 2, 'x'));
        t.Session().Flush();
        t.Session().Receive("yz");
        t.Session().Flush();
        QCOMPARE(receive->document()->blockCount(), 2);
        QCOMPARE(receive->document()->firstBlock().length() - 1, max);
        QCOMPARE(receive->document()->lastBlock().text(), QStringLiteral("z"));
        t.SpeedButton1Click();
        t.Session().Receive(QByteArray(max, 'x'));
        t.Session().Flush();
        QCOMPARE(receive->document()->blockCount(), 1);
    }
};

QTEST_MAIN(TestAvrBoardWindow)
#include "tst_avrboardwindow.moc"
