// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ui/colormemo.h"
#include "support/avrtooldir.h"
#include "support/scripteddialogs.h"
#include "support/windowparts.h"
#include "toolchain/avrbasicbuild.h"
#include "toolchain/ui/frmerro.h"
#include "workspace/ui/mainwindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

namespace {
// The output pane is open: the editor ends above it instead of under it.
bool OutputPaneShown(MainWindow& w) {
    return Part<ColorMemo>(w, "RichEdit1")->geometry().bottom() <
           Part<ColorMemo>(w, "Memo1")->geometry().top();
}
} // namespace

// The AVR build commands as the user runs them in the main window.
class TestAvrBuildWindow : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_dir.reset(new AvrToolDir);
        m_dialogs = ScriptedDialogs();
        m_window.reset(new MainWindow(m_dir->Path(), false, &m_dialogs));
        m_window->show();
    }
    void cleanup() { m_window.reset(); }
    void basicSuccess();
    void basicTranslatorError();
    void cLinkerError();
    void refusedWithoutBoard();
    void heldBuildKeyBuildsOnce();
    void targetChangeDropsTheImage_data();
    void targetChangeDropsTheImage();

private:
    std::unique_ptr<AvrToolDir> m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<MainWindow> m_window;
};

void TestAvrBuildWindow::basicSuccess() {
    MainWindow& w = *m_window;
    w.mnuBASICClick();
    w.mnuVTM8Click();
    Part<ColorMemo>(w, "RichEdit1")->SetLines({"X = 1", "'uso 200 10 0", "'hex 000003:1234"});
    w.cmdCompilaM8Click();
    QVERIFY(Part<QLabel>(w, "Panel1")->text().startsWith(" Bytes usados:200 de 7935 FLASH"));
    QVERIFY(Part<QPlainTextEdit>(w, "MemoAsm")->toPlainText().startsWith("Listagem de temp.asm"));
    QVERIFY(w.Work().Compilado());
    QCOMPARE(w.Work().LastBuild().Images.FimFlash, quint16(3));
    QCOMPARE(w.Work().LastBuild().Images.MemFlash[3], quint16(0x1234));
    QVERIFY(!OutputPaneShown(w));
    QVERIFY(m_dialogs.Messages.isEmpty());
}

void TestAvrBuildWindow::basicTranslatorError() {
    MainWindow& w = *m_window;
    w.mnuBASICClick();
    w.mnuVTM16Click();
    Part<ColorMemo>(w, "RichEdit1")->SetLines({"A = 1", "", "B = 2", "'erro 6 falta THEN"});
    w.cmdCompilaM8Click();
    QVERIFY(OutputPaneShown(w));
    QCOMPARE(Part<ColorMemo>(w, "Memo1")->Lines(), QStringList({"linha 5", "ERRO: falta THEN"}));
    QVERIFY(Part<ColorMemo>(w, "Memo1")->isVisible());
    // MarcaLinha(2): the second non-empty line, "B = 2", from offset 9 (5 + 2, then 0 + 2).
    QCOMPARE(Part<ColorMemo>(w, "RichEdit1")->SelectionStart(), 9);
    QCOMPARE(Part<ColorMemo>(w, "RichEdit1")->SelectionLength(), 5);
}

void TestAvrBuildWindow::cLinkerError() {
    MainWindow& w = *m_window;
    w.mnuVTM8Click(); // the language C is offered once an AVR board is chosen
    w.mnuCClick();
    w.mnuVTM32Click();
    Part<ColorMemo>(w, "RichEdit1")->SetLines({"int x;", "//!xlink-erro"});
    w.cmdCompilaCClick();
    QVERIFY(Part<frmErro>(w, "frmErro")->isVisible());
    QVERIFY(Part<frmErro>(w, "frmErro")->Text().contains("Error[46]"));
    QVERIFY(!w.Work().Compilado());
}

void TestAvrBuildWindow::refusedWithoutBoard() {
    MainWindow& w = *m_window;
    w.mnuVTM8Click(); // the language C is offered once an AVR board is chosen
    w.mnuCClick();
    w.mnuVTM32Click();
    QCOMPARE(w.Work().Target().SelectedBoard(), Board::M32);
    w.mnuBASICClick(); // VT M32 is offered with C only: no board is left selected
    Part<ColorMemo>(w, "RichEdit1")->SetLines({"X = 1"});
    w.cmdCompilaM8Click();
    QCOMPARE(m_dialogs.Texts(), QStringList{AvrBasicBuild::NoBoardText()});
    QVERIFY(!m_dir->Has("temp.bas"));
}

QTEST_MAIN(TestAvrBuildWindow)
#include "tst_avrbuildwindow.moc"

void TestAvrBuildWindow::targetChangeDropsTheImage_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("stillBuilt");
    QTest::newRow("another board") << "mnuVTM16" << false;
    QTest::newRow("another language") << "mnuC" << false;
    QTest::newRow("same board again") << "mnuVTM8" << true;
    QTest::newRow("same language again") << "mnuBASIC" << true;
}

// An image built for the VT M8 in BASIC must not go to a VT M16 or be taken for a C build:
// "Compila e Grava" builds again after the board or the language changed.
void TestAvrBuildWindow::targetChangeDropsTheImage() {
    QFETCH(QString, item);
    QFETCH(bool, stillBuilt);
    MainWindow& w = *m_window;
    w.mnuBASICClick();
    w.mnuVTM8Click();
    Part<ColorMemo>(w, "RichEdit1")->SetLines({"X = 1", "'uso 200 10 0", "'hex 000003:1234"});
    w.cmdCompilaM8Click();
    QVERIFY(w.Work().Compilado());
    Part<QAction>(w, item.toLatin1().constData())->trigger();
    QCOMPARE(w.Work().Compilado(), stillBuilt);
}

// Holding F9 sends repeated presses: only the first builds; the repetitions neither build
// again nor pop "A compilação ... está em andamento" boxes.
void TestAvrBuildWindow::heldBuildKeyBuildsOnce() {
    MainWindow& w = *m_window;
    w.mnuBASICClick();
    w.mnuVTM8Click();
    auto* editor = Part<ColorMemo>(w, "RichEdit1");
    editor->SetLines({"X = 1", "'uso 200 10 0", "'hex 000003:1234"});
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    editor->setFocus();
    QTest::simulateEvent(editor, true, Qt::Key_F9, Qt::NoModifier, QString(), true);
    QVERIFY(!w.Work().Compilado());
    QTest::keyClick(editor, Qt::Key_F9);
    QVERIFY(w.Work().Compilado());
    QVERIFY(m_dialogs.Messages.isEmpty());
}
