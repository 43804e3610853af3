#include "editor/ui/colormemo.h"
#include "help/chmhelpfile.h"
#include "help/ui/frmhelp.h"
#include "support/samplehelp.h"
#include "support/scripteddialogs.h"
#include "support/windowparts.h"
#include "workspace/ui/mainwindow.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

class TstHelpViewer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_chm;

private slots:
    void initTestCase() {
        QString problem;
        m_chm = BuildSampleHelp(m_dir.path(), &problem);
        if (m_chm.isEmpty()) QSKIP(qPrintable(problem));
    }

    void contextMap_data() {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("topic");
        QTest::newRow("main window") << 1 << "/topics/main.htm";
        QTest::newRow("introduction") << 101 << "/topics/intro.htm";
        QTest::newRow("FOR") << 440 << "/topics/for_m8.htm";
        QTest::newRow("A2D") << 401 << "/topics/a2d.htm";
        QTest::newRow("not in the file") << 9999 << "";
    }
    void contextMap() {
        QFETCH(int, context);
        QFETCH(QString, topic);
        ChmHelpFile f;
        QVERIFY(f.Open(m_chm));
        QCOMPARE(f.TopicOfContext(quint32(context)), topic);
    }

    void storedNames_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("file");
        QTest::newRow("absolute build path") << "C:\\Ajuda\\Fontes\\TOPICS\\For.htm"
                                             << "/topics/for.htm";
        QTest::newRow("unix build path") << "/home/x/ajuda/topics/for.htm"
                                         << "/topics/for.htm";
        QTest::newRow("full name wins") << "a/for.htm"
                                        << "/a/for.htm";
        QTest::newRow("exact before ending") << "for.htm"
                                             << "/for.htm";
        QTest::newRow("anchor kept") << "topics/for.htm#passo"
                                     << "/topics/for.htm#passo";
        QTest::newRow("absent") << "c:\\x\\nada.htm"
                                << "";
    }
    void storedNames() {
        QFETCH(QString, stored);
        QFETCH(QString, file);
        const QStringList files{"/topics/for.htm", "/a/for.htm", "/for.htm", "/b/a/for.htm"};
        QCOMPARE(ChmHelpFile::MatchStoredName(stored, files), file);
    }

    void defaultTopicAndIndex() {
        ChmHelpFile f;
        QVERIFY(f.Open(m_chm));
        QCOMPARE(f.DefaultTopic(), QStringLiteral("/topics/default.htm"));
        const QList<ChmHelpFile::IndexEntry> index = f.Index();
        QCOMPARE(index.size(), 3);
        QCOMPARE(index[1].Name, QStringLiteral("FOR"));
        QCOMPARE(index[1].Local, QStringLiteral("/topics/for_m8.htm"));
        // ".." never climbs out of the archive.
        QCOMPARE(f.Read("/../../topics/a2d.htm"), f.Read("/topics/a2d.htm"));
        QVERIFY(!f.Read("/topics/a2d.htm").isEmpty());
    }

    void topicWithLinkAndImage() {
        frmHelp help;
        help.ShowContext(m_chm, 440);
        QVERIFY(help.isVisible());
        QCOMPARE(help.CurrentTopic(), QStringLiteral("/topics/for_m8.htm"));
        QVERIFY(help.Browser->toPlainText().contains(QString::fromUtf8("Veja também")));
        const QUrl image = help.Browser->source().resolved(QUrl("../img/chip.png"));
        QCOMPARE(QImage::fromData(
                     help.Browser->loadResource(QTextDocument::ImageResource, image).toByteArray())
                     .size(),
                 QSize(16, 8));
        emit help.Browser->anchorClicked(help.Browser->source().resolved(QUrl("a2d.htm")));
        QCOMPARE(help.CurrentTopic(), QStringLiteral("/topics/a2d.htm"));
        QVERIFY(help.Browser->toPlainText().contains(QString::fromUtf8("Conversor analógico")));
        help.Browser->backward();
        QCOMPARE(help.CurrentTopic(), QStringLiteral("/topics/for_m8.htm"));
        help.CloseAll();
        QVERIFY(!help.isVisible());
    }

    void messagesInTheViewer_data() {
        QTest::addColumn<bool>("missingFile");
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file")
            << true << 101 << QString::fromUtf8("Não foi possível abrir o arquivo de ajuda");
        QTest::newRow("unknown context")
            << false << 9999 << QString::fromUtf8("O tópico de ajuda número 9999 não existe");
    }
    void messagesInTheViewer() {
        QFETCH(bool, missingFile);
        QFETCH(int, context);
        QFETCH(QString, message);
        frmHelp help;
        help.ShowContext(missingFile ? m_dir.filePath("nada.chm") : m_chm, context);
        QVERIFY(help.isVisible());
        QVERIFY2(help.LastMessage().startsWith(message), qPrintable(help.LastMessage()));
        QVERIFY(help.Browser->toPlainText().contains(message));
        QVERIFY(help.CurrentTopic().isEmpty());
        // A topic shown afterwards replaces the message.
        help.ShowContext(m_chm, 101);
        QCOMPARE(help.CurrentTopic(), QStringLiteral("/topics/intro.htm"));
        QVERIFY(help.Browser->toPlainText().contains(QString::fromUtf8("Introdução")));
    }

    void defaultTopicAndIndexSearch() {
        frmHelp help;
        help.DisplayTopic(m_chm);
        QCOMPARE(help.CurrentTopic(), QStringLiteral("/topics/default.htm"));
        help.DisplayIndex(m_chm, QStringLiteral("h"));
        QVERIFY(help.IndexVisible());
        QCOMPARE(help.lstIndice->currentItem()->text(), QStringLiteral("HIGH"));
        help.txtProcura->clear();
        QTest::keyClicks(help.txtProcura, QStringLiteral("fo"));
        QCOMPARE(help.lstIndice->currentItem()->text(), QStringLiteral("FOR"));
        QTest::keyClick(help.txtProcura, Qt::Key_Return);
        QCOMPARE(help.CurrentTopic(), QStringLiteral("/topics/for_m8.htm"));
    }

    void fromTheMainWindow() {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(m_chm, dir.filePath("Vortan.chm")));
        ScriptedDialogs dialogs;
        MainWindow window(dir.path(), false, &dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (QAction* a : Part<QMenu>(window, "mnuAjuda")->actions())
            if (QString(a->text()).remove('&') == QString::fromUtf8("Introdução")) a->trigger();
        QVERIFY(window.HelpWindow()->isVisible());
        QCOMPARE(window.HelpWindow()->CurrentTopic(), QStringLiteral("/topics/intro.htm"));

        window.activateWindow();
        Part<ColorMemo>(window, "RichEdit1")->setFocus();
        QTest::keyClick(Part<ColorMemo>(window, "RichEdit1"), Qt::Key_F1);
        QCOMPARE(window.HelpWindow()->CurrentTopic(), QStringLiteral("/topics/main.htm"));
        QVERIFY(dialogs.Messages.isEmpty());
    }
};

QTEST_MAIN(TstHelpViewer)
#include "tst_helpviewer.moc"
