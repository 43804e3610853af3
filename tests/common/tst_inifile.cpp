// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/inifile.h"
#include "common/settings.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <thread>

// Exercises IniFile, and through Settings its recent-file list, against real files in temporary
// directories, comparing the exact bytes left on disk after each write. Most tests seed the file
// with WriteAll, build an IniFile on its path, then check what ReadString returns and what
// WriteString leaves behind. Reads go back to the file each time, so a test may rewrite or delete
// it between calls and expect the next read to follow. The two concurrency tests run two threads,
// each with its own object on the same path, and expect no key lost and no lock file left.
class TestIniFile : public QObject {
    Q_OBJECT

    static QByteArray ReadAll(const QString& path) { return TestFiles::Read(path); }
    // On failure QVERIFY marks the test failed and returns from this helper only, so the calling
    // test goes on to its own checks.
    static void WriteAll(const QString& path, const QByteArray& bytes) {
        QVERIFY(TestFiles::Write(path, bytes));
    }

private slots:
    // A missing file reads as the default, and the first write creates it with the section header
    // and CR LF line ends, keys in the order written and with the case the caller gave.
    void missingFileGivesDefaultsAndFirstWriteCreatesSection() {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("VT.INI"));
        QCOMPARE(ini.ReadString("Vortan", "dir", "c:\\"), QString("c:\\"));
        QVERIFY(ini.WriteString("Vortan", "LING", "BASIC"));
        QVERIFY(ini.WriteString("Vortan", "TIPO", "1"));
        QCOMPARE(ReadAll(ini.Path()), QByteArray("[Vortan]\r\nLING=BASIC\r\nTIPO=1\r\n"));
    }

    // Only a plain file of a settings file's size is read: a pipe named VT.INI gives the
    // defaults at once (its open used to wait for a writer for ever), and so does a file of
    // more than a megabyte (it cost seconds on every read).
    void notTheProgramsSettings_data() {
        // Each row makes the path something other than a plain file of settings size, so every
        // read must return the default at once.
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe") << "fifo";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("past a megabyte") << "large";
    }
    void notTheProgramsSettings() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("VT.INI");
        // A FIFO with no writer; opening it for reading would block, so the read must turn it away
        // before opening.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir("VT.INI"));
        else
            WriteAll(path, "[Vortan]\r\nCOM=COM2\r\n;" + QByteArray(1024 * 1024, 'x') + "\r\n");
        // The large row holds COM=COM2 ahead of a comment line of 1 MiB, so COM1 here shows the
        // file was refused rather than missing its key.
        IniFile ini(path);
        QCOMPARE(ini.ReadString("Vortan", "COM", "COM1"), QString("COM1"));
    }

    void reads_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Each row reads with the default "def"; the [Outra] section also has a dir key, which
        // must not be the one found.
        const QByteArray win =
            "[Outra]\r\ndir=x\r\n[Vortan]\r\ndir=c:\\Fontes\\\r\nTIPO = M16 \r\n";
        QTest::newRow("windows path kept") << win << "Vortan"
                                           << "dir"
                                           << "c:\\Fontes\\";
        QTest::newRow("names ignore case") << win << "VORTAN"
                                           << "Dir"
                                           << "c:\\Fontes\\";
        QTest::newRow("blanks around value") << win << "Vortan"
                                             << "tipo"
                                             << "M16";
        // COM is in no section of this file, so the default comes back.
        QTest::newRow("other section not read") << win << "Vortan"
                                                << "COM"
                                                << "def";
        QTest::newRow("lf line ends") << QByteArray("[vortan]\nCOM=COM2\n") << "Vortan"
                                      << "COM"
                                      << "COM2";
        // E3 followed by "o" and a lone 80 are not valid UTF-8, so the whole value decodes as code
        // page: E3 to ã and 80 to €.
        QTest::newRow("code page value")
            << QByteArray("[Vortan]\r\ndir=/home/jo\xe3o/\x80\r\n") << "Vortan"
            << "dir" << QString::fromUtf8("/home/joão/€");
        QTest::newRow("utf-8 value")
            << QByteArray("[Vortan]\r\nRECENTE1=/home/\xce\xa9mega/x.bas\r\n") << "Vortan"
            << "RECENTE1" << QString::fromUtf8("/home/Ωmega/x.bas");
        // C3 starts a two-byte UTF-8 sequence but the line ends after it, so it falls back to code
        // page and reads as Ã.
        QTest::newRow("cut utf-8 sequence is code page")
            << QByteArray("[Vortan]\r\ndir=x\xc3\r\n") << "Vortan"
            << "dir" << QString::fromUtf8("xÃ");
        // E9 leads a three-byte sequence yet only A9 follows, so both bytes decode as code page,
        // E9 to é and A9 to ©.
        QTest::newRow("invalid utf-8 is code page")
            << QByteArray("[Vortan]\r\ndir=\xe9\xa9\r\n") << "Vortan"
            << "dir" << QString::fromUtf8("é©");
    }
    void reads() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        WriteAll(dir.filePath("VT.INI"), file);
        QCOMPARE(IniFile(dir.filePath("VT.INI")).ReadString(section, key, "def"), expected);
    }

    // Existing keys are matched without regard to case and rewritten in the caller's case (lING
    // becomes LING) while the [VORTAN] header keeps its own; a new key goes after the section's
    // last key, before its blank line, and the comment and other sections stay byte for byte.
    void writeKeepsTheRestOfTheFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("VT.INI");
        WriteAll(path, "; "
                       "comentario\r\n[Portas]\r\nCOM1=/dev/"
                       "ttyUSB0\r\n\r\n[VORTAN]\r\ndir=c:\\\r\nlING=C\r\n\r\n[Fim]\r\nx=1\r\n");
        IniFile ini(path);
        QVERIFY(ini.WriteString("Vortan", "LING", "BASIC"));
        QVERIFY(ini.WriteString("Vortan", "COM", "COM2"));
        QCOMPARE(ReadAll(path),
                 QByteArray("; comentario\r\n[Portas]\r\nCOM1=/dev/ttyUSB0\r\n\r\n[VORTAN]\r\n"
                            "dir=c:\\\r\nLING=BASIC\r\nCOM=COM2\r\n\r\n[Fim]\r\nx=1\r\n"));
    }

    // Every value reads back as written: code page bytes where the code page has the text
    // and they cannot be taken for UTF-8, UTF-8 otherwise.
    void valuesRoundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");
        // Plain ASCII is stored unchanged.
        QTest::newRow("ascii") << "c:\\" << QByteArray("dir=c:\\");
        QTest::newRow("code page") << QString::fromUtf8("/home/joão/“5€”/")
                                   << QByteArray("dir=/home/jo\xe3o/\x93"
                                                 "5\x80\x94/");
        // Ω has no code page byte, so the value is stored as UTF-8.
        QTest::newRow("beyond the code page")
            << QString::fromUtf8("/home/Ωmega/x.bas") << QByteArray("dir=/home/\xce\xa9mega/x.bas");
        // In the code page Ã© would be C3 A9, which a reader would take for UTF-8 é, so the writer
        // stores UTF-8 instead: C3 83 for Ã and C2 A9 for ©.
        QTest::newRow("code page bytes that read as utf-8")
            << QString::fromUtf8("Ã©") << QByteArray("dir=\xc3\x83\xc2\xa9");
    }
    void valuesRoundTrip() {
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        QTemporaryDir dir;
        IniFile ini(dir.filePath("VT.INI"));
        // Each write starts from an empty directory, so the file holds just the header and this
        // one line.
        QVERIFY(ini.WriteString("Vortan", "dir", value));
        QCOMPARE(ReadAll(ini.Path()), "[Vortan]\r\n" + line + "\r\n");
        QCOMPARE(ini.ReadString("Vortan", "dir", "def"), value);
    }

    // Three reads on one object see three states: the value written, an outside rewrite to LT,
    // then the default once the file is gone.
    void everyReadSeesTheFileAsItIsNow() {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("VT.INI"));
        QVERIFY(ini.WriteString("Vortan", "TIPO", "M8"));
        QCOMPARE(ini.ReadString("Vortan", "TIPO", "1"), QString("M8"));
        WriteAll(ini.Path(), "[Vortan]\r\nTIPO=LT\r\n");
        QCOMPARE(ini.ReadString("Vortan", "TIPO", "1"), QString("LT"));
        QFile::remove(ini.Path());
        QCOMPARE(ini.ReadString("Vortan", "TIPO", "1"), QString("1"));
    }

    // The parent directory does not exist, so the file cannot be created and WriteString returns
    // false.
    void unwritableFileReportsFailure() {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("missing-dir/VT.INI"));
        QVERIFY(!ini.WriteString("Vortan", "TIPO", "1"));
    }

    // A line break in a name would end its line and start a section of the attacker's own:
    // the write is refused and the file stays as it was.
    void lineBreaksAreRefused_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("LF in value") << "Vortan"
                                     << "RECENTE1"
                                     << "/t/evil\n[Portas]\nCOM1=/dev/ttyS0/p.bas";
        QTest::newRow("CR in value") << "Vortan"
                                     << "dir"
                                     << "/t/evil\r[Portas]\rCOM1=/x/";
        QTest::newRow("LF in key") << "Vortan"
                                   << "a\nb"
                                   << "1";
        QTest::newRow("CR LF in section") << "Vortan]\r\n[Portas"
                                          << "COM1"
                                          << "/dev/x";
    }
    // The refused write must leave the seeded bytes untouched and create no [Portas] section that
    // a later read could find.
    void lineBreaksAreRefused() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QTemporaryDir dir;
        IniFile ini(dir.filePath("VT.INI"));
        const QByteArray before = "[Vortan]\r\nTIPO=M8\r\n";
        WriteAll(ini.Path(), before);
        QVERIFY(!ini.WriteString(section, key, value));
        QCOMPARE(ReadAll(ini.Path()), before);
        QCOMPARE(ini.ReadString("Portas", "COM1", "none"), QString("none"));
    }

    // Two programs writing at once (here two threads, each with its own IniFile) keep every
    // key both wrote: each rewrite reads the file under the lock the other one waits for.
    void concurrentWritersKeepEachOthersKeys() {
        QTemporaryDir dir;
        const QString path = dir.filePath("VT.INI");
        // Two writers of 30 keys each, so 60 keys must be present at the end.
        constexpr int kKeys = 30;
        auto writer = [&](const QString& prefix) {
            IniFile ini(path);
            for (int n = 0; n < kKeys; ++n)
                ini.WriteString("Vortan", prefix + QString::number(n), QString::number(n));
        };
        std::thread a(writer, QStringLiteral("A"));
        std::thread b(writer, QStringLiteral("B"));
        a.join();
        b.join();
        IniFile ini(path);
        QStringList lost;
        // Any key still reading as the default is collected so the failure message names it.
        for (const char* prefix : {"A", "B"})
            for (int n = 0; n < kKeys; ++n)
                if (ini.ReadString("Vortan", prefix + QString::number(n), "lost") == "lost")
                    lost << prefix + QString::number(n);
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(' ')));
        // The lock taken around each rewrite must be gone once both writers have finished.
        QVERIFY(!QFile::exists(path + ".lock"));
    }

    // Two windows opening a file at the same moment both end up in the recent-file list.
    void concurrentRecentFilesKeepBoth() {
        QTemporaryDir dir;
        const QString path = dir.filePath("VT.INI");
        auto opener = [&](const QString& name) {
            Settings settings(path);
            // Each opener adds three distinct paths, so the list must hold all six.
            for (int n = 0; n < 3; ++n)
                settings.AddRecentFile(QStringLiteral("/src/%1%2.bas").arg(name).arg(n));
        };
        std::thread a(opener, QStringLiteral("a"));
        std::thread b(opener, QStringLiteral("b"));
        a.join();
        b.join();
        QStringList recent = Settings(path).RecentFiles();
        // The two threads interleave in no fixed order, so the list is sorted before comparing.
        recent.sort();
        QCOMPARE(recent, QStringList({"/src/a0.bas", "/src/a1.bas", "/src/a2.bas", "/src/b0.bas",
                                      "/src/b1.bas", "/src/b2.bas"}));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
