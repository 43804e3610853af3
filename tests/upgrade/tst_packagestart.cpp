// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/testfiles.h"
#include "upgrade/packagestart.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// m_dir and the fake Wine script, which just exits 0, are made once and shared by every test
// function. Each test writes its own package file into that directory.
class TstPackageStart : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_wine;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_wine = m_dir.filePath(QStringLiteral("fakewine"));
        QVERIFY(TestFiles::WriteScript(m_wine, "exit 0\n"));
    }
    // VORTAN_WINE is set anew by each test, and removing it afterwards keeps one test's value from
    // reaching the next.
    void cleanup() { qunsetenv("VORTAN_WINE"); }

    void command_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("parameters");
        // "{path}" and "{wine}" stand for the package and the stand-in Wine.
        QTest::addColumn<QStringList>("command");
        // The first bytes of the file pick the command. "MZ" goes through Wine. A "#!" script and
        // an ELF program start directly, with their parameters split into words and quotes
        // removed. Anything else is handed to xdg-open, and its parameters are dropped.
        QTest::newRow("windows program through wine")
            << QByteArray("MZ\x90\x00", 4) << "/S /D=x"
            << QStringList{"{wine}", "--quiet", "{path}", "/S", "/D=x"};
        QTest::newRow("script directly")
            << QByteArray("#!/bin/sh\n") << "/S \"C:\\Program Files\\Vortan\""
            << QStringList{"{path}", "/S", "C:\\Program Files\\Vortan"};
        QTest::newRow("linux program directly") << QByteArray("\x7f"
                                                              "ELF\x02\x01")
                                                << "" << QStringList{"{path}"};
        QTest::newRow("any other file through the desktop")
            << QByteArray("PK\x03\x04") << "/S" << QStringList{"xdg-open", "{path}"};
    }
    void command() {
        QFETCH(QByteArray, head);
        QFETCH(QString, parameters);
        QFETCH(QStringList, command);
        // The extra word shows that VORTAN_WINE is split into the program and its arguments, with
        // "--quiet" kept before the package path.
        qputenv("VORTAN_WINE", (m_wine + QStringLiteral(" --quiet")).toLocal8Bit());
        const QString path = m_dir.filePath(QStringLiteral("pacote"));
        QVERIFY(TestFiles::Write(path, head + QByteArray(100, '\0')));
        command.replaceInStrings(QStringLiteral("{path}"), path);
        command.replaceInStrings(QStringLiteral("{wine}"), m_wine);
        QCOMPARE(PackageStart::Command(path, parameters), command);
    }

    void cannotStart_data() {
        QTest::addColumn<QByteArray>("head"); // empty: no file
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("windows program, no wine") << QByteArray("MZ\x90\x00", 4);
    }
    // Either failure, no file or no Wine to run a Windows program, gives an empty command, and
    // Start then returns false without starting anything.
    void cannotStart() {
        QFETCH(QByteArray, head);
        qputenv("VORTAN_WINE", "/nonexistent/wine");
        const QString path = m_dir.filePath(QStringLiteral("ausente.exe"));
        QFile::remove(path);
        // An empty head means the file stays absent, because it was removed just above.
        if (!head.isEmpty()) QVERIFY(TestFiles::Write(path, head));
        QCOMPARE(PackageStart::Command(path, QString()), QStringList());
        QVERIFY(!PackageStart::Start(path, QString()));
    }

    // A downloaded script has no execute permission; it is given one and runs in its own
    // folder with the page's parameters.
    void scriptRunsInItsFolder() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("setup.sh"));
        QVERIFY(TestFiles::Write(path, "#!/bin/sh\npwd > saida.tmp\necho \"$2\" >> saida.tmp\n"
                                       "mv saida.tmp saida.txt\n"));
        // The quoted second parameter reaches the script as one argument "$2" without its quotes.
        // The script renames its output only at the end, so saida.txt appears complete, and QTRY
        // waits for it because the script runs on its own.
        QVERIFY(PackageStart::Start(path, QStringLiteral("/S \"C:/Meus Programas\"")));
        QVERIFY(QFileInfo(path).isExecutable());
        QTRY_COMPARE(TestFiles::Read(dir.filePath(QStringLiteral("saida.txt"))),
                     (QDir(dir.path()).canonicalPath() + "\nC:/Meus Programas\n").toLocal8Bit());
    }
};

QTEST_GUILESS_MAIN(TstPackageStart)
#include "tst_packagestart.moc"
