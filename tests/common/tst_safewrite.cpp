#include "common/safewrite.h"
#include "support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// A file the build writes in a program directory someone else prepared: whatever was planted
// at its name, the write lands in a plain file of that name and nowhere else.
class TestSafeWrite : public QObject {
    Q_OBJECT
private slots:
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
