// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's commands in the main window: line numbers with the marked error line, the
// find bar and its keys, Ir para linha, undo and redo, zoom, the recent-file list, a dropped
// file, the command line's file and the recovery file.
#include "editor/ui/colormemo.h"
#include "editor/ui/findbar.h"
#include "editor/ui/linenumbergutter.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/verifycmp.h"
#include "support/windowparts.h"
#include "workspace/recovery.h"
#include "workspace/ui/editorpane.h"
#include "workspace/ui/greyingmenu.h"
#include "workspace/ui/mainwindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QtTest>

namespace {

using TestFiles::Read;
using TestFiles::Write;

const QString kSaveQuestion = QStringLiteral("O código foi alterado, deseja salvar");

// A main window shown in a temporary program directory, with scripted dialogs.
struct Fixture {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> w;
    Fixture() { Start(); }
    // A new window in the same program directory, as the next run of the program.
    void Start() {
        w.reset();
        w = std::make_unique<MainWindow>(dir.path(), false, &dialogs);
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get())) qFatal("window not shown");
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QString File(const QString& name, const QByteArray& bytes) const {
        if (!Write(Path(name), bytes)) qFatal("cannot write %s", qPrintable(name));
        return Path(name);
    }
    ColorMemo* Editor() const { return Part<ColorMemo>(*w, "RichEdit1"); }
    QAction* Action(const char* name) const { return Part<QAction>(*w, name); }
    void Keys(QWidget* to, const QKeySequence& keys) {
        QTest::keySequence(to, keys);
        QCoreApplication::processEvents();
    }
    void Type(const QString& text) {
        Editor()->setFocus();
        QTest::keyClicks(Editor(), text);
    }
    QByteArray Ini() const { return Read(Path("VT.INI")); }
};

} // namespace

class TestEditorCommands : public QObject {
    Q_OBJECT
private slots:
    void lineNumbers() {
        Fixture f;
        LineNumberGutter* gutter = Part<LineNumberGutter>(*f.w, "LineNumbers");
        QVERIFY(gutter->isVisible()); // on by default
        QVERIFY(f.Action("mnuNumerosLinha")->isChecked());
        QCOMPARE(f.Action("mnuNumerosLinha")->text(), QString::fromUtf8("&Números de linha"));
        f.Action("mnuNumerosLinha")->trigger();
        QVERIFY(!gutter->isVisible());
        // Its own section: "Vortan" keeps the program's keys only.
        QCOMPARE(f.Ini(), QByteArray("[Vortan]\r\nLING=BASIC\r\nTIPO=1\r\n"
                                     "[Editor]\r\nNumerosLinha=0\r\n"));
        f.Start();
        QVERIFY(!Part<LineNumberGutter>(*f.w, "LineNumbers")->isVisible());
        QVERIFY(!f.Action("mnuNumerosLinha")->isChecked());
        f.Action("mnuNumerosLinha")->trigger();
        QVERIFY(Part<LineNumberGutter>(*f.w, "LineNumbers")->isVisible());
    }

    // MarcaLinha's line is marked in the gutter until another text is loaded.
    void markedErrorLine() {
        Fixture f;
        f.Editor()->SetLines({"a", "", "b"});
        f.w->ShowErrorLine(2);
        QCOMPARE(Part<LineNumberGutter>(*f.w, "LineNumbers")->MarkedLine(), 2);
        QCOMPARE(f.Editor()->SelectionStart(), 5);
        f.dialogs.Answers << Dialogs::No;
        f.w->FileNew();
        QCOMPARE(Part<LineNumberGutter>(*f.w, "LineNumbers")->MarkedLine(), -1);
    }

