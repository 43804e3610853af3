// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a desktop application: menu keys and shortcuts, radio choices, the
// status panels' texts, windows that fit their screen, Escape in the secondary windows.
#include "editor/ui/colormemo.h"
#include "help/ui/frmhelp.h"
#include "support/shownwindow.h"
#include "support/testfiles.h"
#include "support/verifycmp.h"
#include "support/windowparts.h"
#include "toolchain/ui/frmerro.h"
#include "workspace/ui/mainwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
struct Fixture : ShownMainWindow {
    QAction* Action(const char* name) const { return Part<QAction>(*w, name); }
};
} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    // Every menu and every command item has its Alt key; the standard commands have their
    // usual shortcuts, which the tool buttons' tips repeat.
    void menuKeys() {
        Fixture f;
        for (QAction* menu : f.w->menuBar()->actions()) {
            QVERIFY2(menu->text().contains('&'), qPrintable(menu->text()));
            if (menu->menu()->objectName() == QLatin1String("mnuAjuda")) continue;
            for (QAction* item : menu->menu()->actions())
                if (!item->isSeparator() &&
                    !item->objectName().startsWith(QLatin1String("mnuRecente")))
                    QVERIFY2(item->text().contains('&'), qPrintable(item->text()));
        }
        const struct {
            const char* action;
            QKeySequence key;
        } keys[] = {
            {"mnuNovo", QKeySequence::New},        {"mnuAbrir", QKeySequence::Open},
            {"mnuSalvar", QKeySequence::Save},     {"mnuSalvarComo", QKeySequence("Ctrl+Shift+S")},
            {"mnuImprimir", QKeySequence::Print},  {"mnuDesfazer", QKeySequence::Undo},
            {"mnuCortar", QKeySequence::Cut},      {"mnuCopiar", QKeySequence::Copy},
            {"mnuColar", QKeySequence::Paste},     {"mnuCompilar", QKeySequence("F9")},
            {"mnuGravar", QKeySequence("Ctrl+F9")}};
        for (const auto& k : keys)
            QCOMPARE(f.Action(k.action)->shortcut(), k.key);
        QCOMPARE(Part<QToolButton>(*f.w, "cmdNew")->toolTip(), QStringLiteral("Novo (Ctrl+N)"));
        QCOMPARE(Part<QToolButton>(*f.w, "cmdCompile")->toolTip(), QStringLiteral("Compile (F9)"));
        QCOMPARE(Part<QToolButton>(*f.w, "cmdDownload")->toolTip(),
                 QStringLiteral("Download (Ctrl+F9)"));
        QCOMPARE(Part<QToolButton>(*f.w, "cmdGravaM8")->toolTip(),
                 QStringLiteral("Compila e Grava (Ctrl+F9)"));
        QCOMPARE(f.Action("mnuGravar")->text(), QStringLiteral("&Download"));
        f.w->mnuVTM8Click();
        QCOMPARE(f.Action("mnuGravar")->text(), QStringLiteral("Compila e &Grava"));
    }

    // F9 runs the build of the board shown, whichever button set shows.
    void buildKeyRunsTheBoardsBuild() {
        Fixture f;
        QVERIFY(TestFiles::InstallDouble(QStringLiteral("vt1.exe"), f.dir.path()));
        f.w->SetSourceLines({QStringLiteral("'obj F0")});
        f.Action("mnuCompilar")->trigger();
        QVERIFY2(Part<QLabel>(*f.w, "Panel1")->text().startsWith(" Usados "),
                 qPrintable(Part<QLabel>(*f.w, "Panel1")->text()));
        QVERIFY(f.w->Work().Compilado());
    }

    // Alt with a letter that opens no menu types nothing into the source.
    void altLetterDoesNotType() {
        Fixture f;
        ColorMemo* editor = Part<ColorMemo>(*f.w, "RichEdit1");
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Q, Qt::AltModifier);
        QTest::keyClick(editor, Qt::Key_W, Qt::AltModifier);
        QTest::keyClick(editor, Qt::Key_K);
        QCOMPARE(editor->Lines(), QStringList{"k"});
    }

    // Board, language and port are radio items: one choice in each group.
    void radioChoices() {
        Fixture f;
        for (const char* name : {"mnuVT1", "mnuBASIC", "mnuCOM1"}) {
            QActionGroup* group = f.Action(name)->actionGroup();
            QVERIFY2(group, name);
            QVERIFY(group->isExclusive());
        }
        QCOMPARE(f.Action("mnuVT1")->actionGroup(), f.Action("mnuVTM32")->actionGroup());
        QCOMPARE(f.Action("mnuBASIC")->actionGroup(), f.Action("mnuC")->actionGroup());
        f.w->mnuVTM16Click();
        QVERIFY(f.Action("mnuVTM16")->isChecked());
        QVERIFY(!f.Action("mnuVT1")->isChecked());
        QVERIFY(Part<QPlainTextEdit>(*f.w, "MemoAsm")->isReadOnly());
    }

    // The panels show their longest texts in full at the window's first size; the whole
    // text is also the panel's tip.
    void statusTextsReadInFull() {
        Fixture f;
        const QString usage = QString::fromUtf8(" Bytes usados: 32768 de 32768 FLASH  \xc2\xa7  "
                                                "2048 de 2048  \xc2\xa7  1024 de 1024 EEPROM");
        const QString search = QStringLiteral("Procurando VT, ESC cancela");
        f.w->ShowStatus(usage);
        f.w->ShowPortStatus(search);
        for (const auto& [name, text] : {std::pair{"Panel1", usage}, std::pair{"Panel2", search}}) {
            QLabel* panel = Part<QLabel>(*f.w, name);
            VERIFY_CMP(panel->contentsRect().width(), >=,
                       panel->fontMetrics().horizontalAdvance(text));
            QCOMPARE(panel->toolTip(), text);
        }
        const QRect bar = Part<QWidget>(*f.w, "Panel3")->geometry();
        VERIFY_CMP(bar.right(), <, f.w->centralWidget()->width());
        VERIFY_CMP(bar.width(), >=, 40);
        // Short texts leave the panels their shares of the row.
        f.w->ShowStatus(QStringLiteral("Linha 1"));
        QCOMPARE(Part<QLabel>(*f.w, "Panel1")->width(), (f.w->OuterSize().width() / 8) * 5 - 2);
    }

    // The window never starts larger than the screen's free area, nor off it.
    void windowFitsTheScreen() {
        Fixture f;
        const QRect avail = f.w->screen()->availableGeometry();
        VERIFY_CMP(f.w->frameGeometry().height(), <=, avail.height());
        VERIFY_CMP(f.w->y(), >=, avail.y());
        VERIFY_CMP(f.w->minimumWidth(), >=, 400);
        VERIFY_CMP(f.w->minimumHeight(), >=, 250);
    }

    // The error window's text follows its size; Escape closes it and the help window.
    void secondaryWindows() {
        Fixture f;
        frmErro* erro = Part<frmErro>(*f.w, "frmErro");
        erro->show();
        erro->resize(600, 400);
        QCOMPARE(Part<ColorMemo>(*erro, "Memo1")->geometry(), QRect(0, 0, 598, 387));
        QVERIFY(QTest::qWaitForWindowActive(erro));
        QTest::keyClick(Part<ColorMemo>(*erro, "Memo1"), Qt::Key_Escape);
        QVERIFY(!erro->isVisible());

        frmHelp* help = Part<frmHelp>(*f.w, "frmHelp");
        help->show();
        QVERIFY(QTest::qWaitForWindowActive(help));
        QTest::keyClick(Part<QLineEdit>(*help, "txtProcura"), Qt::Key_Escape);
        QVERIFY(!help->isVisible());
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
