// What `cmake --install` puts beside the executables for a shell user: the man pages, which
// must render, and the bash completion of vortan-cli, which must load and complete.
#include "support/verifycmp.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Ran {
    int code = -1;
    QByteArray out, err;
};

Ran RunIn(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(120000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

class TestManCompletion : public QObject {
    Q_OBJECT
    QTemporaryDir m_prefix;
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();

private slots:
    void initTestCase() {
        const Ran r = RunIn(QStringLiteral(VORTAN_CMAKE),
                            {"--install", VORTAN_BIN_DIR, "--prefix", m_prefix.path()}, m_env);
        QVERIFY2(r.code == 0, r.err.constData());
        m_env.insert("MANWIDTH", "80");
        m_env.insert("PATH", QStringLiteral(VORTAN_BIN_DIR "/bin:") + m_env.value("PATH"));
    }

    void manPages_data() {
        QTest::addColumn<QString>("page");
        for (const char* page : {"vortan", "vortan-cli", "vortan-board-sim"})
            QTest::newRow(page) << page;
    }
    void manPages() {
#ifndef VORTAN_HAVE_MAN_PAGES
        QSKIP("scdoc was not found when the build was configured (scripts/setup installs it)");
#endif
        QFETCH(QString, page);
        const QString file = m_prefix.filePath("share/man/man1/" + page + ".1");
        QVERIFY2(QFile::exists(file), qPrintable(file));
        const Ran r = RunIn("man", {"-l", file}, m_env);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        // The title line and the NAME section both carry the page's name.
        VERIFY_CMP(r.out.count(page.toUtf8() + "(1)"), >=, 2);
        QVERIFY2(r.out.contains(page.toUtf8() + " - "), r.out.constData());
    }

    // The words typed so far, and what a Tab then offers; options and their values come from
    // vortan-cli's own help, so these rows also hold the help's layout to what the script reads.
    void completion_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("offered");
        QTest::newRow("command") << QStringList{"vortan-cli", "bu"} << "build";
        QTest::newRow("commands") << QStringList{"vortan-cli", "p"} << "program ports";
        QTest::newRow("a command's options")
            << QStringList{"vortan-cli", "debug", "--"}
            << "--port --word --count --csv --dir --debug --timeout --help";
        QTest::newRow("the program's options") << QStringList{"vortan-cli", "--v"} << "--version";
        QTest::newRow("boards of program")
            << QStringList{"vortan-cli", "program", "--board", ""} << "M8 M16 M32";
        QTest::newRow("formats of build")
            << QStringList{"vortan-cli", "build", "--format", ""} << "text gcc json";
        QTest::newRow("ports") << QStringList{"vortan-cli", "debug", "--port", "COM99"} << "";
    }
    void completion() {
        QFETCH(QStringList, words);
        QFETCH(QString, offered);
        const QString script = m_prefix.filePath("share/bash-completion/completions/vortan-cli");
        QStringList quoted;
        for (const QString& w : words)
            quoted << "'" + w + "'";
        const QString probe = QStringLiteral("source '%1' && COMP_WORDS=(%2) && COMP_CWORD=%3 && "
                                             "_vortan_cli; echo \"${COMPREPLY[*]}\"")
                                  .arg(script, quoted.join(' '))
                                  .arg(words.size() - 1);
        const Ran r = RunIn("bash", {"--norc", "-c", probe}, m_env);
        QVERIFY2(r.code == 0, r.err.constData());
        QCOMPARE(QString::fromUtf8(r.out).trimmed(), offered);
    }
};

QTEST_GUILESS_MAIN(TestManCompletion)
#include "tst_mancompletion.moc"
