// SPDX-License-Identifier: GPL-3.0-or-later
// What `cmake --install` puts beside the executables for a shell user: the man pages, which
// must render, and the bash completion of vortan-cli, which must load and complete.
#include "support/verifycmp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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

// The long options a usage text lists ("  --board LT|1  a placa"), without -h, --help.
QStringList HelpOptions(const QByteArray& usage) {
    static const QRegularExpression option(QStringLiteral("^  (?:-h, )?(--[a-z-]+)"),
                                           QRegularExpression::MultilineOption);
    QStringList names;
    for (auto it = option.globalMatch(QString::fromUtf8(usage)); it.hasNext();)
        names << it.next().captured(1);
    names.removeAll(QStringLiteral("--help"));
    names.removeDuplicates();
    names.sort();
    return names;
}

// The options a man page's source names ("*--board*") in the block that begins at the line
// `heading`: a section ("# OPÇÕES") up to the next section, or a command's entry ("*build*
// ...") up to the next entry.
QStringList PageOptions(const QString& page, const QString& heading) {
    QFile f(QStringLiteral(VORTAN_SOURCE_DIR "/share/man/") + page + QStringLiteral(".1.scd"));
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("(sem a página)")};
    const bool section = heading.startsWith(QLatin1Char('#'));
    QString block;
    bool inside = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        if (inside &&
            (line.startsWith(QLatin1Char('#')) || (!section && line.startsWith(QLatin1Char('*')))))
            break;
        if (!inside)
            inside = section ? line == heading : line.startsWith(heading + QLatin1Char(' '));
        if (inside) block += line + QLatin1Char('\n');
    }
    static const QRegularExpression option(QStringLiteral("\\*(--[a-z-]+)\\*"));
    QStringList names;
    for (auto it = option.globalMatch(block); it.hasNext();)
        names << it.next().captured(1);
    names.removeAll(QStringLiteral("--help"));
    names.removeDuplicates();
    names.sort();
    return names;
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

    // The options part of each man page against the usage of the same program or command,
    // which comes from the option tables the parsing uses: an option in one and not the other
    // is a page that drifted. A command's usage also lists vortan-cli's own options, which the
    // page describes once, in OPÇÕES (beside those that several commands share); they are left
    // out on both sides.
    void manOptions_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QStringList>("usage"); // the arguments that print it
        QTest::addColumn<bool>("exact");        // false: the block may describe more
        for (const char* command :
             {"build", "download", "debug", "program", "terminal", "highlight", "ports"})
            QTest::newRow(command) << "vortan-cli" << QStringLiteral("*%1*").arg(command)
                                   << QStringList{command, "--help"} << true;
        QTest::newRow("vortan-cli") << "vortan-cli"
                                    << "# OPÇÕES" << QStringList{"--help"} << false;
        QTest::newRow("sim vt1") << "vortan-board-sim"
                                 << "# OPÇÕES DA PLACA VT1" << QStringList{"vt1", "--help"} << true;
        QTest::newRow("sim avr") << "vortan-board-sim"
                                 << "# OPÇÕES DA PLACA AVR" << QStringList{"avr", "--help"} << true;
        QTest::newRow("sim") << "vortan-board-sim"
                             << "# OPÇÕES GERAIS" << QStringList{"--help"} << true;
    }
    void manOptions() {
        QFETCH(QString, page);
        QFETCH(QString, heading);
        QFETCH(QStringList, usage);
        QFETCH(bool, exact);
        const QString program = QStringLiteral(VORTAN_BIN_DIR "/bin/") + page;
        const Ran help = RunIn(program, usage, m_env);
        QCOMPARE(help.code, 0);
        QStringList expected = HelpOptions(help.out);
        QVERIFY(!expected.isEmpty());
        QStringList described = PageOptions(page, heading);
        if (page == QLatin1String("vortan-cli") && usage.size() > 1)
            for (const QString& own : HelpOptions(RunIn(program, {"--help"}, m_env).out)) {
                expected.removeAll(own);
                described.removeAll(own);
            }
        if (exact) {
            QCOMPARE(described, expected);
        } else {
            for (const QString& name : expected)
                QVERIFY2(described.contains(name), qPrintable(name));
        }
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
        QTest::newRow("the simulated board")
            << QStringList{"vortan-cli", "terminal", "--port", "s"} << "sim";
        // bash breaks "--board=M1" into "--board", "=" and "M1"; without "=" among its word
        // breaks it is one word.
        QTest::newRow("after --board=")
            << QStringList{"vortan-cli", "program", "--board", "="} << "M8 M16 M32";
        QTest::newRow("after --board=M1")
            << QStringList{"vortan-cli", "program", "--board", "=", "M1"} << "M16";
        QTest::newRow("--board=M3 as one word")
            << QStringList{"vortan-cli", "program", "--board=M3"} << "--board=M32";
        QTest::newRow("--port=si as one word")
            << QStringList{"vortan-cli", "terminal", "--port=si"} << "--port=sim";
        QTest::newRow("a command after --dir=")
            << QStringList{"vortan-cli", "--dir", "=", "/tmp", "program", "--board", ""}
            << "M8 M16 M32";
    }
    void completion() {
        QFETCH(QStringList, words);
        QFETCH(QString, offered);
        QCOMPARE(Complete(words), offered);
    }

    // A port is "sim", a COM name or a serial device that is there: USB adapters, built-in
    // UARTs and pseudo-terminals, never the controlling terminal or a virtual console.
    void portValues() {
        const QStringList offered =
            Complete({"vortan-cli", "terminal", "--port", ""}).split(' ', Qt::SkipEmptyParts);
        QVERIFY(offered.contains("sim"));
        QStringList devices;
        for (const QString& d :
             QDir("/dev").entryList({"ttyUSB*", "ttyACM*", "ttyS[0-9]*"},
                                    QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot))
            devices << "/dev/" + d;
        for (const QString& d :
             QDir("/dev/pts").entryList(QDir::System | QDir::AllEntries | QDir::NoDotAndDotDot))
            if (d.front().isDigit()) devices << "/dev/pts/" + d;
        QStringList offeredDevices;
        for (const QString& o : offered)
            if (o.startsWith("/dev/")) offeredDevices << o;
        devices.sort();
        offeredDevices.sort();
        QCOMPARE(offeredDevices, devices);
        QVERIFY(!offered.contains("/dev/tty"));
    }

    // docs/fuzzing.md tells which fuzz target reads what: its table names every program of
    // fuzz/ (fuzz_NAME.cpp), and nothing that is not there.
    void fuzzingDocListsEveryTarget() {
        QStringList programs = QDir(QStringLiteral(VORTAN_SOURCE_DIR "/fuzz"))
                                   .entryList({QStringLiteral("fuzz_*.cpp")}, QDir::Files);
        programs.replaceInStrings(QStringLiteral(".cpp"), QString());
        QFile doc(QStringLiteral(VORTAN_SOURCE_DIR "/docs/fuzzing.md"));
        QVERIFY(doc.open(QIODevice::ReadOnly));
        static const QRegularExpression row(QStringLiteral("^\\| `(fuzz_[a-z0-9_]+)` \\|"),
                                            QRegularExpression::MultilineOption);
        QStringList listed;
        for (auto it = row.globalMatch(QString::fromUtf8(doc.readAll())); it.hasNext();)
            listed << it.next().captured(1);
        QVERIFY(!programs.isEmpty());
        programs.sort();
        listed.sort();
        QCOMPARE(listed, programs);
    }

private:
    // What a Tab offers after the words typed so far (the last one being completed).
    QString Complete(const QStringList& words) {
        const QString script = m_prefix.filePath("share/bash-completion/completions/vortan-cli");
        QStringList quoted;
        for (const QString& w : words)
            quoted << "'" + w + "'";
        const QString probe = QStringLiteral("source '%1' && COMP_WORDS=(%2) && COMP_CWORD=%3 && "
                                             "_vortan_cli; echo \"${COMPREPLY[*]}\"")
                                  .arg(script, quoted.join(' '))
                                  .arg(words.size() - 1);
        const Ran r = RunIn("bash", {"--norc", "-c", probe}, m_env);
        if (r.code != 0) return QString::fromUtf8("(erro) " + r.err);
        return QString::fromUtf8(r.out).trimmed();
    }
};

QTEST_GUILESS_MAIN(TestManCompletion)
#include "tst_mancompletion.moc"
