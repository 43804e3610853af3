// SPDX-License-Identifier: GPL-3.0-or-later
// The command runner without a window: one port or build command at a time, the failure
// handler, and the program folder's lock that keeps two builds in one folder apart.
#include "board/serialport.h"
#include "common/folderlock.h"
#include "common/vortanerror.h"
#include "support/recordingview.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "workspace/commandrunner.h"
#include "workspace/workspace.h"

#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

using TestFiles::Write;

// A runner over a temporary program directory.
struct Fixture {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingView view;
    CommandRunner runner{dir.path(), dialogs, view};
};

} // namespace

class TestCommandRunner : public QObject {
    Q_OBJECT
private slots:
    // While a command runs (waiting for its board or tool), a second port or build command is
    // refused with a message; other commands may run.
    void oneCommandAtATime_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("message");
        using K = CommandRunner::Kind;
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
        f.runner.Run(QStringLiteral("first"), CommandRunner::Kind(first), [&] {
            accepted = f.runner.Run(QStringLiteral("second"), CommandRunner::Kind(second),
                                    [&] { secondRan = true; });
        });
        QCOMPARE(accepted, !refused);
        QCOMPARE(secondRan, !refused);
        QCOMPARE(f.dialogs.Texts(), refused ? QStringList{message} : QStringList{});
        QVERIFY(f.runner.RunningCommand().isEmpty());
        // Once the first has ended, the same command runs.
        QVERIFY(f.runner.Run(QStringLiteral("second"), CommandRunner::Kind(second), [] {}));
    }

    // A failure a command raises is shown as the general failure handler does, and the runner
    // is free again.
    void failureIsShown() {
        Fixture f;
        f.runner.Run(QStringLiteral("Download"), CommandRunner::Kind::Port,
                     [] { throw VortanError(QStringLiteral("Placa não encontrada")); });
        QCOMPARE(f.dialogs.Messages.size(), 1);
        QCOMPARE(f.dialogs.Messages[0].Title, QStringLiteral("Compilador Vortan"));
        QCOMPARE(f.dialogs.Messages[0].Text, QStringLiteral("Placa não encontrada"));
        QVERIFY(f.runner.RunningCommand().isEmpty());
    }

    // One build at a time in a program folder: a second workspace on the same folder (as a
    // second IDE would be) waits with a notice while the first holds the folder, and builds
    // once it is free; Escape ends the wait quietly; a wait past its time is refused.
    void secondBuildInTheFolderWaits_data() {
        QTest::addColumn<QString>("end"); // what ends the wait
        QTest::newRow("the first build ends") << "release";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("its time passes") << "time";
    }
    void secondBuildInTheFolderWaits() {
        QFETCH(QString, end);
        Fixture first;
        ScriptedDialogs dialogs;
        RecordingView view;
        Workspace second(first.dir.path(), false, dialogs, view, nullptr);
        second.Restore();
        second.Document().StartEmpty();
        QVERIFY(TestFiles::InstallDouble("vt1.exe", first.dir.path()));
        view.Type(second, QStringLiteral("print 1"));
        view.Type(second, QStringLiteral("'obj 80"));
        second.Commands().SetFolderWaitMs(end == QLatin1String("time") ? 300 : 60000);
        auto hold = std::make_unique<CommandRunner::FolderHold>(first.runner);
        QVERIFY(bool(*hold));

        QStringList statuses;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (statuses.isEmpty() || statuses.last() != view.Status) statuses << view.Status;
            if (view.Status != FolderLock::WaitText()) return;
            if (end == QLatin1String("release")) hold.reset();
            if (end == QLatin1String("escape")) second.Commands().SetCancelado(true);
        });
        watch.start(20);
        second.BuildCommand();
        watch.stop();

        QVERIFY2(statuses.contains(FolderLock::WaitText()), qPrintable(statuses.join('|')));
        if (end == QLatin1String("release")) {
            QCOMPARE(dialogs.Texts(), QStringList());
            QCOMPARE(view.Status, QStringLiteral(" Usados 128 de 256 bytes"));
            QVERIFY(second.Compilado());
            QVERIFY(!QFile::exists(first.dir.filePath(QLatin1String(FolderLock::kFileName))));
            return;
        }
        if (end == QLatin1String("escape")) {
            QCOMPARE(dialogs.Texts(), QStringList());
            QCOMPARE(view.Status, QString());
        } else {
            QCOMPARE(dialogs.Texts(), QStringList{FolderLock::TimedOutText(300)});
        }
        QVERIFY(!second.Compilado());
    }

    // A lock file left by a process that no longer runs is taken over at once.
    void staleFolderLockIsTakenOver() {
        Fixture f;
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        const QByteArray lock = QByteArray::number(pid) + "\nvortan-cli\n" +
                                QSysInfo::machineHostName().toUtf8() + "\n";
        QVERIFY(Write(f.dir.filePath(QLatin1String(FolderLock::kFileName)), lock));
        const CommandRunner::FolderHold hold(f.runner);
        QVERIFY(bool(hold));
        QCOMPARE(f.view.Status, QString());
    }
};

QTEST_GUILESS_MAIN(TestCommandRunner)
#include "tst_commandrunner.moc"
