// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ui/colormemo.h"
#include "help/helptopics.h"
#include "help/ui/frmabout.h"
#include "help/ui/helpkeys.h"
#include "support/recordinghelpviewer.h"
#include "support/scripteddialogs.h"
#include "support/windowparts.h"
#include "workspace/ui/mainwindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

namespace {
// An item's caption without its Alt-key marker.
QString Caption(const QAction* a) {
    // Removing every '&' lets captions be compared with the plain text in the test tables.
    return QString(a->text()).remove(QLatin1Char('&'));
}

// Returns the first action of menu that has a submenu and a matching caption, or nullptr. Plain
// items with the same caption are passed over.
QMenu* Submenu(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (a->menu() && Caption(a) == caption) return a->menu();
    return nullptr;
}

// Returns the first action of any kind whose caption matches, submenu entries included, or nullptr
// when none does.
QAction* Entry(QMenu* menu, const QString& caption) {
    for (QAction* a : menu->actions())
        if (Caption(a) == caption) return a;
    return nullptr;
}
} // namespace

class TstHelpTopics : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Passed to the main window at construction as its dialog object. Other tests read its
    // Messages list to see whether any dialog was raised.
    ScriptedDialogs m_dialogs;
    // Installed as the help bridge's viewer in initTestCase. Each help request lands in its Calls
    // list as one text line, which the tests compare with expected lines.
    RecordingHelpViewer m_viewer;
    // One window serves every test in this class. It is built once in initTestCase and lives as
    // long as the fixture.
    std::unique_ptr<MainWindow> m_window;

    // Builds the line the viewer records for a context request. The help file name is appended
    // directly to DirPrograma(), so context 440 gives "context " + that path + " 440".
    QString Calls(int context) const {
        return QStringLiteral("context %1 %2")
            .arg(m_window->Work().DirPrograma() + QStringLiteral("Vortan.chm"))
            .arg(context);
    }

