// SPDX-License-Identifier: GPL-3.0-or-later
// The source document without a window: the file commands with their save question, the
// recovery file and its offer at start, the backup a save keeps, the recent-file list, a file
// opened by name, and the IDE's command line.
#include "common/inifile.h"
#include "common/ownfile.h"
#include "common/safewrite.h"
#include "common/settings.h"
#include "common/sourcefile.h"
#include "support/recentsourcefixture.h"
#include "support/recordingview.h"
#include "support/scripteddialogs.h"
#include "support/smalldisk.h"
#include "support/testfiles.h"
#include "workspace/startargs.h"
#include "workspace/workspace.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

using TestFiles::Read;
using TestFiles::Write;

const QString kRecoverQuestion = QString::fromUtf8("Recuperar o texto não salvo?");

// A workspace of the IDE (with its recovery file) in a temporary program directory.
struct Fixture {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingView view;
    std::unique_ptr<Workspace> work;

    explicit Fixture(bool recovery = true) {
        work = std::make_unique<Workspace>(dir.path(), false, dialogs, view, nullptr);
        if (recovery) work->Document().EnableRecovery();
        work->Restore();
        work->Document().StartEmpty();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QString Recovery() const { return Path(QLatin1String(RecoveryFile::kFileName)); }
    Settings Config() const { return Settings(Settings::PathIn(dir.path())); }
    SourceDocument& Doc() { return work->Document(); }
};

using NamedFixture = RecentSourceFixture;

const QString kQuestion = QStringLiteral("O código foi alterado, deseja salvar");

} // namespace

