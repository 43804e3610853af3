// SPDX-License-Identifier: GPL-3.0-or-later
// vortan-cli highlight against the expected files under tests/data/highlight (regenerate
// them with scripts/regen-golden after a deliberate change, and review the difference).
#include "cli/cli.h"
#include "common/sourcefile.h"
#include "editor/highlight.h"
#include "support/verifycmp.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

const QString kData = QStringLiteral(VORTAN_TEST_DATA "/highlight/");

int RunCli(const QStringList& args, QString* out, QString* err) {
    QTextStream o(out);
    QTextStream e(err);
    const int code = Cli::Run(args, o, e, QDir::tempPath());
    o.flush();
    e.flush();
    return code;
}

} // namespace

class TestHighlight : public QObject {
    Q_OBJECT
private slots:
    void golden_data();
    void golden();
    void errors_data();
    void errors();
    void codePageCharacters_data();
    void codePageCharacters();
    void ctrlCStops();
    void fileReadInPieces_data();
    void fileReadInPieces();
    void lineEndsCostNoMemoryPerLine();
};

void TestHighlight::golden_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    QFile cases(kData + QStringLiteral("cases.txt"));
    QVERIFY(cases.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!cases.atEnd()) {
        const QString line = QString::fromLatin1(cases.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(f.size(), 6);
        QTest::newRow(qPrintable(f[5])) << QStringList{QStringLiteral("highlight"),
                                                       QStringLiteral("--board"),
                                                       f[1],
                                                       QStringLiteral("--lang"),
                                                       f[2],
                                                       QStringLiteral("--pane"),
                                                       f[3],
                                                       QStringLiteral("--format"),
                                                       f[4],
                                                       kData + f[0]}
                                        << kData + f[5];
    }
}

void TestHighlight::golden() {
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QString out, err;
    QCOMPARE(RunCli(args, &out, &err), int(Cli::kOk));
    QFile f(expected);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(expected));
    // vortan-cli writes UTF-8 wherever its output goes.
    QCOMPARE(out, QString::fromUtf8(f.readAll()));
    QVERIFY(err.isEmpty());
}

void TestHighlight::errors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString src = kData + QStringLiteral("vt1.bas");
    QTest::newRow("no board") << QStringList{"highlight", src} << int(Cli::kUsage)
                              << "placa desconhecida";
    QTest::newRow("bad board") << QStringList{"highlight", "--board", "M9", src} << int(Cli::kUsage)
                               << "placa desconhecida: M9";
    QTest::newRow("bad pane") << QStringList{"highlight", "--board", "1", "--pane", "x", src}
                              << int(Cli::kUsage) << "painel desconhecido";
    QTest::newRow("bad format") << QStringList{"highlight", "--board", "1", "--format", "pdf", src}
                                << int(Cli::kUsage) << "formato desconhecido";
    QTest::newRow("no file") << QStringList{"highlight", "--board", "1"} << int(Cli::kUsage)
                             << "indique um arquivo";
    QTest::newRow("missing file") << QStringList{"highlight", "--board", "1", kData + "nada.bas"}
                                  << int(Cli::kFileOrPort) << "Erro lendo o arquivo";
}

void TestHighlight::errors() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    QString out, err;
    QCOMPARE(RunCli(args, &out, &err), code);
    QVERIFY2(err.contains(message), qPrintable(err));
    QVERIFY(out.isEmpty());
}

void TestHighlight::codePageCharacters_data() {
    QTest::addColumn<QString>("format");
    QTest::newRow("html") << "html";
    QTest::newRow("ansi") << "ansi";
}

// The bytes 0x80-0x9F of a source are the Windows characters they stand for (the euro, the
// typographic quotes, the ellipsis), in the coloured text as in the editor.
void TestHighlight::codePageCharacters() {
    QFETCH(QString, format);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("precos.bas"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("print \"5\x80 \x93x\x94\" ' \x85\r\n");
    f.close();
    QString out, err;
    QCOMPARE(RunCli({"highlight", "--board", "1", "--format", format, path}, &out, &err),
             int(Cli::kOk));
    QVERIFY2(out.contains(QString::fromUtf8("€")), qPrintable(out));
    QVERIFY2(out.contains(QString::fromUtf8("“x”")), qPrintable(out));
    QVERIFY2(out.contains(QString::fromUtf8("…")), qPrintable(out));
}

// Ctrl-C in the middle of a large file's output stops the command: the rest of the runs are
// not written, and the exit code says it was cancelled.
void TestHighlight::ctrlCStops() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bas"));
    QFile src(path);
    QVERIFY(src.open(QIODevice::WriteOnly));
    for (int i = 0; i < 20000; ++i)
        src.write(QByteArray("for b1 = 1 to 9 : high 7 : pause 5 : next b1 ' loop ") +
                  QByteArray::number(i) + "\r\n");
    src.close();
    QString full, err;
    QCOMPARE(RunCli({"highlight", "--board", "1", path}, &full, &err), int(Cli::kOk));

    QProcess p;
    p.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"), {"highlight", "--board", "1", path});
    // Once output comes the command is writing; it soon waits for the pipe, which is read
    // only after the interrupt.
    QVERIFY(p.waitForReadyRead(60000));
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), int(Cli::kCancelled));
    const QByteArray shown = p.readAllStandardOutput();
    VERIFY_CMP(shown.size(), <, full.size());
    QVERIFY(full.startsWith(QString::fromUtf8(shown)));
}

QTEST_MAIN(TestHighlight)
#include "tst_highlight.moc"

// The file read a piece at a time gives the text the whole file's lines give, wherever the
// pieces are cut: line ends of each kind, Ctrl-Z, a last line without its end.
void TestHighlight::fileReadInPieces_data() {
    QTest::addColumn<QByteArray>("file");
    const QByteArray line = "for b0 = 1 to 10 ' a loop\r\n";
    QByteArray many;
    while (many.size() < 3 * 1024 * 1024)
        many += line;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one line, no end") << QByteArray("print 1");
    QTest::newRow("CR LF lines over several pieces") << many;
    QTest::newRow("CR lines, a bare LF kept") << QByteArray(3 * 1024 * 1024, '\r') + "a\nb\r";
    QTest::newRow("Ctrl-Z in a later piece") << many + "x\x1ay\r\n" + many;
    QTest::newRow("a last line after the last CR")
        << many + QByteArray(2 * 1024 * 1024, 'z') + "\n" + "tail";
    QTest::newRow("LF only") << QByteArray(3 * 1024 * 1024, '\n') + "end";
}

void TestHighlight::fileReadInPieces() {
    QFETCH(QByteArray, file);
    const QByteArray expected = Highlight::JoinedText(SourceFile::ParseLines(file));
    QVERIFY(Highlight::JoinedFileText(file) == expected);
}

// A file of line ends alone costs memory after its size, not after its line count: 16 MB of
// CRs (16 million empty lines) took over 600 MB as a list of lines.
void TestHighlight::lineEndsCostNoMemoryPerLine() {
    QTemporaryDir dir;
    const QString path = dir.filePath("crs.bas");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.write(QByteArray(16 * 1024 * 1024, '\r')) == 16 * 1024 * 1024);
    }
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QString out, err;
    QCOMPARE(RunCli({"highlight", "--board", "1", path}, &out, &err), 0);
    QVERIFY(out.isEmpty());
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    const long grownMb = (after.ru_maxrss - before.ru_maxrss) / 1024;
    QVERIFY2(grownMb < 200, qPrintable(QStringLiteral("%1 MB").arg(grownMb)));
}
