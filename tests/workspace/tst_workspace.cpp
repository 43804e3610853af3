// The workspace without a window: the file commands with their save question, the exit
// questions, and the command runner that lets one port or build command run at a time.
#include "board/boardsimulator.h"
#include "board/portbackend.h"
#include "board/serialport.h"
#include "common/inifile.h"
#include "common/vortanerror.h"
#include "support/recordingview.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "toolchain/errordisplay.h"
#include "workspace/workspace.h"
#include "workspace/workspaceview.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using TestFiles::Read;
using TestFiles::Write;

// A workspace in a temporary program directory, a source file prog.bas beside it.
struct Fixture {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingView view;
    std::unique_ptr<Workspace> work;
    QString source;

    Fixture() {
        source = dir.filePath(QStringLiteral("prog.bas"));
        Write(source, "print 1\r\n");
        Write(dir.filePath(QStringLiteral("VT.INI")),
              "[Vortan]\r\nRECENTE1=" + source.toLocal8Bit() + "\r\n");
        work = std::make_unique<Workspace>(dir.path(), false, dialogs, view, nullptr);
        work->Restore();
        work->StartEmpty();
    }
    IniFile Ini() const { return IniFile(dir.filePath(QStringLiteral("VT.INI"))); }
};

// A simulated board that is never opened: the port only names it.
class IdleSimulator : public BoardSimulator {
public:
    std::unique_ptr<PortBackend> Backend(Board) override { return nullptr; }
    bool ReadPins(Pins&) const override { return false; }
    bool Running() const override { return false; }
    QString CrashReason() const override { return {}; }
    void PressReset() override {}
};