private slots:
    void initTestCase() {
        m_window = std::make_unique<MainWindow>(m_dir.path(), false, &m_dialogs);
        m_window->HelpBridge().SetViewer(&m_viewer);
    }
    // init runs before each test, so each test sees only the calls it caused itself.
    void init() { m_viewer.Calls.clear(); }

    // An empty submenu means the item sits directly in the help menu. The rows show Portuguese
    // command names calling the same context as their English counterpart: PULA and BRANCH share
    // 201, and ALTO and LIGA both give HIGH's 209.
    void menuEntries_data() {
        QTest::addColumn<QString>("submenu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("context");
        QTest::newRow("Introdução") << "" << QString::fromUtf8("Introdução") << 101;
        QTest::newRow("Variáveis")
            << "Comandos Vortan M8 - A-I" << QString::fromUtf8("Variáveis") << 400;
        QTest::newRow("constants are 4000") << "Comandos Vortan M8 - A-I"
                                            << "Constantes e operadores" << 4000;
        QTest::newRow("A2D") << "Comandos Vortan M8 - A-I"
                             << "A2D" << 401;
        QTest::newRow("END SUB") << "Comandos Vortan M8 - A-I"
                                 << "END SUB" << 430;
        // IDIVB is checked in the first command submenu and IDIVI in the second, pinning the point
        // where the alphabetical split falls.
        QTest::newRow("IDIVB") << "Comandos Vortan M8 - A-I"
                               << "IDIVB" << 444;
        QTest::newRow("IDIVI") << "Comandos Vortan M8 - I-S"
                               << "IDIVI" << 445;
        QTest::newRow("SEROUT M8") << "Comandos Vortan M8 - I-S"
                                   << "SEROUT" << 490;
        QTest::newRow("SET") << "Comandos Vortan M8 - S-X"
                             << "SET" << 491;
        QTest::newRow("XMIT STATUS") << "Comandos Vortan M8 - S-X"
                                     << "XMIT STATUS" << 529;
        QTest::newRow("BRANCH") << QString::fromUtf8("Comandos Inglês VT1") << "BRANCH" << 201;
        QTest::newRow("WRITE") << QString::fromUtf8("Comandos Inglês VT1") << "WRITE" << 232;
        QTest::newRow("PULA is BRANCH")
            << QString::fromUtf8("Comandos Português VT1") << "PULA" << 201;
        QTest::newRow("ALTO is HIGH")
            << QString::fromUtf8("Comandos Português VT1") << "ALTO" << 209;
        QTest::newRow("LIGA is HIGH")
            << QString::fromUtf8("Comandos Português VT1") << "LIGA" << 209;
        QTest::newRow("DESLIGA is LOW")
            << QString::fromUtf8("Comandos Português VT1") << "DESLIGA" << 215;
        QTest::newRow("SE...ENTÃO") << QString::fromUtf8("Comandos Português VT1")
                                    << QString::fromUtf8("SE...ENTÃO") << 210;
        QTest::newRow("REPITA...CONTINUE")
            << QString::fromUtf8("Comandos Português VT1") << "REPITA...CONTINUE" << 206;
        QTest::newRow("Pinagem VT M8")
            << QString::fromUtf8("Informações técnicas") << "Pinagem VT M8" << 303;
        QTest::newRow("Cabo") << QString::fromUtf8("Informações técnicas")
                              << QString::fromUtf8("Cabo de comunicação VT1") << 302;
    }
    void menuEntries() {
        QFETCH(QString, submenu);
        QFETCH(QString, caption);
        QFETCH(int, context);
        QMenu* menu = submenu.isEmpty() ? Part<QMenu>(*m_window, "mnuAjuda")
                                        : Submenu(Part<QMenu>(*m_window, "mnuAjuda"), submenu);
        QVERIFY(menu);
        QAction* a = Entry(menu, caption);
        QVERIFY2(a, qPrintable(caption));
        a->trigger();
        // Triggering the item must produce exactly one viewer call, with the row's context.
        QCOMPARE(m_viewer.Calls, QStringList{Calls(context)});
    }

    // The top-level layout is checked item by item, with separators written as "-". Then the item
    // counts of the five command submenus are checked.
    void menuShape() {
        QStringList top;
        for (QAction* a : Part<QMenu>(*m_window, "mnuAjuda")->actions())
            top << (a->isSeparator() ? QStringLiteral("-") : Caption(a));
        QCOMPARE(top, (QStringList{QString::fromUtf8("Introdução"), "-", "Comandos Vortan M8 - A-I",
                                   "Comandos Vortan M8 - I-S", "Comandos Vortan M8 - S-X", "-",
                                   QString::fromUtf8("Comandos Inglês VT1"),
                                   QString::fromUtf8("Comandos Português VT1"),
                                   QString::fromUtf8("Informações técnicas"),
                                   "Como utilizar o Help", "-", "Sobre..."}));
        const QList<QPair<QString, int>> sizes{{"Comandos Vortan M8 - A-I", 46},
                                               {"Comandos Vortan M8 - I-S", 46},
                                               {"Comandos Vortan M8 - S-X", 39},
                                               {QString::fromUtf8("Comandos Inglês VT1"), 32},
                                               {QString::fromUtf8("Comandos Português VT1"), 31}};
        // actions() counts every action in a submenu, including any separators.
        for (const auto& [caption, count] : sizes)
            QCOMPARE(Submenu(Part<QMenu>(*m_window, "mnuAjuda"), caption)->actions().size(), count);
    }

    void portugueseEntriesRunTheEnglishCommand() {
        QMenu* en =
            Submenu(Part<QMenu>(*m_window, "mnuAjuda"), QString::fromUtf8("Comandos Inglês VT1"));
        QMenu* pt = Submenu(Part<QMenu>(*m_window, "mnuAjuda"),
                            QString::fromUtf8("Comandos Português VT1"));
        // A spy on the English HIGH entry shows that a Portuguese entry triggers that very action
        // rather than a copy of its handler. Two triggers give two signals and two viewer calls
        // with 209.
        QSignalSpy high(Entry(en, "HIGH"), &QAction::triggered);
        Entry(pt, "ALTO")->trigger();
        Entry(pt, "LIGA")->trigger();
        QCOMPARE(high.count(), 2);
        QCOMPARE(m_viewer.Calls, (QStringList{Calls(209), Calls(209)}));
    }

    void helpOnHelpOpensTheDefaultTopic() {
        // This item asks for the default topic, which the viewer records as "topic" plus the file
        // path, with no context number.
        Entry(Part<QMenu>(*m_window, "mnuAjuda"), "Como utilizar o Help")->trigger();
        QCOMPARE(m_viewer.Calls,
                 QStringList{"topic " + m_window->Work().DirPrograma() + "Vortan.chm"});
    }

    void aboutOpensTheBoxModally() {
        // The box is found as a child of the window by object name.
        frmAbout* about = Part<frmAbout>(*m_window, "frmAbout");
        qint64 now = 0;
        // A fake clock lets the click close the box at once. The box is shown while now is 0, and
        // setting now to 3000 puts it past the two-second minimum.
        about->SetClock([&] { return now; });
        bool wasModal = false;
        // The zero-delay timer only runs once the modal loop started by the menu item processes
        // events, so the checks inside see the box while it is open. trigger() returns only after
        // the box has closed.
        QTimer::singleShot(0, about, [&] {
            wasModal = about->isVisible() && about->isModal();
            now = 3000; // past its two seconds
            Part<QPushButton>(*about, "cmdOK")->click();
        });
        Entry(Part<QMenu>(*m_window, "mnuAjuda"), "Sobre...")->trigger();
        QVERIFY(wasModal);
        QVERIFY(!about->isVisible());
        QCOMPARE(about->result(), int(QDialog::Accepted));
    }

    // Each row maps a help command code and its data to one viewer call. Codes 1 and 8 show a
    // context number, 257 searches the index for a word, and 2 closes. Code 4, like an
    // unrecognised code such as 99, opens the default topic and ignores the data.
    void bridge_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QVariant>("data");
        QTest::addColumn<QString>("call");
        QTest::newRow("1 shows the context") << 1 << QVariant(401) << "context h.chm 401";
        QTest::newRow("8 is the same as 1") << 8 << QVariant(401) << "context h.chm 401";
        QTest::newRow("257 searches the index") << 257 << QVariant("FOR") << "index h.chm FOR";
        QTest::newRow("2 closes") << 2 << QVariant(0) << "close";
        QTest::newRow("4 opens the default topic") << 4 << QVariant(0) << "topic h.chm";
        QTest::newRow("unknown code too") << 99 << QVariant(7) << "topic h.chm";
    }
    void bridge() {
        QFETCH(int, code);
        QFETCH(QVariant, data);
        QFETCH(QString, call);
        RecordingHelpViewer viewer;
        UseHTMLHelp help(&viewer);
        help.SetHelpFile(QStringLiteral("h.chm"));
        // HelpHandler returns true for every row, the unknown code included.
        QVERIFY(help.HelpHandler(code, data));
        QCOMPARE(viewer.Calls, QStringList{call});
        // The file name is read at each request.
        help.SetHelpFile(QStringLiteral("outro.chm"));
        help.HelpHandler(code, data);
        // value(1) gives an empty string when no second call was recorded, so a missing call fails
        // the comparison instead of reading out of range.
        QCOMPARE(viewer.Calls.value(1), QString(call).replace("h.chm", "outro.chm"));
    }

    // These rows show how F1 picks a context from the menu's highlighted item. An item with a
    // context gives it (A2D gives 401), and one without falls back to 1. The English command
    // submenu and anything inside it give 201. Introdução gives 1 here even though triggering it
    // asks for 101.
    void f1Contexts_data() {
        QTest::addColumn<QString>("submenu");
        QTest::addColumn<QString>("highlighted");
        QTest::addColumn<int>("context");
        QTest::newRow("A2D") << "Comandos Vortan M8 - A-I"
                             << "A2D" << 401;
        QTest::newRow("an entry without context") << "Comandos Vortan M8 - A-I"
                                                  << "ADD16" << 1;
        QTest::newRow("the VT1 submenu itself")
            << "" << QString::fromUtf8("Comandos Inglês VT1") << 201;
        QTest::newRow("inside the VT1 submenu")
            << QString::fromUtf8("Comandos Inglês VT1") << "BUTTON" << 201;
        QTest::newRow("another Ajuda item") << "" << QString::fromUtf8("Introdução") << 1;
    }
    void f1Contexts() {
        QFETCH(QString, submenu);
        QFETCH(QString, highlighted);
        QFETCH(int, context);
        QMenu* menu = submenu.isEmpty() ? Part<QMenu>(*m_window, "mnuAjuda")
                                        : Submenu(Part<QMenu>(*m_window, "mnuAjuda"), submenu);
        // Every row names an existing caption, so Entry never returns nullptr here.
        menu->setActiveAction(Entry(menu, highlighted));
        QCOMPARE(Part<HelpKeys>(*m_window, "HelpKeys")->ContextFor(menu), context);
    }

    // F1 in the editor, with no menu open, asks for context 1.
    void f1InTheMainWindowOpensTopic1() {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        Part<ColorMemo>(*m_window, "RichEdit1")->setFocus();
        QTest::keyClick(Part<ColorMemo>(*m_window, "RichEdit1"), Qt::Key_F1);
        QCOMPARE(m_viewer.Calls, QStringList{Calls(1)});
    }

    // Each row gives a line, a caret column, the vt1 flag, and the expected keyword with its
    // context. The caret may sit inside a word or right after it, as column 4 after NEXT shows.
    // Two keywords separated only by spaces form one keyword from either word, so "END   SUB"
    // gives "END SUB". Other text between them, as in "END, SUB", leaves just the first word. A
    // keyword must be a whole word, so FORMA finds nothing. A caret between two spaces also finds
    // nothing. Matching ignores case and keeps accents.
    void wordTopics_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("vt1");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("context");
        // The same word can have different contexts per command set: FOR is 440 with vt1 off and
        // 206 with it on.
        QTest::newRow("M8 FOR") << "  for b0 = 1 to 5" << 3 << false << "FOR" << 440;
        QTest::newRow("VT1 FOR") << "  for b0 = 1 to 5" << 3 << true << "FOR" << 206;
        QTest::newRow("caret right after the word") << "NEXT" << 4 << true << "NEXT" << 206;
        QTest::newRow("two words win") << "END   SUB" << 0 << false << "END SUB" << 430;
        // Column 8 falls between the O and N of the second word, which still yields the two-word
        // keyword.
        QTest::newRow("second word of two") << "TIMER0 ON" << 8 << false << "TIMER0 ON" << 508;
        QTest::newRow("not split by other text") << "END, SUB" << 0 << false << "END" << 426;
        QTest::newRow("Portuguese with accent") << QString::fromUtf8("se b0 > 3 então") << 12
                                                << true << QString::fromUtf8("ENTÃO") << 210;
        QTest::newRow("Portuguese lower case") << "liga 3" << 1 << true << "LIGA" << 209;
        QTest::newRow("part of a longer name") << "FORMA = 3" << 1 << false << "" << 0;
        QTest::newRow("between words") << "FOR  B0" << 4 << false << "" << 0;
        QTest::newRow("no keyword") << "b0 = b1" << 1 << true << "" << 0;
    }
    void wordTopics() {
        QFETCH(QString, line);
        QFETCH(int, column);
        QFETCH(bool, vt1);
        QFETCH(QString, word);
        QFETCH(int, context);
        const auto topic = HelpTopics::TopicForWord(line, column, vt1);
        // No match is compared as an empty word with context 0.
        QCOMPARE(topic ? topic->Word : QString(), word);
        QCOMPARE(topic ? topic->Context : 0, context);
    }

    void ctrlF1AndContextMenuOnAKeyword() {
        // This switches the window to the command set in which FOR resolves to 440, the context it
        // has with the vt1 flag off.
        m_window->mnuVTM8Click();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        Part<ColorMemo>(*m_window, "RichEdit1")
            ->setPlainText(QStringLiteral("b0 = 1\r\nfor b1 = 1 to 3"));
        Part<ColorMemo>(*m_window, "RichEdit1")->setFocus();
        QTextCursor c = Part<ColorMemo>(*m_window, "RichEdit1")->textCursor();
        // Block 1 is the second line, and one position past its start puts the caret inside "for".
        c.setPosition(
            Part<ColorMemo>(*m_window, "RichEdit1")->document()->findBlockByNumber(1).position() +
            1);
        Part<ColorMemo>(*m_window, "RichEdit1")->setTextCursor(c);
        // Ctrl+F1 looks up the keyword at the caret, unlike plain F1, which asks for context 1.
        QTest::keyClick(Part<ColorMemo>(*m_window, "RichEdit1"), Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(m_viewer.Calls, QStringList{Calls(440)});

        m_viewer.Calls.clear();
        const QPoint onFor = Part<ColorMemo>(*m_window, "RichEdit1")->cursorRect(c).center();
        // The caller owns the returned menu, hence the unique_ptr.
        std::unique_ptr<QMenu> menu(
            Part<HelpKeys>(*m_window, "HelpKeys")->EditorContextMenu(onFor));
        // The help item is expected as the menu's last action, captioned with the keyword in upper
        // case.
        QAction* help = menu->actions().last();
        QCOMPARE(help->text(), QStringLiteral("Ajuda: FOR"));
        help->trigger();
        QCOMPARE(m_viewer.Calls, QStringList{Calls(440)});

        // On a word without a topic the menu is the editor's own.
        c.setPosition(1);
        // Position 1 lies inside "b0", which has no topic.
        const QPoint onB0 = Part<ColorMemo>(*m_window, "RichEdit1")->cursorRect(c).center();
        menu.reset(Part<HelpKeys>(*m_window, "HelpKeys")->EditorContextMenu(onB0));
        QVERIFY(!menu->actions().last()->text().startsWith(QLatin1String("Ajuda")));
        // The window is shared by the whole class, so it is hidden again after use.
        m_window->hide();
    }
};

QTEST_MAIN(TstHelpTopics)
#include "tst_helptopics.moc"