class TestSourceDocument : public QObject {
    Q_OBJECT
private slots:
    // Novo, Abrir and the recent file replace the text only when the save question lets them.
    void replacingTheText_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("named"); // the text has a file to be saved into
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<bool>("saved");
        const int yes = Dialogs::Yes, no = Dialogs::No, cancel = Dialogs::Cancel;
        QTest::newRow("novo unchanged") << "novo" << false << 0 << false << true << false;
        QTest::newRow("novo no") << "novo" << true << no << false << true << false;
        QTest::newRow("novo cancel") << "novo" << true << cancel << false << false << false;
        QTest::newRow("novo yes named") << "novo" << true << yes << true << true << true;
        QTest::newRow("novo yes unnamed, dialog cancelled")
            << "novo" << true << yes << false << false << false;
        QTest::newRow("abrir no") << "abrir" << true << no << false << true << false;
        QTest::newRow("abrir cancel") << "abrir" << true << cancel << false << false << false;
        QTest::newRow("abrir yes named") << "abrir" << true << yes << true << true << true;
    }
    void replacingTheText() {
        QFETCH(QString, command);
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(bool, named);
        QFETCH(bool, replaced);
        QFETCH(bool, saved);
        NamedFixture f;
        if (named) f.Doc().OpenRecent();
        if (modified) f.view.Type(*f.work, QStringLiteral("x"));
        const QStringList before = f.view.Lines;
        const QString other = f.dir.filePath(QStringLiteral("other.bas"));
        Write(other, "end\r\n");
        if (answer) f.dialogs.Answers << Dialogs::Button(answer);
        f.dialogs.OpenNames << other;
        if (command == QLatin1String("novo"))
            f.Doc().FileNew();
        else
            f.Doc().FileOpen();

        QCOMPARE(f.dialogs.Texts(), modified ? QStringList{kQuestion} : QStringList{});
        if (modified)
            QCOMPARE(f.dialogs.Messages[0].Buttons,
                     int(Dialogs::Yes | Dialogs::No | Dialogs::Cancel));
        const QStringList after =
            command == QLatin1String("novo") ? QStringList{} : QStringList{QStringLiteral("end")};
        QCOMPARE(f.view.Lines, replaced ? after : before);
        QCOMPARE(Read(f.source) == "print 1\r\nx\r\n", saved);
        if (replaced && command == QLatin1String("abrir")) {
            QCOMPARE(f.Doc().NomeArquivo(), other);
            QCOMPARE(f.view.FileName, QStringLiteral("Arquivo: other.bas"));
            QVERIFY(!f.view.Modified);
        }
    }

    void openRecordsTheFolderAndRecentFile() {
        NamedFixture f;
        const QString sub = f.dir.filePath(QStringLiteral("src"));
        QDir().mkpath(sub);
        const QString path = sub + QStringLiteral("/blink.bas");
        Write(path, "for b0 = 1 to 3\r\nnext\r\n");
        f.dialogs.OpenNames << path;
        f.Doc().FileOpen();
        QCOMPARE(f.view.Lines,
                 QStringList({QStringLiteral("for b0 = 1 to 3"), QStringLiteral("next")}));
        QCOMPARE(f.view.Caret, SourceDocument::kCaretOffsetAfterOpen);
        QCOMPARE(f.view.Recent, path);
        QCOMPARE(f.Doc().DirFonte(), sub + QLatin1Char('/'));
        QCOMPARE(f.Ini().ReadString(QStringLiteral("Vortan"), QStringLiteral("dir"), QString()),
                 sub + QLatin1Char('/'));
        QCOMPARE(
            f.Ini().ReadString(QStringLiteral("Vortan"), QStringLiteral("RECENTE1"), QString()),
            path);
        // "dir" still held its default "c:\\", no folder here: the dialog started at home.
        QCOMPARE(f.dialogs.OpenSpecs.value(0).Dir, QDir::homePath());
    }

    // A file that cannot be read leaves the editor, its name and its flags as they were, so
    // a later Salvar cannot write the old text over it.
    void unreadableFileKeepsTheText() {
        NamedFixture f;
        f.Doc().OpenRecent();
        f.view.Type(*f.work, QStringLiteral("x"));
        f.dialogs.Answers << Dialogs::No;
        f.dialogs.OpenNames << f.dir.filePath(QStringLiteral("missing.bas"));
        f.Doc().FileOpen();
        QCOMPARE(f.dialogs.Texts().last(), QStringLiteral("Erro lendo o arquivo"));
        QCOMPARE(f.Doc().NomeArquivo(), f.source);
        QCOMPARE(f.view.Lines.last(), QStringLiteral("x"));
        QVERIFY(f.view.Modified);
    }

    void saveAsAndSaveFailure() {
        NamedFixture f;
        f.view.Type(*f.work, QStringLiteral("print 2"));
        const QString target = f.dir.filePath(QStringLiteral("novo.bas"));
        f.dialogs.SaveNames << target;
        QVERIFY(f.Doc().FileSave()); // unnamed: Salvar como
        QCOMPARE(Read(target), QByteArray("print 2\r\n"));
        QCOMPARE(f.view.FileName, QStringLiteral("Arquivo: novo.bas"));
        QVERIFY(!f.view.Modified);
        QVERIFY(!f.view.SaveEnabled);

        // A folder cannot be written as a file: the text stays modified and can be saved.
        f.view.Type(*f.work, QStringLiteral("print 3"));
        f.dialogs.SaveNames << f.dir.path();
        QVERIFY(!f.Doc().FileSaveAs());
        QCOMPARE(f.dialogs.Texts().last(), QStringLiteral("Erro gravando o arquivo"));
        QVERIFY(f.view.Modified);
        QVERIFY(f.view.SaveEnabled);
        QCOMPARE(f.dialogs.SaveSpecs.last().FileName, target); // the dialog keeps the last name
    }

    void recoveryOnStart_data() {
        QTest::addColumn<QByteArray>("file"); // empty: no recovery file
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("fileLeft");
        const int yes = Dialogs::Yes, no = Dialogs::No;
        // %DIR% stands for the program directory.
        const QByteArray named = "VORTAN RECUPERA 1\r\n%DIR%/prog.bas\r\nprint 2\r\n\r\nx\r\n";
        QTest::newRow("normal start") << QByteArray() << yes << false << QStringList() << ""
                                      << "Arquivo: Sem nome" << false;
        QTest::newRow("Sim: the text under its name, still to be saved")
            << named << yes << true << QStringList{"print 2", "", "x"} << "%DIR%/prog.bas"
            << "Arquivo: prog.bas" << true;
        QTest::newRow("Sim, an unnamed text") << QByteArray("VORTAN RECUPERA 1\r\n\r\nhigh 1\r\n")
                                              << yes << true << QStringList{"high 1"} << ""
                                              << "Arquivo: Sem nome" << true;
        QTest::newRow("Não: the file goes") << named << no << true << QStringList() << ""
                                            << "Arquivo: Sem nome" << false;
        QTest::newRow("not a recovery file: it goes unasked")
            << QByteArray("print 2\r\n") << yes << false << QStringList() << ""
            << "Arquivo: Sem nome" << false;
    }
    void recoveryOnStart() {
        QFETCH(QByteArray, file);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QStringList, lines);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(bool, fileLeft);
        Fixture f;
        file.replace("%DIR%", f.dir.path().toUtf8());
        name.replace(QStringLiteral("%DIR%"), f.dir.path());
        if (!file.isEmpty()) QVERIFY(Write(f.Recovery(), file));
        f.dialogs.Answers << Dialogs::Button(answer);
        f.Doc().OfferRecovery();
        QCOMPARE(f.dialogs.Texts(), asked ? QStringList{kRecoverQuestion} : QStringList());
        if (asked) QCOMPARE(f.dialogs.Messages.first().Buttons, int(Dialogs::Yes | Dialogs::No));
        QCOMPARE(f.view.Lines, lines);
        QCOMPARE(f.Doc().NomeArquivo(), name);
        QCOMPARE(f.view.FileName, label);
        const bool restored = !lines.isEmpty();
        QCOMPARE(f.view.Modified, restored);
        QCOMPARE(f.view.SaveEnabled, restored);
        QCOMPARE(QFile::exists(f.Recovery()), fileLeft);
        if (restored) {
            // Saving the restored text ends the need for the copy.
            f.dialogs.SaveNames << f.Path("prog.bas");
            QVERIFY(f.Doc().FileSave());
            QCOMPARE(Read(f.Path("prog.bas")), SourceFile::JoinLines(lines));
            QVERIFY(!QFile::exists(f.Recovery()));
        }
    }

    // A text recovered for a file a Linux editor wrote is saved back with LF, as that file was.
    void recoveredTextKeepsItsFilesLineEnds() {
        Fixture f;
        QVERIFY(Write(f.Path("prog.bas"), "print 1\n"));
        QVERIFY(Write(f.Recovery(),
                      "VORTAN RECUPERA 1\r\n" + f.Path("prog.bas").toUtf8() + "\r\nprint 2\r\n"));
        f.dialogs.Answers << Dialogs::Yes;
        f.Doc().OfferRecovery();
        QCOMPARE(f.view.Lines, QStringList{"print 2"});
        QVERIFY(f.Doc().FileSave());
        QCOMPARE(Read(f.Path("prog.bas")), QByteArray("print 2\n"));
    }

    // A VT.REC the editor cannot have written is not offered, and reading it costs nothing:
    // a pipe (whose open would wait for a writer for ever), a file of more line ends than the
    // editor takes (each empty line cost the editor half a kilobyte), a file past the
    // editor's largest.
    void recoveryFileThatIsNotTheEditors_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe") << "fifo";
        QTest::newRow("a million and one line ends") << "line ends";
        QTest::newRow("larger than the editor's largest file") << "large";
    }
    void recoveryFileThatIsNotTheEditors() {
        QFETCH(QString, kind);
        Fixture f;
        const QByteArray path = QFile::encodeName(f.Recovery());
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else if (kind == QLatin1String("line ends")) {
            QVERIFY(Write(f.Recovery(), "VORTAN RECUPERA 1\r\n\r\n" +
                                            QByteArray(OwnFile::kMaxSourceLines + 1, '\r')));
        } else {
            QFile big(f.Recovery());
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.write("VORTAN RECUPERA 1\r\n\r\nprint 1\r\n") > 0);
            QVERIFY(big.resize(OwnFile::kMaxSourceBytes + 4096)); // sparse: no disk used
        }
        f.Doc().OfferRecovery();
        QCOMPARE(f.dialogs.Texts(), QStringList());
        QCOMPARE(f.view.Lines, QStringList());
        QVERIFY(!QFile::exists(f.Recovery()));
    }

    // Abrir refuses a file past the editor's largest with a message, and keeps the text.
    void openTooLargeForTheEditor() {
        Fixture f;
        f.view.Type(*f.work, QStringLiteral("print 1"));
        f.view.Modified = false;
        const QString path = f.Path("ends.bas");
        QVERIFY(Write(path, QByteArray(OwnFile::kMaxSourceLines + 1, '\r')));
        f.Doc().OpenPath(path);
        QCOMPARE(f.dialogs.Texts(),
                 QStringList{QString::fromUtf8(
                     "O arquivo tem linhas demais para o editor (mais de 1000000)")});
        QCOMPARE(f.view.Lines, QStringList{"print 1"});
        QCOMPARE(f.Doc().NomeArquivo(), QString());
    }

    // The copy holds the latest unsaved text: written on the timer and before a build, gone
    // once there is nothing unsaved, and at a normal end.
    void recoveryFollowsTheText() {
        Fixture f;
        const QString source = f.Path("prog.bas");
        QVERIFY(Write(source, "print 1\r\n"));
        f.Doc().SaveRecovery();
        QVERIFY(!QFile::exists(f.Recovery())); // nothing unsaved
        f.view.Type(*f.work, QStringLiteral("x"));
        f.Doc().SaveRecovery();
        const RecoveryFile copy(f.dir.path());
        QCOMPARE(copy.Read(), std::optional(RecoveryFile::Contents{QString(), {"x"}}));

        f.dialogs.OpenNames << source;
        f.dialogs.Answers << Dialogs::No;
        f.Doc().FileOpen();
        QVERIFY(!QFile::exists(f.Recovery())); // another text, as on disk
        f.view.Type(*f.work, QStringLiteral("y"));
        f.work->BuildCommand(); // no compiler here: the build fails, the copy is written first
        QCOMPARE(copy.Read(), std::optional(RecoveryFile::Contents{source, {"print 1", "y"}}));
        QVERIFY(f.Doc().FileSave());
        QVERIFY(!QFile::exists(f.Recovery()));
        f.view.Type(*f.work, QStringLiteral("z"));
        f.Doc().SaveRecovery();
        QVERIFY(QFile::exists(f.Recovery()));
        f.Doc().EndRecovery();
        QVERIFY(!QFile::exists(f.Recovery()));
    }

    // A copy that cannot be written (here a folder stands where the file goes) is reported
    // once, not on every try, and again after a copy was written in between.
    void recoveryFailureIsReportedOnce() {
        Fixture f;
        QVERIFY(QDir().mkdir(f.Recovery()));
        f.view.Type(*f.work, QStringLiteral("x"));
        f.Doc().SaveRecovery();
        f.view.Type(*f.work, QStringLiteral("y"));
        f.Doc().SaveRecovery();
        QCOMPARE(f.dialogs.Messages.size(), 1);
        QVERIFY2(f.dialogs.Messages[0].Text.startsWith(SafeWrite::ErrorText(f.Recovery()) +
                                                       QString::fromUtf8(".\nA cópia de")),
                 qPrintable(f.dialogs.Messages[0].Text));
        QVERIFY(QDir().rmdir(f.Recovery()));
        f.view.Type(*f.work, QStringLiteral("z"));
        f.Doc().SaveRecovery();
        QVERIFY(QFile::exists(f.Recovery()));
        QVERIFY(QFile::remove(f.Recovery()) && QDir().mkdir(f.Recovery()));
        f.view.Type(*f.work, QStringLiteral("w"));
        f.Doc().SaveRecovery();
        QCOMPARE(f.dialogs.Messages.size(), 2);
    }

    // The command line works in the same program directory and leaves the IDE's copy alone.
    void commandLineLeavesTheCopy() {
        Fixture f(false);
        QVERIFY(Write(f.Recovery(), "VORTAN RECUPERA 1\r\n\r\nx\r\n"));
        f.Doc().OfferRecovery();
        f.work->BuildCommand();
        f.Doc().EndRecovery();
        QCOMPARE(Read(f.Recovery()), QByteArray("VORTAN RECUPERA 1\r\n\r\nx\r\n"));
    }

    void saveKeepsOneBackup() {
        Fixture f;
        const QString source = f.Path("prog.bas");
        f.view.Type(*f.work, QStringLiteral("v1"));
        f.dialogs.SaveNames << source;
        QVERIFY(f.Doc().FileSave());
        QVERIFY(!QFile::exists(source + ".bak")); // nothing was there before
        f.view.Lines = {"v2"};
        QVERIFY(f.Doc().FileSave());
        QCOMPARE(Read(source + ".bak"), QByteArray("v1\r\n"));
        f.view.Lines = {"v3"};
        QVERIFY(f.Doc().FileSave());
        QCOMPARE(Read(source + ".bak"), QByteArray("v2\r\n"));
        QCOMPARE(Read(source), QByteArray("v3\r\n"));
    }

    // Salvar on a full disk: the message, and the file and its backup exactly as they were,
    // with the text still marked as changed, so nothing is lost and the user can save
    // elsewhere.
    void saveOnAFullDiskKeepsFileAndBackup_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("freeBytes");
        QTest::newRow("small text, no room") << 100 << 0;
        QTest::newRow("large text, some room") << 500 << 12288;
    }
    void saveOnAFullDiskKeepsFileAndBackup() {
        QFETCH(int, lines);
        QFETCH(int, freeBytes);
        SMALL_DISK_OR_SKIP(disk);
        Fixture f;
        const QString source = disk.FilePath("prog.bas");
        f.view.Type(*f.work, QStringLiteral("v1"));
        f.dialogs.SaveNames << source;
        QVERIFY(f.Doc().FileSave());
        f.view.Lines = {"v2"};
        QVERIFY(f.Doc().FileSave());
        QVERIFY(disk.Fill(freeBytes));

        QStringList text;
        for (int n = 0; n < lines; ++n)
            text << QStringLiteral("PRINT \"linha %1 de um programa longo\"").arg(n);
        f.view.Type(*f.work, QStringLiteral("x"));
        f.view.Lines = text;
        QVERIFY(!f.Doc().FileSave());
        QCOMPARE(f.dialogs.Texts().last(), QStringLiteral("Erro gravando o arquivo"));
        QCOMPARE(Read(source), QByteArray("v2\r\n"));
        QCOMPARE(Read(source + ".bak"), QByteArray("v1\r\n"));
        QVERIFY(f.view.Modified);
        QVERIFY(f.view.SaveEnabled);
        QCOMPARE(QDir(disk.Path()).entryList(QDir::Files).size(), 2); // no temporary left

        disk.Free();
        QVERIFY(f.Doc().FileSave());
        QCOMPARE(Read(source), SourceFile::JoinLines(text));
        QCOMPARE(Read(source + ".bak"), QByteArray("v2\r\n"));
    }

    // A file name with a line break would carry sections and keys of its own into VT.INI
    // ("dir", "RECENTE1"): Abrir and Salvar como refuse it with a message.
    void lineBreakInNameIsRefused() {
        Fixture f;
        const QString folder = f.Path("evil\n[Portas]\nCOM1=");
        QVERIFY(QDir().mkpath(folder + "/dev/ttyS0"));
        const QString evil = folder + "/dev/ttyS0/prog.bas";
        QVERIFY(Write(evil, "print 1\r\n"));
        const QString iniBefore = QString::fromLatin1(Read(Settings::PathIn(f.dir.path())));
        const QString refusal = QString::fromUtf8(
            "O nome do arquivo contém uma quebra de linha e não pode ser usado. Renomeie o "
            "arquivo ou escolha outro nome.");

        f.Doc().OpenPath(evil);
        QCOMPARE(f.dialogs.Texts(), QStringList{refusal});
        f.dialogs.OpenNames << evil;
        f.Doc().FileOpen();
        f.view.Type(*f.work, QStringLiteral("x"));
        f.dialogs.SaveNames << f.Path("a\rb.bas");
        QVERIFY(!f.Doc().FileSave());
        QCOMPARE(f.dialogs.Texts(), QStringList({refusal, refusal, refusal}));

        QCOMPARE(f.Doc().NomeArquivo(), QString());
        QVERIFY(!QFile::exists(f.Path("a\rb.bas")));
        QCOMPARE(QString::fromLatin1(Read(Settings::PathIn(f.dir.path()))), iniBefore);
        QCOMPARE(f.Config().PortDevice(1), QString());
        QVERIFY(f.Config().RecentFiles().isEmpty());
    }

    // A file named on the command line or dropped on the window opens as Abrir opens it.
    void openByName() {
        Fixture f;
        const QString other = f.Path("other.bas");
        QVERIFY(Write(other, "goto 2\r\n"));
        f.view.Type(*f.work, QStringLiteral("x"));
        f.dialogs.Answers << Dialogs::Cancel;
        f.Doc().OpenPath(other);
        QCOMPARE(f.dialogs.Texts(), QStringList{"O código foi alterado, deseja salvar"});
        QCOMPARE(f.view.Lines, QStringList{"x"});
        f.dialogs.Answers << Dialogs::No;
        // A name relative to the current folder is made whole.
        const QString before = QDir::currentPath();
        QDir::setCurrent(f.dir.path());
        f.Doc().OpenPath(QStringLiteral("other.bas"));
        QDir::setCurrent(before);
        QCOMPARE(f.view.Lines, QStringList{"goto 2"});
        QCOMPARE(f.Doc().NomeArquivo(), other);
        QCOMPARE(f.view.FileName, QStringLiteral("Arquivo: other.bas"));
        QCOMPARE(f.Doc().DirFonte(), f.dir.path() + "/");
        QCOMPARE(f.Config().RecentFile(), other);
        QCOMPARE(f.view.Caret, int(SourceDocument::kCaretOffsetAfterOpen));
        QVERIFY(!f.view.Modified);
    }

    // Every entry reopens without a question; one whose file is gone leaves the list.
    void recentEntries() {
        Fixture f;
        const QString a = f.Path("a.bas"), gone = f.Path("gone.bas"), c = f.Path("c.bas");
        QVERIFY(Write(a, "a\r\n"));
        QVERIFY(Write(c, "c\r\n"));
        f.Config().SetRecentFiles({a, gone, c});
        f.view.Type(*f.work, QStringLiteral("x"));
        f.Doc().OpenRecent(3);
        QVERIFY(f.dialogs.Messages.isEmpty());
        QCOMPARE(f.view.Lines, QStringList{"c"});
        QCOMPARE(f.Doc().NomeArquivo(), c);
        QCOMPARE(f.Config().RecentFiles(), (QStringList{a, gone, c})); // the order stays
        f.Doc().OpenRecent(2);
        QCOMPARE(f.dialogs.Texts(), QStringList{"Erro lendo o arquivo"});
        QCOMPARE(f.view.Lines, QStringList{"c"});
        QCOMPARE(f.Config().RecentFiles(), (QStringList{a, c}));
        QCOMPARE(f.view.RecentList, (QStringList{a, c}));
        // Abrir puts its file first.
        f.dialogs.OpenNames << c;
        f.Doc().FileOpen();
        QCOMPARE(f.Config().RecentFiles(), (QStringList{c, a}));
        QCOMPARE(f.view.RecentList, (QStringList{c, a}));
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QString>("file");
        QTest::newRow("nothing") << QStringList{"vortan"} << false << "";
        QTest::newRow("debug") << QStringList{"vortan", "DeBuG"} << true << "";
        QTest::newRow("a file") << QStringList{"vortan", "prog.bas"} << false << "prog.bas";
        QTest::newRow("debug and a file")
            << QStringList{"vortan", "debug", "/p/x.c"} << true << "/p/x.c";
        QTest::newRow("debug second is a file")
            << QStringList{"vortan", "a.bas", "debug"} << false << "a.bas";
        QTest::newRow("a file named debug, with a folder")
            << QStringList{"vortan", "./debug"} << false << "./debug";
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(bool, debug);
        QFETCH(QString, file);
        const StartArgs parsed = StartArgs::Parse(args);
        QCOMPARE(parsed.DebugMode, debug);
        QCOMPARE(parsed.File, file);
    }
};

QTEST_GUILESS_MAIN(TestSourceDocument)
#include "tst_sourcedocument.moc"