const QString kQuestion = QStringLiteral("O código foi alterado, deseja salvar");

} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT
private slots:
    void startRestoresTheSettings() {
        Fixture f;
        QCOMPARE(f.view.Recent, f.source);
        QVERIFY(!f.view.Modified);
        QVERIFY(!f.view.SaveEnabled);
        QVERIFY(!f.work->Compilado());
        QCOMPARE(f.work->DirFonte(), QStringLiteral("c:\\"));
        QCOMPARE(f.work->TargetBoard(), Board::VT1);
    }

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
        Fixture f;
        if (named) f.work->OpenRecent();
        if (modified) f.view.Type(*f.work, QStringLiteral("x"));
        const QStringList before = f.view.Lines;
        const QString other = f.dir.filePath(QStringLiteral("other.bas"));
        Write(other, "end\r\n");
        if (answer) f.dialogs.Answers << Dialogs::Button(answer);
        f.dialogs.OpenNames << other;
        if (command == QLatin1String("novo"))
            f.work->FileNew();
        else
            f.work->FileOpen();

        QCOMPARE(f.dialogs.Texts(), modified ? QStringList{kQuestion} : QStringList{});
        if (modified)
            QCOMPARE(f.dialogs.Messages[0].Buttons,
                     int(Dialogs::Yes | Dialogs::No | Dialogs::Cancel));
        const QStringList after =
            command == QLatin1String("novo") ? QStringList{} : QStringList{QStringLiteral("end")};
        QCOMPARE(f.view.Lines, replaced ? after : before);
        QCOMPARE(Read(f.source) == "print 1\r\nx\r\n", saved);
        if (replaced && command == QLatin1String("abrir")) {
            QCOMPARE(f.work->NomeArquivo(), other);
            QCOMPARE(f.view.FileName, QStringLiteral("Arquivo: other.bas"));
            QVERIFY(!f.view.Modified);
        }
    }

    void openRecordsTheFolderAndRecentFile() {
        Fixture f;
        const QString sub = f.dir.filePath(QStringLiteral("src"));
        QDir().mkpath(sub);
        const QString path = sub + QStringLiteral("/blink.bas");
        Write(path, "for b0 = 1 to 3\r\nnext\r\n");
        f.dialogs.OpenNames << path;
        f.work->FileOpen();
        QCOMPARE(f.view.Lines,
                 QStringList({QStringLiteral("for b0 = 1 to 3"), QStringLiteral("next")}));
        QCOMPARE(f.view.Caret, Workspace::kCaretOffsetAfterOpen);
        QCOMPARE(f.view.Recent, path);
        QCOMPARE(f.work->DirFonte(), sub + QLatin1Char('/'));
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
        Fixture f;
        f.work->OpenRecent();
        f.view.Type(*f.work, QStringLiteral("x"));
        f.dialogs.Answers << Dialogs::No;
        f.dialogs.OpenNames << f.dir.filePath(QStringLiteral("missing.bas"));
        f.work->FileOpen();
        QCOMPARE(f.dialogs.Texts().last(), QStringLiteral("Erro lendo o arquivo"));
        QCOMPARE(f.work->NomeArquivo(), f.source);
        QCOMPARE(f.view.Lines.last(), QStringLiteral("x"));
        QVERIFY(f.view.Modified);
    }

    void saveAsAndSaveFailure() {
        Fixture f;
        f.view.Type(*f.work, QStringLiteral("print 2"));
        const QString target = f.dir.filePath(QStringLiteral("novo.bas"));
        f.dialogs.SaveNames << target;
        QVERIFY(f.work->FileSave()); // unnamed: Salvar como
        QCOMPARE(Read(target), QByteArray("print 2\r\n"));
        QCOMPARE(f.view.FileName, QStringLiteral("Arquivo: novo.bas"));
        QVERIFY(!f.view.Modified);
        QVERIFY(!f.view.SaveEnabled);

        // A folder cannot be written as a file: the text stays modified and can be saved.
        f.view.Type(*f.work, QStringLiteral("print 3"));
        f.dialogs.SaveNames << f.dir.path();
        QVERIFY(!f.work->FileSaveAs());
        QCOMPARE(f.dialogs.Texts().last(), QStringLiteral("Erro gravando o arquivo"));
        QVERIFY(f.view.Modified);
        QVERIFY(f.view.SaveEnabled);
        QCOMPARE(f.dialogs.SaveSpecs.last().FileName, target); // the dialog keeps the last name
    }

    void exitQuestions_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("saved");
        const int yes = Dialogs::Yes, no = Dialogs::No, cancel = Dialogs::Cancel;
        QTest::newRow("fim unchanged") << "fim" << false << 0 << true << false;
        QTest::newRow("fim yes") << "fim" << true << yes << true << true;
        QTest::newRow("fim no") << "fim" << true << no << true << false;
        QTest::newRow("fim cancel") << "fim" << true << cancel << false << false;
        QTest::newRow("close unchanged") << "close" << false << 0 << true << false;
        QTest::newRow("close yes") << "close" << true << yes << true << true;
        QTest::newRow("close no") << "close" << true << no << true << false;
        // A box closed without an answer on a Sim/Não question goes on as Não.
        QTest::newRow("close dismissed") << "close" << true << cancel << true << false;
    }
    void exitQuestions() {
        QFETCH(QString, command);
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(bool, ends);
        QFETCH(bool, saved);
        Fixture f;
        f.work->OpenRecent();
        if (modified) f.view.Type(*f.work, QStringLiteral("x"));
        if (answer) f.dialogs.Answers << Dialogs::Button(answer);
        const bool ended =
            command == QLatin1String("fim") ? f.work->EndCommand() : f.work->CloseRequest();
        QCOMPARE(ended, ends);
        QCOMPARE(f.dialogs.Messages.size(), modified ? 1 : 0);
        if (modified) {
            const int buttons = command == QLatin1String("fim")
                                    ? (Dialogs::Yes | Dialogs::No | Dialogs::Cancel)
                                    : (Dialogs::Yes | Dialogs::No);
            QCOMPARE(f.dialogs.Messages[0].Title, QStringLiteral("Salvar?"));
            QCOMPARE(f.dialogs.Messages[0].Buttons, buttons);
        }
        QCOMPARE(Read(f.source) == "print 1\r\nx\r\n", saved);
        // Either way a running serial loop is told to end.
        QVERIFY(f.work->Cancelado());
    }

    // While a command runs (waiting for its board or tool), a second port or build command is
    // refused with a message; other commands may run.
    void oneCommandAtATime_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("message");
        using K = Workspace::Kind;
        const QString portBusy = SerialPort::BusyMessage(QStringLiteral("first"));
        const QString building =
            QStringLiteral("A compilação (first) está em andamento. Espere que ela termine "
                           "antes de iniciar outro comando.");
        QTest::newRow("build during build") << int(K::Build) << int(K::Build) << true << building;
        QTest::newRow("port during build") << int(K::Build) << int(K::Port) << true << building;
        QTest::newRow("build during port") << int(K::Port) << int(K::Build) << true << portBusy;
        QTest::newRow("port during port") << int(K::Port) << int(K::Port) << true << portBusy;
        QTest::newRow("other during port") << int(K::Port) << int(K::Other) << true << portBusy;
        QTest::newRow("other during other") << int(K::Other) << int(K::Other) << false << QString();
    }
    void oneCommandAtATime() {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, refused);
        QFETCH(QString, message);
        Fixture f;
        bool secondRan = false;
        bool accepted = false;
        f.work->Run(QStringLiteral("first"), Workspace::Kind(first), [&] {
            accepted = f.work->Run(QStringLiteral("second"), Workspace::Kind(second),
                                   [&] { secondRan = true; });
        });
        QCOMPARE(accepted, !refused);
        QCOMPARE(secondRan, !refused);
        QCOMPARE(f.dialogs.Texts(), refused ? QStringList{message} : QStringList{});
        QVERIFY(f.work->RunningCommand().isEmpty());
        // Once the first has ended, the same command runs.
        QVERIFY(f.work->Run(QStringLiteral("second"), Workspace::Kind(second), [] {}));
    }

    // A build marks the text it read as built; an edit made while it ran is not built.
    void editDuringACommandIsNotBuilt() {
        Fixture f;
        f.work->Run(QStringLiteral("Compile"), Workspace::Kind::Build, [&] {
            f.view.Type(*f.work, QStringLiteral("typed meanwhile"));
            f.work->SetCompilado(true); // the build's end
        });
        QVERIFY(!f.work->Compilado());
        f.work->Run(QStringLiteral("Compile"), Workspace::Kind::Build,
                    [&] { f.work->SetCompilado(true); });
        QVERIFY(f.work->Compilado());
    }

    // The image is built for one board, language and port: changing any of them means the
    // next transfer builds again. Choosing what is already chosen keeps it.
    void targetChangeDropsTheImage_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("stillBuilt");
        QTest::newRow("board") << "board" << false;
        QTest::newRow("same board") << "same board" << true;
        QTest::newRow("language") << "language" << false;
        QTest::newRow("same language") << "same language" << true;
        QTest::newRow("stored target") << "restore" << false;
        QTest::newRow("simulated board on the port") << "simulated" << false;
        QTest::newRow("simulated board again") << "simulated again" << true;
        QTest::newRow("real port after the simulated board") << "real port" << false;
    }
    void targetChangeDropsTheImage() {
        QFETCH(QString, change);
        QFETCH(bool, stillBuilt);
        Fixture f;
        IdleSimulator sim;
        f.work->SetSimulator(&sim);
        f.work->SelectBoard(Board::M8);
        f.work->SelectLanguage(true);
        if (change.endsWith(QLatin1String("again")) || change == QLatin1String("real port"))
            f.work->SelectSimulatedBoard();
        f.work->SetCompilado(true);
        if (change == QLatin1String("board")) f.work->SelectBoard(Board::M16);
        if (change == QLatin1String("same board")) f.work->SelectBoard(Board::M8);
        if (change == QLatin1String("language")) f.work->SelectLanguage(false);
        if (change == QLatin1String("same language")) f.work->SelectLanguage(true);
        if (change == QLatin1String("restore"))
            f.work->RestoreTarget(QStringLiteral("C"), QStringLiteral("M8"));
        if (change.startsWith(QLatin1String("simulated"))) f.work->SelectSimulatedBoard();
        if (change == QLatin1String("real port")) f.work->SelectPort(1);
        QCOMPARE(f.work->Compilado(), stillBuilt);
        QVERIFY(f.dialogs.Messages.isEmpty());
    }

    // A failure a command raises is shown as the general failure handler does, and the runner
    // is free again.
    void failureIsShown() {
        Fixture f;
        f.work->Run(QStringLiteral("Download"), Workspace::Kind::Port,
                    [] { throw VortanError(QStringLiteral("Placa não encontrada")); });
        QCOMPARE(f.dialogs.Messages.size(), 1);
        QCOMPARE(f.dialogs.Messages[0].Title, QStringLiteral("Compilador Vortan"));
        QCOMPARE(f.dialogs.Messages[0].Text, QStringLiteral("Placa não encontrada"));
        QVERIFY(f.work->RunningCommand().isEmpty());
    }

    void marcaLinhaSelectsTheNthNonEmptyLine() {
        Fixture f;
        f.view.Lines = {QStringLiteral("a"), QString(), QStringLiteral("bc")};
        f.work->MarcaLinha(2);
        QCOMPARE(f.view.Selection, qMakePair(5, 2)); // offsets count each line end as CR LF
    }
};

QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_workspace.moc"
