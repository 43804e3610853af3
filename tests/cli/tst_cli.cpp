// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/avrprograms.h"
#include "support/avrtooldir.h"
#include "support/smalldisk.h"
#include "support/testfiles.h"
#include "support/testpty.h"
#include "support/verifycmp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>

namespace {

// Folder of report fixtures. It serves both as the place cases.txt and the expected outputs are
// read from, and as the working directory of the report runs, so relative source names in
// cases.txt resolve there.
const QString kReports = QStringLiteral(VORTAN_TEST_DATA "/build-report/");

// Exit code and both output streams of one finished child process. Code starts at -1.
struct Result {
    int Code = -1;
    QByteArray Out;
    QByteArray Err;
};

// Starts the named program from the build's bin folder and waits up to 60 seconds for it to end.
// Then it collects the exit code and everything written to stdout and stderr. An empty workingDir
// leaves the child in the test's own current directory.
Result RunProgram(const QString& program, const QStringList& args,
                  const QString& workingDir = QString()) {
    QProcess p;
    p.setWorkingDirectory(workingDir);
    p.start(QStringLiteral(VORTAN_BIN_DIR "/bin/") + program, args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// Runs vortan-cli from the test's current directory.
Result RunCli(const QStringList& args) {
    return RunProgram(QStringLiteral("vortan-cli"), args);
}

// QVERIFY inside a helper only returns from the helper. A failed write marks the test failed, but
// the caller goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(TestFiles::Write(path, bytes));
}

} // namespace

// Every test function here starts the real executables as child processes and checks exit codes
// and raw bytes. m_dir is one temporary folder shared by all functions and passed as --dir to most
// of them. Files written into it by one test (prog.bas, notes.txt) stay for later ones unless
// removed.
class TestCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString Dir() const { return m_dir.path(); }

private slots:
    // Puts the VT1 compiler double into the shared folder once, before any test. The build, misuse
    // and lock tests use that folder as --dir and depend on finding it there.
    void initTestCase() { QVERIFY(TestFiles::InstallDouble("vt1.exe", m_dir.path())); }