    void findBarKeys() {
        Fixture f;
        f.Editor()->SetLines({"for b1 = 1 to 3", "next b1", "goto 10"});
        const QRect full = f.Editor()->geometry();
        f.Editor()->setFocus();
        f.Keys(f.Editor(), QKeySequence(Qt::CTRL | Qt::Key_F));
        FindBar* bar = Part<FindBar>(*f.w, "FindBar");
        QVERIFY(bar->isVisible());
        QVERIFY(!bar->ReplaceShown());
        // The bar takes the lowest part of the editor's place.
        QCOMPARE(f.Editor()->geometry().bottom() + 1, bar->geometry().top());
        QCOMPARE(bar->geometry().bottom(), full.bottom());
        auto* field = bar->findChild<QLineEdit*>(QStringLiteral("FindText"));
        QVERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("b1"));
        QCOMPARE(f.Editor()->SelectionStart(), 4);
        f.Keys(field, QKeySequence(Qt::Key_F3));
        QCOMPARE(f.Editor()->SelectionStart(), 17 + 5);
        f.Keys(field, QKeySequence(Qt::SHIFT | Qt::Key_F3));
        QCOMPARE(f.Editor()->SelectionStart(), 4);
        f.Keys(field, QKeySequence(Qt::CTRL | Qt::Key_H));
        QVERIFY(bar->ReplaceShown());
        // The Escape that closes the bar cancels nothing.
        f.w->Work().Commands().SetCancelado(false);
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(bar->isHidden());
        QVERIFY(!f.w->Work().Commands().Cancelado());
        QCOMPARE(f.Editor()->geometry(), full);
        QVERIFY(f.Editor()->hasFocus());
        QTest::keyClick(f.Editor(), Qt::Key_Escape);
        QVERIFY(f.w->Work().Commands().Cancelado());
        // F3 with the bar closed opens it on the last text; from the editor it goes on.
        f.Keys(f.Editor(), QKeySequence(Qt::Key_F3));
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->Options().Text, QStringLiteral("b1"));
        f.Editor()->setFocus();
        f.Keys(f.Editor(), QKeySequence(Qt::Key_F3));
        QCOMPARE(f.Editor()->SelectionStart(), 17 + 5);
    }

    void goToLine() {
        Fixture f;
        f.Editor()->SetLines({"a", "b", "c", "d", "e"});
        f.dialogs.Numbers << 4;
        f.Editor()->setFocus();
        f.Keys(f.Editor(), QKeySequence(Qt::CTRL | Qt::Key_G));
        QCOMPARE(f.dialogs.NumberLabels,
                 QStringList{QString::fromUtf8("Número da linha (1 a 5):")});
        QCOMPARE(f.Editor()->CurrentLine(), 3);
        QCOMPARE(f.Editor()->SelectionLength(), 0);
        f.Action("mnuIrParaLinha")->trigger(); // cancelled: the caret stays
        QCOMPARE(f.Editor()->CurrentLine(), 3);
        QCOMPARE(f.Action("mnuIrParaLinha")->text(), QStringLiteral("&Ir para linha..."));
    }

    void undoAndRedo() {
        Fixture f;
        const QString file = f.File("prog.bas", "print 1\r\n");
        QVERIFY(!f.Action("mnuDesfazer")->isEnabled());
        f.Type(QStringLiteral("ab"));
        f.Editor()->SetCaretOffset(0);
        f.Type(QStringLiteral("c"));
        QCOMPARE(f.Editor()->Lines(), QStringList{"cab"});
        // Colour passes (a full repaint, scrolling) are no steps of the history.
        const int steps = f.Editor()->document()->availableUndoSteps();
        f.Editor()->RepaintColors(false);
        f.Editor()->viewport()->repaint();
        f.Editor()->ScrollLines(3);
        QCOMPARE(f.Editor()->document()->availableUndoSteps(), steps);
        QVERIFY(f.Action("mnuDesfazer")->isEnabled());
        f.Keys(f.Editor(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(f.Editor()->Lines(), QStringList{"ab"});
        f.Action("mnuDesfazer")->trigger();
        QCOMPARE(f.Editor()->Lines(), QStringList());
        QVERIFY(!f.Action("mnuDesfazer")->isEnabled());
        QVERIFY(f.Action("mnuRefazer")->isEnabled());
        f.Keys(f.Editor(), QKeySequence(Qt::CTRL | Qt::Key_Y));
        QCOMPARE(f.Editor()->Lines(), QStringList{"ab"});
        f.Keys(f.Editor(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QCOMPARE(f.Editor()->Lines(), QStringList{"cab"});
        QVERIFY(!f.Action("mnuRefazer")->isEnabled());
        f.Action("mnuDesfazer")->trigger();
        f.Action("mnuRefazer")->trigger();
        QCOMPARE(f.Editor()->Lines(), QStringList{"cab"});

        // A loaded text or Novo starts a history of its own.
        f.dialogs.Answers << Dialogs::No;
        f.dialogs.OpenNames << file;
        f.w->FileOpen();
        QVERIFY(!f.Editor()->document()->isUndoAvailable());
        QVERIFY(!f.Action("mnuDesfazer")->isEnabled());
        f.Type(QStringLiteral("x"));
        f.dialogs.Answers << Dialogs::No;
        f.w->FileNew();
        QVERIFY(!f.Editor()->document()->isUndoAvailable());
        QVERIFY(!f.Editor()->document()->isRedoAvailable());
    }

    void zoom() {
        Fixture f;
        auto size = [&] { return f.Editor()->font().pixelSize(); };
        QCOMPARE(size(), int(EditorPane::kEditorFontSize));
        const qreal tab13 = f.Editor()->tabStopDistance();
        f.Editor()->setFocus();
        f.Keys(f.Editor(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
        QCOMPARE(size(), 14);
        f.Keys(f.Editor(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
        f.Keys(f.Editor(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
        QCOMPARE(size(), 12);
        VERIFY_CMP(f.Editor()->tabStopDistance(), <, tab13);
        f.Keys(f.Editor(), QKeySequence(Qt::CTRL | Qt::Key_0));
        QCOMPARE(size(), 13);
        QCOMPARE(f.Editor()->tabStopDistance(), tab13);
        const QPointF at = f.Editor()->viewport()->rect().center();
        for (int i = 0; i < 2; ++i) {
            QWheelEvent wheel(at, f.Editor()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.Editor()->viewport(), &wheel);
        }
        QCOMPARE(size(), 15);
        for (int i = 0; i < 60; ++i)
            f.w->EditZoom(-1);
        QCOMPARE(size(), int(EditorPane::kMinFontSize));
        f.w->EditZoom(9);
        QCOMPARE(size(), EditorPane::kMinFontSize + 9);
        // Remembered for the next run, beside the other editor settings.
        QVERIFY(f.Ini().contains("[Editor]\r\nTamanhoFonte=15\r\n"));
        f.Start();
        QCOMPARE(size(), 15);
        QCOMPARE(Part<LineNumberGutter>(*f.w, "LineNumbers")->font().pixelSize(), 15);
    }

    void recentFilesMenu() {
        Fixture f;
        QStringList files;
        for (int i = 1; i <= 9; ++i) {
            files.prepend(f.File(QStringLiteral("p%1.bas").arg(i), "x\r\n"));
            f.dialogs.OpenNames << files.first();
            f.w->FileOpen();
        }
        auto captions = [&] {
            QStringList out;
            for (int i = 1; i <= 8; ++i) {
                QAction* a = f.Action(qPrintable(QStringLiteral("mnuRecente%1").arg(i)));
                if (a->isVisible()) out << a->text();
            }
            return out;
        };
        QCOMPARE(captions(), files.mid(0, 8)); // newest first; the oldest fell off
        QVERIFY(Read(f.Path("VT.INI")).contains("RECENTE8=" + files[7].toLocal8Bit()));
        // A file gone since is shown greyed out when the menu opens.
        QVERIFY(QFile::remove(files[2]));
        QMenu* menu = Part<QMenu>(*f.w, "mnuArquivos");
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QVERIFY(f.Action("mnuRecente3")->property(GreyingMenu::kGreyed).toBool());
        QVERIFY(f.Action("mnuRecente3")->isEnabled());
        QVERIFY(!f.Action("mnuRecente2")->property(GreyingMenu::kGreyed).toBool());
        // Choosing it says so and takes it off the list.
        f.Action("mnuRecente3")->trigger();
        QCOMPARE(f.dialogs.Texts(), QStringList{"Erro lendo o arquivo"});
        QCOMPARE(captions(), QStringList(files.mid(0, 2) + files.mid(3, 5)));
        // Another entry opens its file.
        f.Action("mnuRecente4")->trigger();
        QCOMPARE(f.w->Work().Document().NomeArquivo(), files[4]);
    }

    // A file dropped on the window opens as Abrir opens it, after the save question.
    void droppedFile() {
        Fixture f;
        const QString file = f.File("dropped.bas", "high 7\r\n");
        f.Type(QStringLiteral("x"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QWidget* target = f.Editor()->viewport();
        const QPointF at = target->rect().center();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        f.dialogs.Answers << Dialogs::No;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QTRY_COMPARE(f.Editor()->Lines(), QStringList{"high 7"});
        QCOMPARE(f.dialogs.Texts(), QStringList{kSaveQuestion});
        QCOMPARE(f.w->Work().Document().NomeArquivo(), file);
        QCOMPARE(Part<QLabel>(*f.w, "lblNome")->text(), QStringLiteral("Arquivo: dropped.bas"));
        // Text dragged into the editor is not a file: the editor takes it as before.
        QMimeData text;
        text.setText(QStringLiteral("low 7"));
        QDropEvent textDrop(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &textDrop);
        QCoreApplication::processEvents();
        QCOMPARE(f.w->Work().Document().NomeArquivo(), file);
        QCOMPARE(f.dialogs.Messages.size(), 1);
    }

    // After a crash: the unsaved text is offered first, then the command line's file opens
    // through the save question.
    void startUpAfterACrash() {
        Fixture f;
        const QString file = f.File("arg.bas", "sound 1\r\n");
        f.Type(QStringLiteral("lost"));
        auto* timer = f.w->findChild<QTimer*>(QStringLiteral("RecoveryTimer"));
        QCOMPARE(timer->interval(), MainWindow::kRecoveryIntervalMs);
        QVERIFY(timer->isActive());
        timer->setInterval(5);
        const QString copy = f.Path(QLatin1String(RecoveryFile::kFileName));
        QTRY_VERIFY(QFile::exists(copy));
        const QByteArray left = Read(copy);
        f.w.reset(); // the window goes without an exit command, as in a crash
        QVERIFY(Write(copy, left));

        f.dialogs.Answers << Dialogs::Yes << Dialogs::No;
        f.Start();
        f.w->StartUp(file);
        QCOMPARE(f.dialogs.Texts(),
                 (QStringList{QString::fromUtf8("Recuperar o texto não salvo?"), kSaveQuestion}));
        QCOMPARE(f.Editor()->Lines(), QStringList{"sound 1"});
        QVERIFY(!QFile::exists(copy)); // the restored text was let go for the file

        // A normal exit leaves nothing to recover.
        f.dialogs.Messages.clear();
        f.Type(QStringLiteral("y"));
        f.w->Work().Document().SaveRecovery();
        QVERIFY(QFile::exists(copy));
        f.dialogs.Answers << Dialogs::No;
        f.w->close();
        QVERIFY(f.w->ProgramEnded());
        QVERIFY(!QFile::exists(copy));
    }
};

QTEST_MAIN(TestEditorCommands)
#include "tst_editorcommands.moc"
