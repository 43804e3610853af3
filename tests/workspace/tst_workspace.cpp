// SPDX-License-Identifier: GPL-3.0-or-later
// The workspace without a window: start-up, the exit questions, the target that decides
// whether the image is still built, and the build command from F9 to the marked error line.
#include "board/portbackend.h"
#include "board/serialport.h"
#include "board/simulatedboardprovider.h"
#include "common/vortanerror.h"
#include "support/avrtooldir.h"
#include "support/recentsourcefixture.h"
#include "support/recordingview.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "toolchain/avrbasicbuild.h"
#include "toolchain/errordisplay.h"
#include "workspace/workspace.h"
#include "workspace/workspaceview.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

using TestFiles::Read;

using Fixture = RecentSourceFixture;

// A workspace in a program directory with the AVR stand-in tools.
struct AvrFixture {
    AvrToolDir tools;
    ScriptedDialogs dialogs;
    RecordingView view;
    Workspace work{tools.Path(), false, dialogs, view, nullptr};

    // The language first, on a board that offers both, then the board.
    AvrFixture(Board board, bool basic) {
        work.SelectBoard(Board::M8);
        work.SelectLanguage(basic);
        work.SelectBoard(board);
    }
};

// A simulated board that is never opened: the port only names it.
class IdleSimulator : public SimulatedBoardProvider {
public:
    std::unique_ptr<PortBackend> Backend(Board) override { return nullptr; }
    bool ReadPins(Pins&) const override { return false; }
    bool Running() const override { return false; }
    QString CrashReason() const override { return {}; }
    void PressReset() override {}
};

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
        QCOMPARE(f.work->Document().DirFonte(), QStringLiteral("c:\\"));
        QCOMPARE(f.work->Target().SelectedBoard(), Board::VT1);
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
        f.work->Document().OpenRecent();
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
        QVERIFY(f.work->Commands().Cancelado());
    }

    // A build marks the text it read as built; an edit made while it ran is not built.
    void editDuringACommandIsNotBuilt() {
        Fixture f;
        f.work->Commands().Run(QStringLiteral("Compile"), CommandRunner::Kind::Build, [&] {
            f.view.Type(*f.work, QStringLiteral("typed meanwhile"));
            f.work->SetCompilado(true); // the build's end
        });
        QVERIFY(!f.work->Compilado());
        f.work->Commands().Run(QStringLiteral("Compile"), CommandRunner::Kind::Build,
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
        f.work->Link().SetSimulator(&sim);
        f.work->SelectBoard(Board::M8);
        f.work->SelectLanguage(true);
        if (change.endsWith(QLatin1String("again")) || change == QLatin1String("real port"))
            f.work->Link().SelectSimulatedBoard();
        f.work->SetCompilado(true);
        if (change == QLatin1String("board")) f.work->SelectBoard(Board::M16);
        if (change == QLatin1String("same board")) f.work->SelectBoard(Board::M8);
        if (change == QLatin1String("language")) f.work->SelectLanguage(false);
        if (change == QLatin1String("same language")) f.work->SelectLanguage(true);
        if (change == QLatin1String("restore"))
            f.work->RestoreTarget(QStringLiteral("C"), QStringLiteral("M8"));
        if (change.startsWith(QLatin1String("simulated"))) f.work->Link().SelectSimulatedBoard();
        if (change == QLatin1String("real port")) f.work->Link().SelectPort(1);
        QCOMPARE(f.work->Compilado(), stillBuilt);
        QVERIFY(f.dialogs.Messages.isEmpty());
    }

    // F9 builds with the target's pipeline, from the editor's text read once. The result
    // holds what the build showed; the error's line is selected and marked in the editor
    // until the next build starts.
    void buildShowsTheErrorLine_data() {
        QTest::addColumn<int>("board");
        QTest::addColumn<bool>("basic");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<int>("line"); // -1: none
        QTest::addColumn<int>("flashUsed");
        QTest::newRow("BASIC translator error")
            << int(Board::M16) << true << QStringList{"A = 1", "", "B = 2", "'erro 6 falta THEN"}
            << QStringList{"linha 5", "ERRO: falta THEN"} << 2 << -1;
        QTest::newRow("C compiler error")
            << int(Board::M8) << false << QStringList{"int a;", "", "x = ; //!erro"}
            << QStringList{">x = ; //!erro", "erro de sintaxe"} << 2 << -1;
        QTest::newRow("BASIC success")
            << int(Board::M8) << true << QStringList{"X = 1", "'uso 200 10 0", "'hex 000003:1234"}
            << QStringList{} << -1 << 200;
    }
    void buildShowsTheErrorLine() {
        QFETCH(int, board);
        QFETCH(bool, basic);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, errors);
        QFETCH(int, line);
        QFETCH(int, flashUsed);
        AvrFixture f(Board(board), basic);
        Workspace& work = f.work;
        RecordingView& view = f.view;
        view.Lines = lines;
        view.LinesRead = 0;
        work.BuildCommand();

        const BuildResult& result = work.LastBuild();
        QCOMPARE(view.LinesRead, 1);
        QCOMPARE(result.Success, flashUsed >= 0);
        QCOMPARE(work.Compilado(), result.Success);
        QCOMPARE(result.Errors, errors);
        QCOMPARE(result.ErrorLine.value_or(-1), line);
        QCOMPARE(result.FlashUsed.value_or(-1), flashUsed);
        QCOMPARE(result.Problem, QString());
        QCOMPARE(view.Marked, line);
        QCOMPARE(view.Selected, line);
        QVERIFY(f.dialogs.Messages.isEmpty());
        if (result.Success) QCOMPARE(result.Images.MemFlash[3], quint16(0x1234));

        view.Lines = {"X = 1"};
        work.SelectLanguage(true);
        work.BuildCommand();
        QCOMPARE(view.Marked, -1);
    }

    // A failure the pipeline raises comes back in the result and is shown as the failure
    // handler shows it.
    void buildFailureIsShown() {
        AvrFixture f(Board::M32, false);
        f.work.SelectLanguage(true); // VT M32 is offered with C only: no board is left selected
        f.work.BuildCommand();
        QCOMPARE(f.work.LastBuild().Problem, AvrBasicBuild::NoBoardText());
        QCOMPARE(f.dialogs.Texts(), QStringList{AvrBasicBuild::NoBoardText()});
        QVERIFY(!f.work.Compilado());
    }
};

QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_workspace.moc"
