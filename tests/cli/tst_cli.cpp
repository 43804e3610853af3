#include "support/testfiles.h"
#include "support/verifycmp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Result {
    int Code = -1;
    QByteArray Out;
    QByteArray Err;
};

Result RunCli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VORTAN_BIN_DIR "/bin/vortan-cli"), args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QVERIFY(TestFiles::Write(path, bytes));
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString Dir() const { return m_dir.path(); }

private slots:
    void initTestCase() { QVERIFY(TestFiles::InstallDouble("vt1.exe", m_dir.path())); }

    void build_data() {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("vt1 ok") << "1" << QByteArray("print 1\r\n'obj 80\r\n") << 0
                                << QByteArray(" Usados 128 de 256 bytes\n");
        QTest::newRow("lt ok, ctrl-z ends") << "LT" << QByteArray("'obj FF\r\n\x1a'obj 80\r\n") << 0
                                            << QByteArray(" Usados 1 de 128 bytes\n");
        // A compiler waiting on its input sees it end at once (the limit is 10 seconds).
        QTest::newRow("compiler reads its input") << "1" << QByteArray("'stdin\r\n'obj 80\r\n") << 0
                                                  << QByteArray(" Usados 128 de 256 bytes\n");
        QTest::newRow("compiler errors") << "1" << QByteArray("'err ERRO: na linha 1\r\n") << 1
                                         << QByteArray("Compilador VT1\n\nERRO: na linha 1\n");
    }
    void build() {
        QFETCH(QString, board);
        QFETCH(QByteArray, source);
        QFETCH(int, code);
        QFETCH(QByteArray, out);
        WriteFile(m_dir.filePath("prog.bas"), source);
        const Result r =
            RunCli({"--dir", Dir(), "build", "--board", board, m_dir.filePath("prog.bas")});
        QCOMPARE(r.Code, code);
        QCOMPARE(r.Out, out);
    }

    // Into a pipe the text goes as the source's own bytes: the euro and the typographic
    // quotes of the Windows code page come out as they came in.
    void highlightThroughAPipe() {
        const QByteArray line = "print \"5\x80 \x93x\x94\"";
        WriteFile(m_dir.filePath("precos.bas"), line + "\r\n");
        const Result r =
            RunCli({"highlight", "--board", "1", "--format", "ansi", m_dir.filePath("precos.bas")});
        QCOMPARE(r.Code, 0);
        QVERIFY2(r.Out.contains("\x80 \x93x\x94"), r.Out.toHex(' ').constData());
    }

    void missingCompiler() {
        QTemporaryDir empty;
        WriteFile(empty.filePath("prog.bas"), "print 1\r\n");
        const Result r =
            RunCli({"--dir", empty.path(), "build", "--board", "1", empty.filePath("prog.bas")});
        QCOMPARE(r.Code, 1);
        QCOMPARE(r.Out, QByteArray());
        QVERIFY(r.Err.contains("vt1.exe") || r.Err.contains(empty.path().toLocal8Bit()));
    }

    void compilerPastItsTimeLimit() {
        WriteFile(m_dir.filePath("slow.bas"), "'sleep 30\r\n'obj 80\r\n");
        QElapsedTimer t;
        t.start();
        const Result r =
            RunCli({"--dir", Dir(), "build", "--board", "1", m_dir.filePath("slow.bas")});
        VERIFY_CMP(t.elapsed(), <, 20000);
        QCOMPARE(r.Code, 1);
        QCOMPARE(r.Out, QByteArray());
    }

    void misuse_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::newRow("no command") << QStringList{} << 2;
        QTest::newRow("unknown command") << QStringList{"fly"} << 2;
        QTest::newRow("unknown board") << QStringList{"build", "--board", "X9", "a.bas"} << 2;
        QTest::newRow("no file") << QStringList{"build", "--board", "1"} << 2;
        QTest::newRow("unreadable file")
            << QStringList{"build", "--board", "1", "/nonexistent/a.bas"} << 3;
    }
    void misuse() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        const Result r = RunCli(QStringList{"--dir", Dir()} + args);
        QCOMPARE(r.Code, code);
        QVERIFY(!r.Err.isEmpty());
        QCOMPARE(r.Out, QByteArray());
        if (code == 2) QVERIFY(r.Err.contains("uso: vortan-cli"));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
