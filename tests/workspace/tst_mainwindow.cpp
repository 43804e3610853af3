// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/serialport.h"
#include "common/ui/commandtable.h"
#include "editor/ui/colormemo.h"
#include "editor/ui/gradprogress.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testpty.h"
#include "support/verifycmp.h"
#include "support/windowparts.h"
#include "workspace/formlayout.h"
#include "workspace/ui/mainwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Kept as a void helper because QVERIFY returns from the function it sits in; a failed write is
// recorded here, but the calling test then goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(TestFiles::Write(path, bytes));
}
using TestFiles::Read;

using Pty = TestPty;

} // namespace

// Each test builds a MainWindow on a fresh temporary program directory and answers its dialogs
// through ScriptedDialogs, whose Messages list records every message the window showed.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // A program directory without VT.INI: the window falls back to BASIC on the VT1, writes those
    // choices to a new VT.INI and clears the previous build's leftovers.
    void firstStartWithoutSettings() {
        QTemporaryDir dir;
        // Each leftover gets one byte of content, so its absence afterwards shows the window
        // removed it; code.obj is made the same way and must still exist at the end.
        for (const char* leftover : {"up.bat", "output.txt", "code.tmp", "code.obj"})
            WriteFile(dir.filePath(leftover), "x");
        ScriptedDialogs dialogs;
        MainWindow w(dir.path(), false, &dialogs);
        QCOMPARE(w.windowTitle(), QString("Compilador Vortan VT1"));
        QVERIFY(Part<QAction>(w, "mnuBASIC")->isChecked());
        QVERIFY(Part<QAction>(w, "mnuVT1")->isChecked());
        QVERIFY(!Part<QAction>(w, "mnuC")->isEnabled());
        QVERIFY(!Part<QAction>(w, "mnuVTM32")->isEnabled());
        // With the VT1 chosen, its compile, debug and download buttons show, while the M8, C,
        // terminal and run buttons stay hidden.
        for (QToolButton* b : {Part<QToolButton>(w, "cmdCompile"), Part<QToolButton>(w, "cmdDebug"),
                               Part<QToolButton>(w, "cmdDownload")})
            QVERIFY(!b->isHidden());
        for (QToolButton* b :
             {Part<QToolButton>(w, "cmdCompilaM8"), Part<QToolButton>(w, "cmdCompilaC"),
              Part<QToolButton>(w, "cmdGravaM8"), Part<QToolButton>(w, "cmdTerminal"),
              Part<QToolButton>(w, "cmdRun")})
            QVERIFY(b->isHidden());
        // Nothing typed yet, so saving is disabled and the label names no file.
        QVERIFY(!Part<QToolButton>(w, "cmdSave")->isEnabled());
        QCOMPARE(Part<QLabel>(w, "lblNome")->text(), QString("Arquivo: Sem nome"));
        // An empty recent list leaves the first recent-file entry blank and hidden.
        QCOMPARE(Part<QAction>(w, "mnuRecente1")->text(), QString());
        QVERIFY(!Part<QAction>(w, "mnuRecente1")->isVisible());
        QCOMPARE(w.Work().Document().DirFonte(), QString("c:\\"));
        // The settings file is compared byte for byte with CRLF line ends: section, language, then
        // the board as number 1.
        QCOMPARE(Read(dir.filePath("VT.INI")), QByteArray("[Vortan]\r\nLING=BASIC\r\nTIPO=1\r\n"));
        for (const char* gone : {"up.bat", "output.txt", "code.tmp"})
            QVERIFY(!QFile::exists(dir.filePath(gone)));
        QVERIFY(QFile::exists(dir.filePath("code.obj")));
        QVERIFY(dialogs.Messages.isEmpty());
        // The captions carry trailing spaces, and the comparison checks them exactly; index 2
        // skips the menu in between.
        QCOMPARE(w.menuBar()->actions().at(0)->text(), QString("&Arquivos   "));
        QCOMPARE(w.menuBar()->actions().at(2)->text(), QString("&Ferramentas       "));
    }

    // The tool bar as its table builds it: each button at its left edge, its tip naming the
    // key of its command; the AVR set in the place of the VT1 set.
    void toolBarButtons_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("tip");
        // NativeText renders the keys as the platform shows them, so the expected tips match on
        // any system.
        const QString f9 = QKeySequence(Qt::Key_F9).toString(QKeySequence::NativeText);
        const QString ctrlF9 =
            QKeySequence(Qt::CTRL | Qt::Key_F9).toString(QKeySequence::NativeText);
        const QString ctrlN = QKeySequence(QKeySequence::New).toString(QKeySequence::NativeText);
        // Left edges step by 24 within a group (168, 192, 216; 224, 248, 272) and jump further
        // between groups, e.g. 136 to 168 and 272 to 304; cmdEnd stands alone at 592.
        QTest::newRow("Novo") << "cmdNew" << 8 << QString("Novo (%1)").arg(ctrlN);
        QTest::newRow("Colar")
            << "cmdPaste" << 136
            << QString("Colar (%1)")
                   .arg(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText));
        QTest::newRow("Compile") << "cmdCompile" << 168 << QString("Compile (%1)").arg(f9);
        QTest::newRow("Debug") << "cmdDebug" << 192 << "Debug";
        QTest::newRow("Download") << "cmdDownload" << 216 << QString("Download (%1)").arg(ctrlF9);
        // The M8 and C compile buttons share cmdCompile's left edge 168, and cmdGravaM8 takes
        // cmdDebug's 192: one set is hidden while the other shows.
        QTest::newRow("Compila") << "cmdCompilaM8" << 168 << QString("Compila (%1)").arg(f9);
        QTest::newRow("Compila C") << "cmdCompilaC" << 168 << QString("Compila C (%1)").arg(f9);
        QTest::newRow("Compila e Grava")
            << "cmdGravaM8" << 192 << QString("Compila e Grava (%1)").arg(ctrlF9);
        QTest::newRow("Libera Reset") << "cmdResetOn" << 224 << "Libera Reset";
        QTest::newRow("Reset") << "cmdReset" << 248 << QString::fromUtf8("Reset Momentâneo");
        QTest::newRow("Mantem") << "cmdResetOff" << 272 << "Mantem em Reset";
        QTest::newRow("Terminal") << "cmdTerminal" << 304 << "Terminal";
        QTest::newRow("Fim") << "cmdEnd" << 592 << "Fim";
    }

    void toolBarButtons() {
        QFETCH(QString, name);
        QFETCH(int, left);
        QFETCH(QString, tip);
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        MainWindow w(dir.path(), false, &dialogs);
        // The pointer from qPrintable stays valid only until the end of this full expression,
        // which is long enough for the lookup.
        const QToolButton* b = Part<QToolButton>(w, qPrintable(name));
        // Every tool-bar button is 25 by 25 at y 4, whatever its left edge.
        QCOMPARE(b->geometry(), QRect(left, 4, 25, 25));
        QCOMPARE(b->toolTip(), tip);
        // Each button has an icon, raises only under the mouse and takes no focus, so clicking one
        // leaves the keyboard focus where it was.
        QVERIFY(!b->icon().isNull());
        QVERIFY(b->autoRaise());
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }

    // The same tables build a window's text buttons (the terminal's) and radio items.
    void commandTables() {
        QWidget bar;
        int clicks = 0;
        // The first entry's 250 and 40 become the button's left edge and width (250, 4, 40, 25)
        // and its lambda the click handler; the second entry's button is made hidden but is still
        // found by its object name.
        const QList<QToolButton*> b = CommandTable::AddButtons(
            &bar, {{"cmdHex", {}, {}, "Hex", 250, [&clicks] { ++clicks; }, true, 40, true},
                   {"cmdLaid", "tip", {}, "Solto", -1, {}, false}});
        QCOMPARE(b[0]->geometry(), QRect(250, 4, 40, 25));
        QCOMPARE(b[0]->text(), QString("Hex"));
        QVERIFY(b[0]->isCheckable() && !b[0]->autoRaise());
        b[0]->click();
        QCOMPARE(clicks, 1);
        QVERIFY(b[1]->isHidden());
        QCOMPARE(Part<QToolButton>(bar, "cmdLaid"), b[1]);

        QMenu menu;
        QActionGroup group(&menu);
        // The separator counts as an item, so three entries give three actions; both radio items
        // join one QActionGroup, which is exclusive by default, so triggering B unchecks A.
        const QList<QAction*> items = CommandTable::AddItems(
            &menu, {{"mnuA", "&A", {QKeySequence(Qt::Key_F2)}, {}, true, &group},
                    CommandTable::kSeparator,
                    {"mnuB", "&B", {}, {}, true, &group}});
        QCOMPARE(items.size(), 3);
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[0]->shortcut(), QKeySequence(Qt::Key_F2));
        items[0]->trigger();
        items[2]->trigger();
        QVERIFY(!items[0]->isChecked() && items[2]->isChecked());
        QCOMPARE(CommandTable::Action(menu, "mnuB"), items[2]);
    }

    // Each row sets language and board; caption and visible compile button follow from the pair,
    // e.g. BASIC with M32 gives the "M8" caption and cmdCompile, while C with M8 gives the C
    // caption and cmdCompilaC.
    void restoresLanguageThenBoard_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("compileButton");
        QTest::newRow("c m8") << QByteArray("[Vortan]\r\nLING=C\r\nTIPO=M8\r\n")
                              << "Compilador Vortan M8 - Linguagem C"
                              << "cmdCompilaC";
        QTest::newRow("basic m32")
            << QByteArray("[Vortan]\r\nLING=BASIC\r\nTIPO=M32\r\n") << "Compilador Vortan M8"
            << "cmdCompile";
        QTest::newRow("s lt") << QByteArray("[Vortan]\r\nLING=S\r\nTIPO=LT\r\n")
                              << "Compilador Vortan VT1 LT"
                              << "cmdCompile";
    }
    void restoresLanguageThenBoard() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, caption);
        QFETCH(QString, compileButton);
        QTemporaryDir dir;
        // The recent file and source folder are appended inside the same [Vortan] section, since
        // every row's text ends with that section's keys.
        WriteFile(dir.filePath("VT.INI"), ini + "RECENTE1=/tmp/x.bas\r\ndir=/src/\r\n");
        ScriptedDialogs dialogs;
        MainWindow w(dir.path(), false, &dialogs);
        QCOMPARE(w.windowTitle(), caption);
        QVERIFY(!w.findChild<QToolButton*>(compileButton)->isHidden());
        QCOMPARE(Part<QAction>(w, "mnuRecente1")->text(), QString("/tmp/x.bas"));
        // The saved "dir" replaces the "c:\\" default seen on a first start.
        QCOMPARE(w.Work().Document().DirFonte(), QString("/src/"));
    }

    // The pins window goes beside the main window where there is room, else below it, and
    // never over the tool bar with the board's buttons (the 150 % screen is 683 x 512).
    void besideMain_data() {
        QTest::addColumn<QRect>("room");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<int>("toolBarBottom");
        QTest::addColumn<QPoint>("at");
        const QRect screen(0, 0, 1024, 768);
        const QRect scaled(0, 0, 683, 512);
        // BesideMain places a 350 by 260 window: right of a main window ending at 642, 8 pixels
        // off, gives x 650; left of one starting at 382 gives 382 - 350 - 8 = 24 at the main top
        // 100; below one ending at 400 gives y 408 with right edges lined up, 100 + 800 - 350 =
        // 550.
        QTest::newRow("room at the right")
            << screen << QRect(0, 0, 642, 550) << 60 << QPoint(650, 0);
        QTest::newRow("room at the left")
            << screen << QRect(382, 100, 642, 550) << 160 << QPoint(24, 100);
        QTest::newRow("room below") << screen << QRect(100, 0, 800, 400) << 60 << QPoint(550, 408);
        // With no room beside or below, the window goes to the room's bottom-right corner: 683 -
        // 350 = 333 and 512 - 260 = 252, still below the tool bar ending at 70.
        QTest::newRow("main window fills the screen")
            << scaled << QRect(0, 0, 683, 512) << 70 << QPoint(333, 252);
        // On a 300-pixel screen that corner, 300 - 260 = 40, would cover the tool bar ending at
        // 70, so the window drops to 70 + 8 = 78.
        QTest::newRow("short screen: under the tool bar")
            << QRect(0, 0, 683, 300) << QRect(0, 0, 683, 300) << 70 << QPoint(333, 78);
    }
    void besideMain() {
        QFETCH(QRect, room);
        QFETCH(QRect, main);
        QFETCH(int, toolBarBottom);
        QFETCH(QPoint, at);
        QCOMPARE(FormLayout::BesideMain(main, toolBarBottom, QSize(350, 260), room), at);
    }

    void layout() {
        // Worked 800 by 550 layout: the three status panels span 498 + 198 + 95 = 791 pixels at y
        // 479, the page control is 791 wide, the editor inside it 783 by 412, and the output memo
        // fills its last 65 rows from 347 (347 + 65 = 412).
        const FormLayout l = FormLayout::Compute(800, 550, false);
        QCOMPARE(l.Panel1, QRect(0, 479, 498, 17));
        QCOMPARE(l.Panel2, QRect(498, 479, 198, 17));
        QCOMPARE(l.Panel3, QRect(696, 479, 95, 17));
        QCOMPARE(l.PageControl1, QRect(0, 33, 791, 440));
        QCOMPARE(l.RichEdit1, QRect(0, 0, 783, 412));
        QCOMPARE(l.Memo1, QRect(0, 347, 783, 65));
        // With the output pane shown the editor ends at 343, four pixels above the memo's top at
        // 347.
        QCOMPARE(FormLayout::Compute(800, 550, true).RichEdit1, QRect(0, 0, 783, 343));

        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        MainWindow w(dir.path(), false, &dialogs);
        // The design size, wider where the font needs it for the longest status texts.
        QCOMPARE(w.OuterSize().height(), 550);
        VERIFY_CMP(w.OuterSize().width(), >=, 634);
        w.show();
        // The frame's size is known only once the window is shown, so the inner width changes by
        // the gap between the outer width and 800, making the outer width exactly 800 and the
        // widgets match Compute's figures.
        w.resize(w.width() + 800 - w.OuterSize().width(), w.height());
        QCOMPARE(w.OuterSize().width(), 800);
        QCOMPARE(Part<QLabel>(w, "Panel1")->geometry(), QRect(0, 479, 498, 17));
        QCOMPARE(Part<QLabel>(w, "Panel2")->geometry(), QRect(498, 479, 198, 17));
        QCOMPARE(Part<GradProgress>(w, "Panel3")->geometry(), QRect(696, 479, 95, 17));
        w.ShowOutputPane(true);
        QCOMPARE(Part<ColorMemo>(w, "RichEdit1")->height(), 343);
        QCOMPARE(Part<ColorMemo>(w, "Memo1")->geometry(), QRect(0, 347, 783, 65));
    }

    // Escape in the editor raises the Cancelado flag; an ordinary key such as A leaves it down.
    void escapeSetsCancelado() {
        QTemporaryDir dir;
        ScriptedDialogs dialogs;
        MainWindow w(dir.path(), false, &dialogs);
        QVERIFY(!w.Work().Commands().Cancelado());
        QTest::keyClick(Part<ColorMemo>(w, "RichEdit1"), Qt::Key_A);
        QVERIFY(!w.Work().Commands().Cancelado());
        QTest::keyClick(Part<ColorMemo>(w, "RichEdit1"), Qt::Key_Escape);
        QVERIFY(w.Work().Commands().Cancelado());
    }

    // Two pseudo-terminals stand for live ports COM2 and COM3, and COM1 and COM4 map to a device
    // that does not exist; only COM2 ends up enabled, since COM3 is held open below.
    void portScanFollowsTheMapping() {
        Pty com2, com3;
        QVERIFY(!com2.slave.isEmpty() && !com3.slave.isEmpty());
        // The holder stays open for the whole loop, so every window's scan finds COM3 in use.
        QSerialPort holder; // another program holds COM3
        holder.setPortName(com3.slave);
        QVERIFY(holder.open(QIODevice::ReadWrite));

        // A saved COM2 is restored and checked; a saved COM3, which is busy, or COM7, which VT.INI
        // maps to no device, leaves the port named COM3 with no menu item checked.
        for (const char* saved : {"COM2", "COM3", "COM7"}) {
            // A fresh directory each pass, so each window reads only that pass's VT.INI.
            QTemporaryDir dir;
            WriteFile(dir.filePath("VT.INI"),
                      "[Portas]\r\nCOM1=/dev/nonexistent-tty\r\nCOM2=" + com2.slave.toLocal8Bit() +
                          "\r\nCOM3=" + com3.slave.toLocal8Bit() +
                          "\r\nCOM4=/dev/nonexistent-tty\r\n[Vortan]\r\nCOM=" + saved + "\r\n");
            ScriptedDialogs dialogs;
            MainWindow w(dir.path(), false, &dialogs);
            QVERIFY(!Part<QAction>(w, "mnuCOM1")->isEnabled());
            QVERIFY(Part<QAction>(w, "mnuCOM2")->isEnabled());
            QVERIFY(!Part<QAction>(w, "mnuCOM3")->isEnabled());
            QVERIFY(!Part<QAction>(w, "mnuCOM4")->isEnabled());
            QCOMPARE(Part<QAction>(w, "mnuCOM2")->isChecked(), QByteArray(saved) == "COM2");
            QVERIFY(!Part<QAction>(w, "mnuCOM3")->isChecked());
            QCOMPARE(w.Work().Link().Port().PortName(),
                     QString(QByteArray(saved) == "COM2" ? "COM2" : "COM3"));
            QVERIFY(!Part<QAction>(w, "mnuCOM7")->isChecked());
        }
    }

    // Rows give the command, whether the text was changed and has a file name, the scripted
    // answers, and whether the program should end and the file be saved; Cancel, or Yes on an
    // unnamed text whose Salvar como is cancelled, keeps the window.
    void exitCommands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("named");
        QTest::addColumn<QList<Dialogs::Button>>("answers");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("saved");
        using B = QList<Dialogs::Button>;
        QTest::newRow("fim unchanged") << "fim" << false << false << B{} << true << false;
        QTest::newRow("fim cancel")
            << "fim" << true << true << B{Dialogs::Cancel} << false << false;
        QTest::newRow("fim no") << "fim" << true << true << B{Dialogs::No} << true << false;
        QTest::newRow("fim yes named") << "fim" << true << true << B{Dialogs::Yes} << true << true;
        QTest::newRow("fim yes unnamed, dialog cancelled")
            << "fim" << true << false << B{Dialogs::Yes} << false << false;
        QTest::newRow("close no") << "close" << true << true << B{Dialogs::No} << true << false;
        QTest::newRow("close yes named")
            << "close" << true << true << B{Dialogs::Yes} << true << true;
        QTest::newRow("close yes unnamed, dialog cancelled")
            << "close" << true << false << B{Dialogs::Yes} << false << false;
        QTest::newRow("sair unchanged") << "sair" << false << true << B{} << true << false;
    }
    void exitCommands() {
        QFETCH(QString, command);
        QFETCH(bool, modified);
        QFETCH(bool, named);
        QFETCH(QList<Dialogs::Button>, answers);
        QFETCH(bool, ended);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        const QString source = dir.filePath("prog.bas");
        WriteFile(source, "print 1\r\n");
        // RECENTE1 points at prog.bas, so mnuRecente1Click loads it and gives the text that name.
        WriteFile(dir.filePath("VT.INI"), "[Vortan]\r\nRECENTE1=" + source.toLocal8Bit() + "\r\n");
        ScriptedDialogs dialogs;
        dialogs.Answers = answers;
        MainWindow w(dir.path(), false, &dialogs);
        // Shown, so that isVisible can tell whether the window closed.
        w.show();
        if (named) w.mnuRecente1Click();
        // The expected saved bytes "print 1x\r\n" show the typed x lands after the loaded line's
        // text.
        if (modified) QTest::keyClicks(Part<ColorMemo>(w, "RichEdit1"), "x");
        if (command == "fim")
            w.cmdEndClick();
        else if (command == "sair")
            w.FileExit();
        else
            w.close();
        // Ending and hiding go together: ended rows leave the window invisible, refused exits
        // leave it shown.
        QCOMPARE(w.ProgramEnded(), ended);
        QCOMPARE(w.isVisible(), !ended);
        QCOMPARE(dialogs.Messages.size(), modified ? 1 : 0);
        if (modified) {
            QCOMPARE(dialogs.Messages[0].Title, QString("Salvar?"));
            QCOMPARE(dialogs.Messages[0].Text, QString("O código foi alterado, deseja salvar"));
            // Only the tool-bar "Fim" offers Cancel; the other exits ask Yes or No only.
            const int expected = command == "fim" ? (Dialogs::Yes | Dialogs::No | Dialogs::Cancel)
                                                  : (Dialogs::Yes | Dialogs::No);
            QCOMPARE(dialogs.Messages[0].Buttons, expected);
        }
        QCOMPARE(Read(source) == "print 1x\r\n", saved);
        // Every exit path, ended or not, leaves the serial port closed.
        QVERIFY(!w.Work().Link().Port().IsOpen());
    }
};

// QTEST_MAIN creates a QApplication here, which the widgets need.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
