// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/vortanerror.h"
#include "support/testfiles.h"
#include "support/verifycmp.h"
#include "toolchain/toolrunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using TestFiles::Read;
using TestFiles::WriteScript;

class TestToolRunner : public QObject {
    Q_OBJECT
private slots:
    // ExecWait returns true only when the tool exits with status 0. A nonzero status or death by
    // signal gives false.
    void execWaitResult_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("expected");
        QTest::newRow("exit 0") << QByteArray("exit 0\n") << true;
        QTest::newRow("exit 3") << QByteArray("exit 3\n") << false;
        QTest::newRow("killed") << QByteArray("kill -9 $$\n") << false;
    }
    void execWaitResult() {
        QFETCH(QByteArray, body);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        WriteScript(dir.filePath("vt1.exe"), body);
        ToolRunner runner(dir.path());
        // The tool is named by file name alone and is found in the runner's directory. The last
        // argument is the time limit.
        QCOMPARE(runner.ExecWait("vt1.exe", false, 10), expected);
    }

    void toolRunsInTheProgramDirectoryWithItsArguments() {
        QTemporaryDir dir;
        // The script records its working directory and each argument followed by "|".
        WriteScript(dir.filePath("tool"), "pwd > where.txt; printf '%s|' \"$@\" > args.txt\n");
        ToolRunner runner(dir.path());
        // The quoted "a b" arrives as one argument, and the other words are split on spaces.
        QVERIFY(runner.ExecWait("tool -fI \"a b\" temp.asm", false, 10));
        // Both sides are compared as canonical paths, so a temporary directory reached through a
        // symbolic link still matches.
        QCOMPARE(Read(dir.filePath("where.txt")).trimmed(),
                 QDir(dir.path()).canonicalPath().toLocal8Bit());
        QCOMPARE(Read(dir.filePath("args.txt")), QByteArray("-fI|a b|temp.asm|"));
    }

    void bareNameIgnoresCase() {
        QTemporaryDir dir;
        // The file is vt.exe but is called as VT.exe: a bare name is matched without regard to
        // case.
        WriteScript(dir.filePath("vt.exe"), "exit 0\n");
        ToolRunner runner(dir.path());
        QVERIFY(runner.ExecWait("VT.exe", false, 10));
    }

    // A missing tool makes ExecWait return false. Neither ExecWait nor ExecNewProcess calls the
    // notice hook.
    void missingToolFailsSilently() {
        QTemporaryDir dir;
        ToolRunner runner(dir.path());
        int notices = 0;
        runner.SetNoticeHook([&](const QString&) { ++notices; });
        QVERIFY(!runner.ExecWait("vt1.exe", false, 10));
        runner.ExecNewProcess(dir.filePath("VT.exe") + " temp.bas");
        QCOMPARE(notices, 0);
    }

    void execWaitKillsAToolPastItsLimit() {
        QTemporaryDir dir;
        // The script sleeps ten seconds in all before writing late.txt. ExecWait with a limit of 1
        // must return false well inside 5 s.
        WriteScript(dir.filePath("slow"), "sleep 1; sleep 1; sleep 8; echo late > late.txt\n");
        ToolRunner runner(dir.path());
        QElapsedTimer t;
        t.start();
        QVERIFY(!runner.ExecWait("slow", false, 1));
        VERIFY_CMP(t.elapsed(), <, 5000);
        QVERIFY(!QFile::exists(dir.filePath("late.txt")));
    }

    void execNewProcessLeavesASlowToolRunning() {
        QTemporaryDir dir;
        WriteScript(dir.filePath("VT.exe"), "sleep 2; echo done > temp.asm\n");
        ToolRunner runner(dir.path());
        // The wait is capped at 1. The script takes 2 s, so ExecNewProcess must return between 0.9
        // and 1.9 s while the tool keeps running. Its file appears later.
        runner.SetNewProcessWait(1);
        QElapsedTimer t;
        t.start();
        runner.ExecNewProcess(dir.filePath("VT.exe"));
        VERIFY_CMP(t.elapsed(), >=, 900);
        VERIFY_CMP(t.elapsed(), <, 1900);
        QVERIFY(!QFile::exists(dir.filePath("temp.asm")));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("temp.asm")), 5000);
    }

    void execNewProcessReturnsWhenTheToolEnds() {
        QTemporaryDir dir;
        WriteScript(dir.filePath("VT.exe"), "echo ok > temp.asm\n");
        ToolRunner runner(dir.path());
        QElapsedTimer t;
        t.start();
        runner.ExecNewProcess(dir.filePath("VT.exe"));
        // A tool that ends at once makes ExecNewProcess return at once, with the file already
        // written.
        VERIFY_CMP(t.elapsed(), <, 2000);
        QVERIFY(QFile::exists(dir.filePath("temp.asm")));
    }

    void busyPointerIsRestoredOnEveryPath() {
        QTemporaryDir dir;
        ToolRunner runner(dir.path());
        QList<bool> calls;
        // Each of the three calls turns the busy hook on and then off, even when the tool is
        // missing or the call throws.
        runner.SetBusyHook([&](bool on) { calls << on; });
        runner.ExecWait("missing", false, 1);
        runner.ExecNewProcess("missing");
        QVERIFY_THROWS_EXCEPTION(VortanError,
                                 runner.CreateDOSProcessRedirected("missing", "", "out.lst", ""));
        QCOMPARE(calls, (QList<bool>{true, false, true, false, true, false}));
    }

    void redirectedOutput() {
        QTemporaryDir dir;
        // Standard output goes to the output file, standard error is not captured, and the named
        // input file reaches cat.
        WriteScript(dir.filePath("avrasm2"), "echo assembled; echo noise >&2; cat\n");
        QVERIFY(TestFiles::Write(dir.filePath("in.txt"), "from input\n"));
        ToolRunner runner(dir.path());
        QVERIFY(runner.CreateDOSProcessRedirected(dir.filePath("avrasm2") + " -fI temp.asm",
                                                  "in.txt", dir.filePath("OutPut.lst"), ""));
        QCOMPARE(Read(dir.filePath("OutPut.lst")), QByteArray("assembled\nfrom input\n"));
    }

    void redirectedFailures_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("message");
        // Each message is this header, a detail, and then the fourth argument ("!") as its last
        // line.
        const QString head = "[function: CreateDOSProcessRedirected]\n\n";
        QTest::newRow("missing input")
            << "avrasm2"
            << "nada.txt"
            << "out.lst" << head + "Input file * nada.txt *\ndoes not exist\n\n!";
        QTest::newRow("bad output")
            << "avrasm2"
            << ""
            << "no/such/dir/out.lst"
            << head + "WinApi function CreateFile returned an invalid handle value\n"
                      "for the output file * no/such/dir/out.lst *\n\n!";
        QTest::newRow("missing tool") << "nothere"
                                      << ""
                                      << "out.lst" << head + "Function failure\n\n!";
    }
    void redirectedFailures() {
        QFETCH(QString, tool);
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QString, message);
        QTemporaryDir dir;
        WriteScript(dir.filePath("avrasm2"), "exit 0\n");
        ToolRunner runner(dir.path());
        try {
            runner.CreateDOSProcessRedirected(tool, input, output, "!");
            QFAIL("no failure raised");
        } catch (const VortanError& e) {
            QCOMPARE(e.Text(), message);
        }
        // For a missing tool the output file already exists, empty, when the launch fails.
        if (tool == "nothere")
            QCOMPARE(Read(dir.filePath("out.lst")), QByteArray()); // created empty first
    }

    void dosOutputMergesAndReadsEverything() {
        QTemporaryDir dir;
        // 200 KB on standard output, more than any pipe holds, then a line on standard error.
        WriteScript(dir.filePath("VTC.EXE"),
                    "head -c 200000 /dev/zero | tr '\\0' 'x'; echo; echo 'Errors: 0' >&2\n");
        ToolRunner runner(dir.path());
        QString out;
        runner.GetDosOutput(dir.filePath("VTC.EXE") + " -c temp.c", out);
        // 200000 x's, the newline, then "Errors: 0\n" (10 characters): standard error is merged
        // after standard output and nothing is cut off.
        QCOMPARE(out.size(), 200000 + 1 + 10);
        QVERIFY(out.endsWith("\nErrors: 0\n"));
    }

    void dosOutputOfAMissingTool() {
        QTemporaryDir dir;
        ToolRunner runner(dir.path());
        QString out = "old";
        try {
            runner.GetDosOutput(dir.filePath("aavr") + " temp.s90", out);
            QFAIL("no failure raised");
        } catch (const VortanError& e) {
            QCOMPARE(e.Text(), QString("Could not execute command line!"));
        }
        // The output string is cleared even when the launch fails.
        QVERIFY(out.isEmpty());
    }

    // Every way of running a tool gives it an empty standard input: a tool that reads it
    // ends at once rather than waiting for its time limit, or for ever.
    void toolsReadAnEmptyInput_data() {
        QTest::addColumn<QString>("operation");
        for (const char* op :
             {"ExecWait", "ExecNewProcess", "CreateDOSProcessRedirected", "GetDosOutput"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }
    void toolsReadAnEmptyInput() {
        QFETCH(QString, operation);
        QTemporaryDir dir;
        WriteScript(dir.filePath("tool"), "cat > got.txt; echo read\n");
        ToolRunner runner(dir.path());
        // The long wait makes ExecNewProcess wait for the tool's end. Finishing under 10 s shows
        // that no operation left the tool waiting on its input.
        runner.SetNewProcessWait(30);
        QElapsedTimer t;
        t.start();
        if (operation == "ExecWait") {
            QVERIFY(runner.ExecWait("tool", false, 30));
        } else if (operation == "ExecNewProcess") {
            runner.ExecNewProcess("tool");
        } else if (operation == "CreateDOSProcessRedirected") {
            QVERIFY(runner.CreateDOSProcessRedirected("tool", "", "out.lst", ""));
            QCOMPARE(Read(dir.filePath("out.lst")), QByteArray("read\n"));
        } else {
            QString out;
            runner.GetDosOutput("tool", out);
            QCOMPARE(out, QString("read\n"));
        }
        VERIFY_CMP(t.elapsed(), <, 10000);
        QVERIFY(QFile::exists(dir.filePath("got.txt")));
        // got.txt exists but is empty, so the tool was run and read nothing.
        QCOMPARE(Read(dir.filePath("got.txt")), QByteArray());
    }

    // Tool output is code page text: the euro and the typographic quotes arrive as themselves.
    void dosOutputIsCodePageText() {
        QTemporaryDir dir;
        WriteScript(dir.filePath("VTC.EXE"), "printf '\\223x\\224 \\200\\201\\351'\n");
        ToolRunner runner(dir.path());
        QString out;
        runner.GetDosOutput("VTC.EXE", out);
        // The expected text has one character per byte written: no byte is dropped or merged.
        QCOMPARE(out, QString::fromUtf8("“x” €\u0081é"));
    }

    void windowsToolsRunThroughWine() {
        QTemporaryDir dir;
        // The "MZ" signature marks a Windows executable. The runner hands such a file to the
        // program named by VORTAN_WINE.
        QVERIFY(TestFiles::Write(dir.filePath("vt1.exe"), QByteArray("MZ\x90\x00", 4)));
        // The prefix's preparation (see tst_winetools) leaves a prefix that never asks for
        // an update.
        WriteScript(dir.filePath("fakewine"),
                    "if [ \"$1\" = wineboot ]; then mkdir -p \"$WINEPREFIX/drive_c\";"
                    " echo disable > \"$WINEPREFIX/.update-timestamp\"; exit 0; fi\n"
                    "printf '%s|' \"$@\" > wine.txt\n");
        // The runner reads both variables when it runs a tool, so setting them after startup takes
        // effect.
        qputenv("VORTAN_WINE", dir.filePath("fakewine").toLocal8Bit());
        qputenv("WINEPREFIX", dir.filePath("prefix").toLocal8Bit());
        ToolRunner runner(dir.path());
        QVERIFY(runner.ExecWait("vt1.exe arg", false, 10));
        // Wine receives the tool's full path, then the tool's own arguments.
        QCOMPARE(Read(dir.filePath("wine.txt")), (dir.filePath("vt1.exe") + "|arg|").toLocal8Bit());

        // With the Wine program missing, ExecWait fails, and the notice names both Wine and the
        // tool.
        qputenv("VORTAN_WINE", "/nonexistent/wine");
        QString notice;
        runner.SetNoticeHook([&](const QString& text) { notice = text; });
        QVERIFY(!runner.ExecWait("vt1.exe", false, 10));
        QVERIFY(notice.contains("Wine"));
        QVERIFY(notice.contains("vt1.exe"));
        // Both variables are removed so later tests run without Wine routing.
        qunsetenv("VORTAN_WINE");
        qunsetenv("WINEPREFIX");
    }
};

QTEST_GUILESS_MAIN(TestToolRunner)
#include "tst_toolrunner.moc"
