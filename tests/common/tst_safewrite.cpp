// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/inifile.h"
#include "common/safewrite.h"
#include "common/sourcefile.h"
#include "image/hexloader.h"
#include "support/smalldisk.h"
#include "support/testfiles.h"
#include "workspace/recovery.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lines of about `bytes` bytes in all, once written with their CR LF.
QStringList LinesOf(int bytes) {
    QStringList lines;
    for (int n = 0; n < bytes / 40; ++n)
        lines << QStringLiteral("PRINT \"linha %1\"").arg(n, 5).leftJustified(38, QLatin1Char(' '));
    return lines;
}

} // namespace

// A file the build writes in a program directory someone else prepared: whatever was planted
// at its name, the write lands in a plain file of that name and nowhere else. And every file
// the program keeps meets a full disk without losing what it held.
class TestSafeWrite : public QObject {
    Q_OBJECT
private slots:
    // Each writer on a disk with no room or little room: it reports the failure, the file it
    // would have replaced keeps every byte, and no temporary file is left taking space. A
    // small new text sits in Qt's buffer until the end, so only the flush can see the full
    // disk; a large one meets it half-way. A save with a backup keeps the earlier backup too,
    // also when the new text fits but the copy of the old one does not.
    void fullDiskKeepsTheOldFile_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("oldBytes");
        QTest::addColumn<int>("newBytes");
        QTest::addColumn<int>("freeBytes");
        for (const char* writer : {"source", "backup", "settings", "recovery", "intel hex"}) {
            QTest::addRow("%s, small, no room", writer) << writer << 4000 << 5000 << 0;
            QTest::addRow("%s, large, some room", writer) << writer << 4000 << 17000 << 12288;
        }
        QTest::newRow("backup, no room for the copy") << "backup" << 17000 << 100 << 8192;
    }
    void fullDiskKeepsTheOldFile() {
        QFETCH(QString, writer);
        QFETCH(int, oldBytes);
        QFETCH(int, newBytes);
        QFETCH(int, freeBytes);
        SMALL_DISK_OR_SKIP(disk);
        const QString target = disk.FilePath(writer == "settings"   ? "VT.INI"
                                             : writer == "recovery" ? "VT.REC"
                                                                    : "p.bas");
        const QByteArray old =
            writer == "settings" ? QByteArray("[Vortan]\r\nTIPO=M8\r\n[Portas]\r\nCOM1=/dev/x\r\n")
                                 : SourceFile::JoinLines(LinesOf(oldBytes));
        QVERIFY(TestFiles::Write(target, old));
        QStringList expected{QFileInfo(target).fileName()};
        if (writer == "backup") {
            QVERIFY(TestFiles::Write(target + ".bak", "earlier\r\n"));
            expected << "p.bas.bak";
        }
        QVERIFY(disk.Fill(freeBytes));

        bool written = true;
        if (writer == "source" || writer == "backup") {
            written = SourceFile::Save(target, LinesOf(newBytes), SourceFile::LineEnd::CrLf,
                                       writer == "backup");
        } else if (writer == "settings") {
            written = IniFile(target).WriteString("Vortan", "RECENTE1",
                                                  QString(newBytes, QLatin1Char('x')));
        } else if (writer == "recovery") {
            written = RecoveryFile(disk.Path()).Write({"p.bas", LinesOf(newBytes)});
        } else {
            written = HexLoader::WriteIntelHex(target, QByteArray(newBytes / 3, '\x55'));
        }
        QVERIFY(!written);
        QCOMPARE(TestFiles::Read(target), old);
        if (writer == "backup")
            QCOMPARE(TestFiles::Read(target + ".bak"), QByteArray("earlier\r\n"));
        QStringList left = QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(".filler");
        expected.sort();
        QCOMPARE(left, expected);
    }

    // A tool's input written in place reports a full disk, however small the text.
    void toolInputReportsAFullDisk_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("append");
        QTest::newRow("small") << 3000 << false;
        QTest::newRow("large") << 20000 << false;
        QTest::newRow("small, appended") << 3000 << true;
    }
    void toolInputReportsAFullDisk() {
        QFETCH(int, bytes);
        QFETCH(bool, append);
        SMALL_DISK_OR_SKIP(disk);
        QVERIFY(disk.Fill(4096));
        QVERIFY(
            !SafeWrite::Write(disk.FilePath("code.vt1"), QByteArray(bytes + 4096, 'x'), append));
        disk.Free();
        QVERIFY(SafeWrite::Write(disk.FilePath("code.vt1"), QByteArray(bytes, 'y'), append));
    }

    void plantedNames_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("append");
        QTest::addColumn<QByteArray>("result");
        for (const bool append : {false, true}) {
            const char* mode = append ? " (append)" : "";
            QTest::addRow("nothing%s", mode) << "none" << append << QByteArray("new");
            QTest::addRow("own file%s", mode)
                << "file" << append << QByteArray(append ? "oldnew" : "new");
            QTest::addRow("link to a file%s", mode) << "symlink" << append << QByteArray("new");
            QTest::addRow("dangling link%s", mode) << "dangling" << append << QByteArray("new");
            QTest::addRow("hard link%s", mode) << "hardlink" << append << QByteArray("new");
            QTest::addRow("pipe%s", mode) << "fifo" << append << QByteArray("new");
        }
    }
    void plantedNames() {
        QFETCH(QString, planted);
        QFETCH(bool, append);
        QFETCH(QByteArray, result);
        QTemporaryDir dir;
        const QString name = dir.filePath("temp.c");
        const QString victim = dir.filePath("victim");
        const QByteArray n = QFile::encodeName(name);
        if (planted == "file") QVERIFY(TestFiles::Write(name, "old"));
        if (planted == "symlink" || planted == "hardlink")
            QVERIFY(TestFiles::Write(victim, "kept"));
        if (planted == "symlink" || planted == "dangling") QVERIFY(QFile::link(victim, name));
        if (planted == "hardlink") QCOMPARE(::link(QFile::encodeName(victim), n), 0);
        if (planted == "fifo") QCOMPARE(::mkfifo(n, 0600), 0);

        QFile f(name);
        QVERIFY(SafeWrite::Open(f, append));
        QCOMPARE(f.write("new"), qint64(3));
        f.close();

        QCOMPARE(TestFiles::Read(name), result);
        QVERIFY(!QFileInfo(name).isSymLink());
        if (planted == "dangling")
            QVERIFY(!QFile::exists(victim));
        else if (planted == "symlink" || planted == "hardlink")
            QCOMPARE(TestFiles::Read(victim), QByteArray("kept"));
    }
};

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "tst_safewrite.moc"