    // Each row gives a board name, the source bytes, the expected exit code and the exact stdout.
    // With 'obj 80 the VT1 board reports 128 of 256 bytes used, since hex 80 is 128.
    void build_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("vt1 ok") << "1" << QByteArray("print 1\r\n'obj 80\r\n") << 0
                                << QByteArray(" Usados 128 de 256 bytes\n");
        // The Ctrl-Z byte ends the source. Only 'obj FF before it counts, giving 1 of 128 bytes on
        // LT, and the 'obj 80 after it is never seen.
        QTest::newRow("lt ok, ctrl-z ends") << "LT" << QByteArray("'obj FF\r\n\x1a'obj 80\r\n") << 0
                                            << QByteArray(" Usados 1 de 128 bytes\n");
        // A compiler waiting on its input sees it end at once (the limit is 10 seconds).
        QTest::newRow("compiler reads its input") << "1" << QByteArray("'stdin\r\n'obj 80\r\n") << 0
                                                  << QByteArray(" Usados 128 de 256 bytes\n");
        // A compile error exits 1, and the compiler's text is passed to stdout after a header
        // line.
        QTest::newRow("compiler errors") << "1" << QByteArray("'err ERRO: na linha 1\r\n") << 1
                                         << QByteArray("Compilador VT1\n\nERRO: na linha 1\n");
        // The board name is accepted case-insensitively: lt behaves as LT.
        QTest::newRow("board in lower case")
            << "lt" << QByteArray("'obj FF\r\n") << 0 << QByteArray(" Usados 1 de 128 bytes\n");
    }
    void build() {
        QFETCH(QString, board);
        QFETCH(QByteArray, source);
        QFETCH(int, code);
        QFETCH(QByteArray, out);
        // The source is rewritten for every row at the same path, so each row builds only its own
        // text.
        WriteFile(m_dir.filePath("prog.bas"), source);
        const Result r =
            RunCli({"--dir", Dir(), "build", "--board", board, m_dir.filePath("prog.bas")});
        QCOMPARE(r.Code, code);
        QCOMPARE(r.Out, out);
    }

    // Messages reach a pipe in UTF-8 ("§" is C2 A7), as they reach a terminal.
    void memoryLineThroughPipe() {
        // AvrToolDir supplies a folder with the AVR tool doubles. The source's 'uso 9 8 7 line
        // becomes the three usage figures in the M16 memory line.
        AvrToolDir tools;
        WriteFile(tools.File("prog.bas"), "X = 1\r\n'uso 9 8 7\r\n");
        const Result r =
            RunCli({"--dir", tools.Path(), "build", "--board", "M16", tools.File("prog.bas")});
        QCOMPARE(r.Code, 0);
        QCOMPARE(r.Out,
                 QByteArray(" Bytes usados:9 de 16128 FLASH  \xc2\xa7  8 de 1024  \xc2\xa7  7 "
                            "de 512 EEPROM\n"));
    }

    // The gcc and json reports against tests/data/build-report (scripts/regen-golden).
    void buildReports_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        // Each non-comment line of cases.txt has six space-separated fields: source, board,
        // language, format, expected exit code and expected output file. The file name also names
        // the row.
        QFile cases(kReports + "cases.txt");
        QVERIFY(cases.open(QIODevice::ReadOnly | QIODevice::Text));
        while (!cases.atEnd()) {
            const QString line = QString::fromUtf8(cases.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith('#')) continue;
            const QStringList f = line.split(' ', Qt::SkipEmptyParts);
            // A malformed line fails the data function instead of producing a row with shifted
            // columns.
            QCOMPARE(f.size(), 6);
            QTest::newRow(qPrintable(f[5]))
                << QStringList{"build", "--board", f[1], "--lang", f[2], "--format", f[3], f[0]}
                << f[4].toInt() << kReports + f[5];
        }
    }
    void buildReports() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, expected);
        QTemporaryDir tools;
        // Every test double is installed into a fresh folder for each row, so one report case
        // cannot see files left by another.
        for (const QString& t : QDir(VORTAN_TEST_DOUBLES).entryList(QDir::Files))
            QVERIFY(TestFiles::InstallDouble(t, tools.path()));
        const Result r =
            RunProgram("vortan-cli", QStringList{"--dir", tools.path()} + args, kReports);
        QCOMPARE(r.Code, code);
        QCOMPARE(r.Out, TestFiles::Read(expected));
        // Reports must come only on stdout. Any stderr output fails the row even when stdout
        // matches.
        QCOMPARE(r.Err, QByteArray());
    }

    // A build that made nothing still says so in every format, with where to look.
    // A pty mapped in VT.INI is listed under its COM name, in both forms.
    void ports() {
        // TestPty opens a pseudo-terminal. An empty slave name means none could be made.
        TestPty pty;
        QVERIFY(!pty.slave.isEmpty());
        QTemporaryDir dir;
        // VT.INI maps COM9 to the pty's device path, so the ports command has a real character
        // device to report.
        WriteFile(dir.filePath("VT.INI"), "[Portas]\r\nCOM9=" + pty.slave.toUtf8() + "\r\n");
        const Result text = RunCli({"--dir", dir.path(), "ports"});
        QCOMPARE(text.Code, 0);
        // The text form puts the COM name and the device on one line, separated by two spaces.
        QVERIFY2(text.Out.split('\n').contains("COM9  " + pty.slave.toUtf8()),
                 text.Out.constData());
        const Result json = RunCli({"--dir", dir.path(), "ports", "--format", "json"});
        QCOMPARE(json.Code, 0);
        const QJsonArray ports = QJsonDocument::fromJson(json.Out).array();
        // In JSON the pty shows as existing, with usb as null.
        const QJsonObject expected{
            {"com", "COM9"}, {"device", pty.slave}, {"exists", true}, {"usb", QJsonValue()}};
        QVERIFY2(ports.contains(expected), json.Out.constData());
    }

    void missingCompiler_data() {
        QTest::addColumn<QString>("format");
        // For text, stdout stays empty and the message goes to stderr. For gcc and json, stdout
        // begins with the given prefix.
        QTest::addColumn<QByteArray>("out"); // the start of stdout; stderr has the text otherwise
        QTest::newRow("text") << "text" << QByteArray();
        QTest::newRow("gcc") << "gcc" << QByteArray("prog.bas: erro: A compila");
        QTest::newRow("json") << "json" << QByteArray("{\"board\":\"1\",\"errors\":\"A compila");
    }

    // The euro and the typographic quotes of the Windows code page reach a pipe as those
    // characters, in UTF-8 like every message.
    void highlightThroughAPipe() {
        // The bytes 0x80, 0x93 and 0x94 are the Windows code page characters named above. The
        // expected output is their UTF-8 forms.
        const QByteArray line = "print \"5\x80 \x93x\x94\"";
        WriteFile(m_dir.filePath("precos.bas"), line + "\r\n");
        const Result r =
            RunCli({"highlight", "--board", "1", "--format", "ansi", m_dir.filePath("precos.bas")});
        QCOMPARE(r.Code, 0);
        // On failure the output is printed in hex, so escape sequences and multibyte characters
        // can be compared.
        QVERIFY2(r.Out.contains("\xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d"),
                 r.Out.toHex(' ').constData());
    }

    void missingCompiler() {
        QFETCH(QString, format);
        QFETCH(QByteArray, out);
        // The empty folder holds no compiler, so the build must fail. It is also the working
        // directory, so the relative prog.bas resolves inside it.
        QTemporaryDir empty;
        WriteFile(empty.filePath("prog.bas"), "print 1\r\n");
        const Result r = RunProgram(
            "vortan-cli",
            {"--dir", empty.path(), "build", "--board", "1", "--format", format, "prog.bas"},
            empty.path());
        QCOMPARE(r.Code, 1);
        QVERIFY2(r.Out.startsWith(out), r.Out.constData());
        // Whichever stream carries the message must name the folder that was searched.
        QVERIFY((out.isEmpty() ? r.Err : r.Out).contains(empty.path().toUtf8()));
    }

    void compilerPastItsTimeLimit() {
        // 'sleep 30 keeps the compiler busy for 30 seconds. Finishing in under 20 seconds shows
        // the CLI stopped it at its own limit, with exit 1 and no stdout.
        WriteFile(m_dir.filePath("slow.bas"), "'sleep 30\r\n'obj 80\r\n");
        QElapsedTimer t;
        t.start();
        const Result r =
            RunCli({"--dir", Dir(), "build", "--board", "1", m_dir.filePath("slow.bas")});
        VERIFY_CMP(t.elapsed(), <, 20000);
        QCOMPARE(r.Code, 1);
        QCOMPARE(r.Out, QByteArray());
    }

    // Exit 2 marks a usage error found before any work starts. Exit 3 marks a failure while
    // running, here a source file that cannot be read.
    void misuse_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("no command") << QStringList{} << 2;
        QTest::newRow("unknown command") << QStringList{"fly"} << 2;
        QTest::newRow("unknown board") << QStringList{"build", "--board", "X9", "a.bas"} << 2;
        QTest::newRow("no file") << QStringList{"build", "--board", "1"} << 2;
        QTest::newRow("unreadable file")
            << QStringList{"build", "--board", "1", "/nonexistent/a.bas"} << 3;
        QTest::newRow("unknown option") << QStringList{"build", "--bogus", "1", "a.bas"} << 2;
        QTest::newRow("unknown option before the command") << QStringList{"--bogus", "build"} << 2;
        QTest::newRow("missing value") << QStringList{"build", "a.bas", "--board"} << 2;
        // --word takes no value, so writing it as --word=1 is a usage error.
        QTest::newRow("value on a flag") << QStringList{"debug", "--port", "COM1", "--word=1"} << 2;
        // --baud is valid for some other command but not for download, so giving it here is a
        // usage error.
        QTest::newRow("option of another command")
            << QStringList{"download", "--board", "1", "--port", "COM1", "--baud", "9600", "a.bas"}
            << 2;
        QTest::newRow("help on an unknown command") << QStringList{"help", "fly"} << 2;
        QTest::newRow("board given twice")
            << QStringList{"build", "--board", "M8", "--board", "M16", "a.bas"} << 2;
        QTest::newRow("port given twice")
            << QStringList{"terminal", "--port", "sim", "--port=COM1"} << 2;
    }
    void misuse() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        // --dir is placed before the row's arguments, so it also precedes a missing or unknown
        // command.
        const Result r = RunCli(QStringList{"--dir", Dir()} + args);
        QCOMPARE(r.Code, code);
        QVERIFY(!r.Err.isEmpty());
        QCOMPARE(r.Out, QByteArray());
        // Only usage errors must print the usage line. The unreadable file (exit 3) gives its own
        // message only.
        if (code == 2) QVERIFY(r.Err.contains("uso: vortan-cli"));
    }

    // Output that never arrived is a failure (exit 3, "Erro gravando ..."), never a success
    // a script would trust: stdout on /dev/full or on a full disk, a log that cannot be
    // written. The simulated board (--port sim) runs a program that greets and counts.
    void lostOutput_data() {
        QTest::addColumn<QStringList>("args");
        // An empty value leaves stdout as a pipe to the test. Any other value is a file path that
        // stdout is redirected to.
        QTest::addColumn<QString>("stdoutTo"); // "full": a file on a full disk
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("build to /dev/full")
            << QStringList{"build", "--board", "1", "prog.bas"} << "/dev/full"
            << QByteArray("Erro gravando a saída padrão");
        QTest::newRow("debug csv to a full disk")
            << QStringList{"debug", "--port", "sim", "--csv", "--count", "3"} << "full"
            << QByteArray("Erro gravando a saída padrão");
        QTest::newRow("terminal log to /dev/full")
            << QStringList{"terminal", "--port", "sim", "--log", "/dev/full"} << ""
            << QByteArray("Erro gravando o arquivo /dev/full");
        QTest::newRow("terminal hex log to a full disk")
            << QStringList{"terminal", "--port", "sim", "--hex", "--log", "full"} << ""
            << QByteArray("Erro gravando o arquivo");
    }
    void lostOutput() {
        QFETCH(QStringList, args);
        QFETCH(QString, stdoutTo);
        QFETCH(QByteArray, err);
        SmallDisk disk;
        // A row that needs the small tmpfs is skipped when it cannot be mounted. The /dev/full
        // rows run anyway.
        if ((stdoutTo == "full" || args.contains("full")) && !disk.Mounted())
            QSKIP("a small tmpfs cannot be mounted here (needs root)");
        // With the disk filled, the first write that reaches it fails.
        if (disk.Mounted()) QVERIFY(disk.Fill(0));
        // The anchored patterns swap only whole arguments. "full" becomes a log path on the small
        // disk, and "prog.bas" becomes the source in the shared folder.
        args.replaceInStrings(QRegularExpression("^full$"), disk.FilePath("t.log"));
        args.replaceInStrings(QRegularExpression("^prog.bas$"), m_dir.filePath("prog.bas"));
        WriteFile(m_dir.filePath("prog.bas"), "'obj 80\r\n");
        // The greeting program's flash bytes go into the shared folder, where the simulated board
        // takes them. The file is removed at the end, so later tests in that folder do not find
        // it.
        WriteFile(m_dir.filePath("placa-simulada.flash"),
                  HexLoader::FlashBytes(AvrPrograms::Images("greeting")));

        QProcess p;
        // The process's stdout goes straight to a file on the full disk or to /dev/full. Every
        // write there fails, and the CLI must report that failure instead of ignoring it.
        if (stdoutTo == "full")
            p.setStandardOutputFile(disk.FilePath("out.csv"));
        else if (!stdoutTo.isEmpty())
            p.setStandardOutputFile(stdoutTo);
        p.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"),
                QStringList{"--dir", Dir()} + args);
        QVERIFY(p.waitForStarted());
        // The terminal ends by itself at the failed write; its input stays open until then.
        QVERIFY(p.waitForFinished(20000));
        const QByteArray errText = p.readAllStandardError();
        // Exit 3 and the expected message must both appear. The check against "QIODevice" ensures
        // no Qt-internal warning is printed in their place.
        QCOMPARE(p.exitCode(), 3);
        QVERIFY2(errText.contains(err), errText.constData());
        QVERIFY2(!errText.contains("QIODevice"), errText.constData());
        QFile::remove(m_dir.filePath("placa-simulada.flash"));
    }

    // A --port value is checked before any port is touched: an unknown COM name is misuse, a
    // file that is no character device a port failure; neither falls back to another port.
    void portNames_data() {
        // Code 2 means the COM name itself is unknown. Code 3 means the named path exists, or is
        // looked up, but cannot serve as a serial port.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("COM17") << QStringList{"terminal", "--port", "COM17"} << 2
                               << QByteArray("porta desconhecida: COM17");
        // Lower-case com0 is refused during argument checking, before the a.bas build that
        // download would run.
        QTest::newRow("COM0 before a build")
            << QStringList{"download", "--board", "1", "--port", "com0", "a.bas"} << 2
            << QByteArray("porta desconhecida: com0");
        QTest::newRow("plain file") << QStringList{"debug", "--port", "notes.txt"} << 3
                                    << QByteArray("notes.txt não é uma porta serial");
        QTest::newRow("directory")
            << QStringList{"program", "--board", "M8", "--port", "/tmp", "a.bas"} << 3
            << QByteArray("/tmp não é uma porta serial");
        QTest::newRow("missing device, relative")
            << QStringList{"terminal", "--port", "tty-vortan-none"} << 3
            << QByteArray("Unable to open com port (win error code: 2)");
    }
    void portNames() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QByteArray, err);
        // notes.txt is created in the shared folder, which is also the working directory, so the
        // relative --port value points at a plain file.
        WriteFile(m_dir.filePath("notes.txt"), "not a port\n");
        const Result r = RunProgram("vortan-cli", QStringList{"--dir", Dir()} + args, Dir());
        QCOMPARE(r.Code, code);
        QVERIFY2(r.Err.contains(err), r.Err.constData());
        // Port errors must never leave anything on stdout.
        QCOMPARE(r.Out, QByteArray());
    }

    // Help and version go to stdout with exit 0; misuse names the problem on stderr.
    void helpAndVersion_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("out"); // the start of stdout
        QTest::addColumn<QByteArray>("err"); // a text stderr holds
        // Both programs print their name followed by the build's version string and a newline.
        const QByteArray version = QByteArray(VORTAN_VERSION) + "\n";
        const QByteArray usage = "uso: vortan-cli [--dir DIR] [--debug] COMANDO";
        const QByteArray build = "uso: vortan-cli [--dir DIR] [--debug] build --board LT|1|M8";
        const QByteArray sim = "uso: vortan-board-sim vt1 [opções]";
        const QString cli = "vortan-cli";
        QTest::newRow("--help") << cli << QStringList{"--help"} << 0 << usage << QByteArray();
        QTest::newRow("-h") << cli << QStringList{"-h"} << 0 << usage << QByteArray();
        QTest::newRow("help") << cli << QStringList{"help"} << 0 << usage << QByteArray();
        QTest::newRow("build --help")
            << cli << QStringList{"build", "--board", "1", "--help"} << 0 << build << QByteArray();
        QTest::newRow("help build")
            << cli << QStringList{"help", "build"} << 0 << build << QByteArray();
        QTest::newRow("--version")
            << cli << QStringList{"--version"} << 0 << "vortan-cli " + version << QByteArray();
        QTest::newRow("unknown option")
            << cli << QStringList{"build", "--bogus"} << 2 << QByteArray()
            << QByteArray("opção desconhecida: --bogus");
        QTest::newRow("missing value") << cli << QStringList{"terminal", "--port"} << 2
                                       << QByteArray() << QByteArray("falta o valor de --port");
        const QString boardSim = "vortan-board-sim";
        QTest::newRow("sim --help")
            << boardSim << QStringList{"--help"} << 0 << sim << QByteArray();
        QTest::newRow("sim --version") << boardSim << QStringList{"--version"} << 0
                                       << "vortan-board-sim " + version << QByteArray();
        QTest::newRow("sim vt1 --help")
            << boardSim << QStringList{"vt1", "--help"} << 0 << sim << QByteArray();
        QTest::newRow("sim avr --help") << boardSim << QStringList{"avr", "--help"} << 0
                                        << QByteArray("uso: vortan-board-sim avr") << QByteArray();
        QTest::newRow("sim bad option")
            << boardSim << QStringList{"vt1", "--bogus"} << 2 << QByteArray()
            << QByteArray("opção desconhecida: --bogus");
        QTest::newRow("sim bad value")
            << boardSim << QStringList{"avr", "--bad-id", "x"} << 2 << QByteArray()
            << QByteArray("valor inválido para --bad-id");
        QTest::newRow("sim no board")
            << boardSim << QStringList{} << 2 << QByteArray() << QByteArray("indique a placa");
    }
    void helpAndVersion() {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        const Result r = RunProgram(program, args);
        QCOMPARE(r.Code, code);
        QVERIFY2(r.Out.startsWith(out), r.Out.constData());
        QVERIFY2(r.Err.contains(err), r.Err.constData());
        // A success writes nothing to stderr, and a failure writes nothing to stdout. This holds
        // for both programs.
        if (code == 0)
            QCOMPARE(r.Err, QByteArray());
        else
            QCOMPARE(r.Out, QByteArray());
    }

    // A second build in the same program folder waits for the first (here the test holds the
    // folder's lock as another vortan-cli or the IDE would), says so, and builds once the lock
    // is free; Ctrl-C gives the wait up.
    void secondBuildInTheFolderWaits_data() {
        QTest::addColumn<bool>("interrupt");
        QTest::newRow("the first ends") << false;
        QTest::newRow("Ctrl-C") << true;
    }
    void secondBuildInTheFolderWaits() {
        QFETCH(bool, interrupt);
        WriteFile(m_dir.filePath("wait.bas"), "print 1\r\n'obj 80\r\n");
        // The test takes compila.lock in the build folder, in the role another build would have.
        // tryLock(0) takes it without waiting.
        QLockFile first(m_dir.filePath("compila.lock"));
        QVERIFY(first.tryLock(0));
        QProcess second;
        second.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"),
                     {"--dir", Dir(), "build", "--board", "1", m_dir.filePath("wait.bas")});
        QByteArray err;
        // readAllStandardError drains what it returns, so the text is appended to err until the
        // waiting notice shows up, with up to 10 seconds allowed.
        QTRY_VERIFY2_WITH_TIMEOUT((err += second.readAllStandardError())
                                      .contains("Aguardando outra compilação nesta pasta...\n"),
                                  err.constData(), 10000);
        // The child must still be blocked on the lock at this point, or the release and interrupt
        // below would test nothing.
        QCOMPARE(second.state(), QProcess::Running);
        // SIGINT stands in for Ctrl-C and must end the wait with exit 4 and no stdout. Releasing
        // the lock must instead let the build finish normally.
        if (interrupt)
            ::kill(pid_t(second.processId()), SIGINT);
        else
            first.unlock();
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitCode(), interrupt ? 4 : 0);
        QCOMPARE(second.readAllStandardOutput(),
                 interrupt ? QByteArray() : QByteArray(" Usados 128 de 256 bytes\n"));
    }

    // TERM ends the command line promptly even where it waits in a system call no loop looks
    // out of: here the open of a source that is a pipe nobody writes to.
    void termEndsAWaitInTheSystem() {
        const QString fifo = m_dir.filePath("pipe.bas");
        // Opening a FIFO for reading blocks until a writer opens it, and none ever does, so the
        // CLI is stuck inside the open call.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QProcess cli;
        cli.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"),
                  {"--dir", Dir(), "build", "--board", "1", fifo});
        QVERIFY(cli.waitForStarted());
        // TERM is sent once the program catches it (before, it would end the process
        // without a word, which proves nothing).
        const QString status = QStringLiteral("/proc/%1/status").arg(cli.processId());
        // SigCgt in /proc/PID/status is a hex mask of the signals the process has handlers for.
        // Signal n is bit n-1, so SIGTERM (15) is bit 14.
        const auto catchesTerm = [&] {
            QFile f(status);
            if (!f.open(QIODevice::ReadOnly)) return false;
            for (const QByteArray& line : f.readAll().split('\n'))
                if (line.startsWith("SigCgt:"))
                    return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) &
                            1) != 0;
            return false;
        };
        // Polling for up to 10 seconds covers the gap between process start and the moment its
        // handler is installed.
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(), 10000);
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(cli.processId()), SIGTERM);
        QVERIFY2(cli.waitForFinished(10000), "TERM did not end vortan-cli");
        // A normal exit with code 4 shows the handler ran and the program left on its own path. A
        // default TERM would give a crash exit status instead.
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 4);
        QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(cli.readAllStandardError().contains("Cancelado."));
        QFile::remove(fifo);
    }

    // The program's own files in --dir are read only when they are plain files: a VT.INI that
    // is a pipe does not hold the command (its port map reads as empty).
    void settingsFileThatIsAPipe() {
        QTemporaryDir dir;
        // VT.INI is created as a FIFO with no writer, so any attempt to read it as a file would
        // block.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("VT.INI")).constData(), 0600), 0);
        QProcess cli;
        cli.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"), {"--dir", dir.path(), "ports"});
        // If the wait times out, the child is killed so it does not outlive the test, and then the
        // check fails.
        const bool ended = cli.waitForFinished(10000);
        if (!ended) cli.kill();
        QVERIFY2(ended, "vortan-cli waited on the pipe");
        QCOMPARE(cli.exitCode(), 0);
    }

    // --timeout ends a command whose board never answers: exit 3 and the message, in about
    // the time given; the port is free afterwards.
    void timeoutOnASilentBoard_data() {
        QTest::addColumn<QStringList>("args");
        // %FILE% is replaced with the real source path once the file exists. In the debug row,
        // --timeout is given before the command to show it is taken there too.
        QTest::newRow("download") << QStringList{"download",  "--board", "1",
                                                 "--timeout", "1",       "%FILE%"};
        QTest::newRow("debug, option before the command") << QStringList{"--timeout", "1", "debug"};
    }
    void timeoutOnASilentBoard() {
        QFETCH(QStringList, args);
        WriteFile(m_dir.filePath("silent.bas"), "print 1\r\n'obj 80\r\n");
        args.replaceInStrings(QStringLiteral("%FILE%"), m_dir.filePath("silent.bas"));
        TestPty pty;
        QVERIFY(!pty.slave.isEmpty());
        QElapsedTimer clock;
        clock.start();
        const Result r =
            RunCli(QStringList{"--dir", Dir()} + args + QStringList{"--port", pty.slave});
        QCOMPARE(r.Code, 3);
        QVERIFY2(r.Err.contains("A placa não respondeu em 1 s\n"), r.Err.constData());
        // A timeout must be reported as the board not answering, not as a user cancel, and within
        // 5 seconds of a 1-second limit.
        QVERIFY2(!r.Err.contains("Cancelado"), r.Err.constData());
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
