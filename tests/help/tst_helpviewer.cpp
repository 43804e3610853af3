// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ui/colormemo.h"
#include "help/chmhelpfile.h"
#include "help/helpreader.h"
#include "help/helpstream.h"
#include "help/ui/frmhelp.h"
#include "support/samplehelp.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/verifycmp.h"
#include "support/windowparts.h"
#include "workspace/ui/mainwindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The message the viewer shows for a help file it cannot read. One test compares it by equality,
// another by prefix.
const QString kDamaged = QString::fromUtf8("O arquivo de ajuda está danificado.");
// The path of the separate help-reader program built with the project. Tests that replace the
// reader point HelpReader back to this one.
const QString kReader = QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-help");

// Appends w as four bytes, low byte first, matching the little-endian words that streams_data
// reads with qFromLittleEndian.
void PutWord(QByteArray* out, quint32 w) {
    for (int i = 0; i < 4; ++i)
        out->append(char(w >> (8 * i)));
}

// A reader's stream: the magic, the given files (listed), the end record.
QByteArray Stream(const QList<QPair<QByteArray, QByteArray>>& files) {
    QByteArray out(HelpStream::kMagic, sizeof HelpStream::kMagic);
    // Each file record is a type byte, a 32-bit name length, the name, a 32-bit data length and
    // the data. The end record carries the number of files. One file "/a" with 3 bytes makes 8 +
    // (1+4+2+4+3) + (1+4) = 27 bytes.
    for (const auto& [name, data] : files) {
        out.append(char(HelpStream::kListedFile));
        PutWord(&out, quint32(name.size()));
        out.append(name);
        PutWord(&out, quint32(data.size()));
        out.append(data);
    }
    out.append(char(HelpStream::kEnd));
    PutWord(&out, quint32(files.size()));
    return out;
}

// What the real reader writes for a help file.
QByteArray ReaderStream(const QString& chm) {
    QProcess reader;
    // Runs the reader on the given help file. An empty array means it did not finish within ten
    // seconds, which the size check in streams_data then reports.
    reader.start(kReader, {chm});
    return reader.waitForFinished(10000) ? reader.readAllStandardOutput() : QByteArray();
}

} // namespace

class TstHelpViewer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The path of the sample help file, built once for all tests.
    QString m_chm;

private slots:
    void initTestCase() {
        // HelpReader is pointed at the built reader before anything opens a help file.
        HelpReader::SetProgram(kReader);
        QString problem;
        m_chm = BuildSampleHelp(m_dir.path(), &problem);
        // When the sample cannot be built, problem tells why and the whole test case is skipped
        // rather than failed.
        if (m_chm.isEmpty()) QSKIP(qPrintable(problem));
    }

    // Context numbers map to topic paths inside the archive, written from "/". A number the file
    // lacks gives an empty string.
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

    // MatchStoredName maps a name stored in the file to one of the archive's paths. The rows show
    // that backslashes and leading directories are dropped and case is ignored, so
    // "TOPICS\For.htm" reaches "/topics/for.htm". Among paths ending in the same file name, the
    // one equal to the whole stored name wins, otherwise the one matching most trailing parts. An
    // anchor after '#' is carried over, and a name no path ends with gives an empty string.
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
        // Several candidates share the ending "for.htm", so the rows can tell the tie-break rules
        // apart.
        const QStringList files{"/topics/for.htm", "/a/for.htm", "/for.htm", "/b/a/for.htm"};
        QCOMPARE(ChmHelpFile::MatchStoredName(stored, files), file);
    }

    void defaultTopicAndIndex() {
        ChmHelpFile f;
        QVERIFY(f.Open(m_chm));
        QCOMPARE(f.DefaultTopic(), QStringLiteral("/topics/default.htm"));
        const QList<ChmHelpFile::IndexEntry> index = f.Index();
        // The sample index has three entries, and FOR is the second.
        QCOMPARE(index.size(), 3);
        QCOMPARE(index[1].Name, QStringLiteral("FOR"));
        QCOMPARE(index[1].Local, QStringLiteral("/topics/for_m8.htm"));
        // ".." never climbs out of the archive.
        QCOMPARE(f.Read("/../../topics/a2d.htm"), f.Read("/topics/a2d.htm"));
        // Reading must give data, or the equality above could hold between two empty results.
        QVERIFY(!f.Read("/topics/a2d.htm").isEmpty());
    }

    void topicWithLinkAndImage() {
        frmHelp help;
        // Context 440 opens its topic. The image is then fetched through the browser's resource
        // loader relative to the topic's URL. A link is followed, and backward() returns to the
        // first topic.
        help.ShowContext(m_chm, 440);
        QVERIFY(help.isVisible());
        QCOMPARE(help.CurrentTopic(), QStringLiteral("/topics/for_m8.htm"));
        QVERIFY(Part<HelpBrowser>(help, "Browser")
                    ->toPlainText()
                    .contains(QString::fromUtf8("Veja também")));
        const QUrl image =
            Part<HelpBrowser>(help, "Browser")->source().resolved(QUrl("../img/chip.png"));
        QCOMPARE(QImage::fromData(Part<HelpBrowser>(help, "Browser")
                                      ->loadResource(QTextDocument::ImageResource, image)
                                      .toByteArray())
                     .size(),
                 QSize(16, 8));
        // Emitting the signal directly takes the same path a clicked link would, without needing
        // the link's place on screen.
        emit Part<HelpBrowser>(help, "Browser")
            ->anchorClicked(Part<HelpBrowser>(help, "Browser")->source().resolved(QUrl("a2d.htm")));
        QCOMPARE(help.CurrentTopic(), QStringLiteral("/topics/a2d.htm"));
        QVERIFY(Part<HelpBrowser>(help, "Browser")
                    ->toPlainText()
                    .contains(QString::fromUtf8("Conversor analógico")));
        Part<HelpBrowser>(help, "Browser")->backward();
        QCOMPARE(help.CurrentTopic(), QStringLiteral("/topics/for_m8.htm"));
        help.CloseAll();
        QVERIFY(!help.isVisible());
    }

    // A missing file and an unknown context both keep the viewer open, with a message in the
    // browser and no current topic. LastMessage is checked by prefix because the message may go on
    // past this text.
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
        QVERIFY(Part<HelpBrowser>(help, "Browser")->toPlainText().contains(message));
        QVERIFY(help.CurrentTopic().isEmpty());
        // A topic shown afterwards replaces the message.
        help.ShowContext(m_chm, 101);
        QCOMPARE(help.CurrentTopic(), QStringLiteral("/topics/intro.htm"));
        QVERIFY(Part<HelpBrowser>(help, "Browser")
                    ->toPlainText()
                    .contains(QString::fromUtf8("Introdução")));
    }

    // DisplayTopic with no context opens the default topic. DisplayIndex opens the index with "h"
    // as the search text, which selects HIGH. Typing "fo" moves the selection to FOR, and Return
    // opens the selected entry's topic.
    void defaultTopicAndIndexSearch() {
        frmHelp help;
        help.DisplayTopic(m_chm);
        QCOMPARE(help.CurrentTopic(), QStringLiteral("/topics/default.htm"));
        help.DisplayIndex(m_chm, QStringLiteral("h"));
        QVERIFY(help.IndexVisible());
        QCOMPARE(Part<QListWidget>(help, "lstIndice")->currentItem()->text(),
                 QStringLiteral("HIGH"));
        // Clearing first makes keyClicks type into an empty field, so the search text is exactly
        // "fo".
        Part<QLineEdit>(help, "txtProcura")->clear();
        QTest::keyClicks(Part<QLineEdit>(help, "txtProcura"), QStringLiteral("fo"));
        QCOMPARE(Part<QListWidget>(help, "lstIndice")->currentItem()->text(),
                 QStringLiteral("FOR"));
        QTest::keyClick(Part<QLineEdit>(help, "txtProcura"), Qt::Key_Return);
        QCOMPARE(help.CurrentTopic(), QStringLiteral("/topics/for_m8.htm"));
    }

    void fromTheMainWindow() {
        QTemporaryDir dir;
        // The window looks for the help file in the directory it is given, so the sample is copied
        // there under the name it expects.
        QVERIFY(QFile::copy(m_chm, dir.filePath("Vortan.chm")));
        ScriptedDialogs dialogs;
        MainWindow window(dir.path(), false, &dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (QAction* a : Part<QMenu>(window, "mnuAjuda")->actions())
            if (QString(a->text()).remove('&') == QString::fromUtf8("Introdução")) a->trigger();
        QVERIFY(Part<frmHelp>(window, "frmHelp")->isVisible());
        QCOMPARE(Part<frmHelp>(window, "frmHelp")->CurrentTopic(),
                 QStringLiteral("/topics/intro.htm"));

        // The help window opened above may hold the focus, so the main window is activated again
        // for F1 to reach the editor.
        window.activateWindow();
        Part<ColorMemo>(window, "RichEdit1")->setFocus();
        QTest::keyClick(Part<ColorMemo>(window, "RichEdit1"), Qt::Key_F1);
        QCOMPARE(Part<frmHelp>(window, "frmHelp")->CurrentTopic(),
                 QStringLiteral("/topics/main.htm"));
        // No dialog was raised along the way: both the topic and any problem go to the viewer.
        QVERIFY(dialogs.Messages.isEmpty());
    }

    // cleanup runs after each test and restores the reader program and time limit that
    // readerFailures changes, so one row's settings do not carry over to the next.
    void cleanup() {
        HelpReader::SetProgram(kReader);
        HelpReader::SetTimeout(HelpReader::kTimeoutMs);
    }

    // Files from a fuzz run that crash the help library, make it loop or ask it for gigabytes,
    // and files that are no help file at all: each is refused, in bounded time.
    void damagedFiles_data() {
        QTest::addColumn<QString>("file");
        for (const char* name : {"damaged-sigfpe.chm", "damaged-sigsegv.chm",
                                 "damaged-huge-allocation.chm", "damaged-endless-loop.chm"})
            QTest::newRow(name) << QStringLiteral(VORTAN_TEST_DATA "/help/") + name;
        QTest::newRow("text file") << QStringLiteral(VORTAN_SOURCE_DIR "/README.md");
        // The empty file is created with no content and is closed when empty goes out of scope at
        // the end of the function.
        QFile empty(m_dir.filePath("vazio.chm"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        QTest::newRow("empty file") << empty.fileName();
    }
    void damagedFiles() {
        QFETCH(QString, file);
        ChmHelpFile f;
        QElapsedTimer clock;
        clock.start();
        // Each file must be refused within the reader's time limit plus two seconds of margin. It
        // must leave Damaged as the problem, and leave nothing open or listed.
        QVERIFY(!f.Open(file));
        VERIFY_CMP(clock.elapsed(), <, HelpReader::kTimeoutMs + 2000);
        QCOMPARE(int(f.LastProblem()), int(ChmHelpFile::Problem::Damaged));
        QVERIFY(!f.IsOpen());
        QVERIFY(f.Files().isEmpty());
    }

    // A reader that hangs, crashes, writes without end or writes nonsense gives the damaged
    // file's message; a missing reader gives its own. The viewer goes on with a working one.
    void readerFailures_data() {
        // Each script becomes a fake reader in a temporary directory. An empty script writes no
        // file, so the program to run does not exist.
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("message");
        // "exec sleep 30" outlasts the 500 ms limit set below, "exec yes" writes without end, and
        // the printf row writes a short run of bytes the stream rules reject.
        QTest::newRow("killed at the time limit") << QByteArray("exec sleep 30") << kDamaged;
        QTest::newRow("crashes") << QByteArray("kill -SEGV $$") << kDamaged;
        QTest::newRow("endless output") << QByteArray("exec yes") << kDamaged;
        QTest::newRow("garbled output")
            << QByteArray("printf 'VTHELP1\\n\\001\\377\\377'") << kDamaged;
        QTest::newRow("no reader")
            << QByteArray() << QString::fromUtf8("Não foi possível executar o programa");
    }
    void readerFailures() {
        QFETCH(QByteArray, script);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString reader = dir.filePath("leitor");
        if (!script.isEmpty()) QVERIFY(TestFiles::WriteScript(reader, script + '\n'));
        HelpReader::SetProgram(reader);
        // A 500 ms limit keeps the hanging rows short, and the whole request must end within five
        // seconds.
        HelpReader::SetTimeout(500);
        frmHelp help;
        QElapsedTimer clock;
        clock.start();
        help.ShowContext(m_chm, 101);
        VERIFY_CMP(clock.elapsed(), <, 5000);
        QVERIFY2(help.LastMessage().startsWith(message), qPrintable(help.LastMessage()));
        QVERIFY(help.CurrentTopic().isEmpty());
        // Putting back the working reader shows that the same viewer recovers on the next request.
        HelpReader::SetProgram(kReader);
        help.ShowContext(m_chm, 101);
        QCOMPARE(help.CurrentTopic(), QStringLiteral("/topics/intro.htm"));
    }

    // The IDE trusts the reader's output no more than the file: every rule of the stream and
    // every limit is checked.
    void streams_data() {
        // The rows edit a real reader stream at known offsets. The magic takes bytes 0 to 7, byte
        // 8 is the first record's type, and bytes 9 to 12 hold the first name's length. The name
        // starts at byte 13.
        const QByteArray real = ReaderStream(m_chm);
        VERIFY_CMP(real.size(), >, 16);
        const qsizetype firstName = 9 + 4;
        const quint32 nameLength = qFromLittleEndian<quint32>(real.constData() + 9);
        // Copies the real stream and overwrites the little-endian 32-bit word that starts at
        // offset at.
        auto withWord = [&](qsizetype at, quint32 w) {
            QByteArray s = real;
            qToLittleEndian(w, s.data() + at);
            return s;
        };
        QList<QPair<QByteArray, QByteArray>> atCap, overCap;
        // The loop runs kMaxFiles + 1 times. The first kMaxFiles names go to atCap and the last to
        // overCap, which then becomes atCap plus that one, so it lists one file too many. The
        // names are "/0", "/1" and so on, each with no data.
        for (quint32 i = 0; i <= HelpStream::kMaxFiles; ++i)
            (i < HelpStream::kMaxFiles ? atCap : overCap).append({"/" + QByteArray::number(i), {}});
        overCap = atCap + overCap;
        // Two files of half kMaxStream bytes each, plus their record headers, go past kMaxStream
        // in total.
        const QByteArray half(qsizetype(HelpStream::kMaxStream / 2), 'x');

        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("from the reader") << real << true;
        QTest::newRow("files up to the cap") << Stream(atCap) << true;
        QTest::newRow("files over the cap") << Stream(overCap) << false;
        QTest::newRow("bytes over the cap") << Stream({{"/a", half}, {"/b", half}}) << false;
        QTest::newRow("wrong magic") << QByteArray(real).replace(0, 1, "X") << false;
        QTest::newRow("unknown record") << QByteArray(real).replace(8, 1, "\x07") << false;
        // Each row from here breaks a single rule of an otherwise valid stream: a zero name
        // length, a name not starting with '/', a length running past the end of the data, a wrong
        // count in the end record, or bytes after the end.
        QTest::newRow("empty name") << withWord(9, 0) << false;
        QTest::newRow("relative name") << QByteArray(real).replace(firstName, 1, "x") << false;
        QTest::newRow("name longer than the rest") << withWord(9, 0xFFFFFFFFu) << false;
        QTest::newRow("data longer than the rest")
            << withWord(firstName + nameLength, quint32(real.size())) << false;
        QTest::newRow("count of the end record")
            << withWord(real.size() - 4,
                        qFromLittleEndian<quint32>(real.constData() + real.size() - 4) + 1)
            << false;
        QTest::newRow("byte after the end") << real + 'x' << false;
        QTest::newRow("reader could not open")
            << QByteArray(HelpStream::kMagic, 8) + char(HelpStream::kCannotOpen) << false;
    }
    void streams() {
        QFETCH(QByteArray, stream);
        QFETCH(bool, accepted);
        ChmHelpFile f;
        // Load's result, IsOpen and the file list must agree. An accepted stream is open with
        // files, and a refused one leaves nothing.
        QCOMPARE(f.Load(stream), accepted);
        QCOMPARE(f.IsOpen(), accepted);
        QCOMPARE(f.Files().isEmpty(), !accepted);
    }

    void everyTruncationRefused() {
        const QByteArray real = ReaderStream(m_chm);
        ChmHelpFile f;
        QVERIFY(f.Load(real));
        for (qsizetype n = 0; n < real.size(); ++n)
            QVERIFY2(!f.Load(real.left(n)), qPrintable(QString::number(n)));
    }

    void damagedFileFromTheMainWindow() {
        QTemporaryDir dir;
        // The damaged file is put where the window looks for its help file, so plain F1 reaches
        // it.
        QVERIFY(
            QFile::copy(VORTAN_TEST_DATA "/help/damaged-sigfpe.chm", dir.filePath("Vortan.chm")));
        ScriptedDialogs dialogs;
        MainWindow window(dir.path(), false, &dialogs);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* editor = Part<ColorMemo>(window, "RichEdit1");
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_F1);
        QVERIFY(Part<frmHelp>(window, "frmHelp")->isVisible());
        QCOMPARE(Part<frmHelp>(window, "frmHelp")->LastMessage(), kDamaged);
        QVERIFY(Part<HelpBrowser>(*Part<frmHelp>(window, "frmHelp"), "Browser")
                    ->toPlainText()
                    .contains(kDamaged));
        // The damaged file's message goes to the viewer, not to a dialog.
        QVERIFY(dialogs.Messages.isEmpty());
        // The IDE goes on: a good file in the same place is read at the next request.
        QVERIFY(QFile::remove(dir.filePath("Vortan.chm")));
        QVERIFY(QFile::copy(m_chm, dir.filePath("Vortan.chm")));
        // The main window is activated again so F1 reaches the editor rather than the help window.
        window.activateWindow();
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_F1);
        QCOMPARE(Part<frmHelp>(window, "frmHelp")->CurrentTopic(),
                 QStringLiteral("/topics/main.htm"));
    }
};

QTEST_MAIN(TstHelpViewer)
#include "tst_helpviewer.moc"
