// SPDX-License-Identifier: GPL-3.0-or-later
// The recent-file list in VT.INI: "RECENTE1" is the newest, "RECENTE2" to "RECENTE8" follow.
#include "common/recentlist.h"
#include "common/settings.h"
#include "support/testfiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds one path per letter, in the letters' order, as "/src/<letter>.bas": Files("cab") gives
// c.bas, a.bas, b.bas, so each row's expected order can be read straight from its letters. An
// empty string gives an empty list.
QStringList Files(const char* letters) {
    QStringList out;
    for (const char* c = letters; *c; ++c)
        out << QStringLiteral("/src/%1.bas").arg(QLatin1Char(*c));
    return out;
}

} // namespace

class TestRecentList : public QObject {
    Q_OBJECT
private slots:
    void updates_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("op"); // "+x": x opened; "-x": x removed
        QTest::addColumn<QStringList>("after");
        const QString x = QStringLiteral("/src/x.bas");
        QTest::newRow("first file") << QStringList() << "+x" << QStringList{x};
        QTest::newRow("newest first") << Files("ab") << "+x" << (QStringList{x} + Files("ab"));
        QTest::newRow("opened again moves to the top") << Files("abc") << "+c" << Files("cab");
        QTest::newRow("the newest opened again stays") << Files("abc") << "+a" << Files("abc");
        // With eight entries, a new file pushes out h, the oldest, because Added is given
        // Settings::kRecentFiles as its limit. The next row opens h again instead, so h moves to
        // the top and none of the eight is lost.
        QTest::newRow("the ninth falls off")
            << Files("abcdefgh") << "+x" << (QStringList{x} + Files("abcdefg"));
        QTest::newRow("a full list reordered keeps all eight")
            << Files("abcdefgh") << "+h" << Files("habcdefg");
        QTest::newRow("removed from the middle") << Files("abc") << "-b" << Files("ac");
        QTest::newRow("the newest removed: the next is RECENTE1")
            << Files("abc") << "-a" << Files("bc");
        QTest::newRow("the last one removed") << Files("a") << "-a" << QStringList();
        QTest::newRow("removing a file not listed") << Files("ab") << "-x" << Files("ab");
        // The comparison is case-sensitive: "/src/a.bas" is added ahead of "/src/A.bas" and does
        // not replace it.
        QTest::newRow("paths differing in case are different files")
            << QStringList{"/src/A.bas"} << "+a" << QStringList{"/src/a.bas", "/src/A.bas"};
    }
    void updates() {
        QFETCH(QStringList, before);
        QFETCH(QString, op);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        Settings settings(Settings::PathIn(dir.path()));
        // Each starting list is written to VT.INI and read back before the change, so every row
        // also checks that SetRecentFiles and RecentFiles round-trip the list unchanged.
        QVERIFY(settings.SetRecentFiles(before));
        QCOMPARE(settings.RecentFiles(), before);
        // The text after the sign names the file, so "-b" becomes "/src/b.bas".
        const QString path = QStringLiteral("/src/%1.bas").arg(op.mid(1));
        const QStringList list =
            op.startsWith(QLatin1Char('+'))
                ? RecentList::Added(settings.RecentFiles(), path, Settings::kRecentFiles)
                : RecentList::Removed(settings.RecentFiles(), path);
        QVERIFY(settings.SetRecentFiles(list));
        QCOMPARE(settings.RecentFiles(), after);
        // RecentFile must equal the first entry. For an empty list, value(0) gives a default
        // QString.
        QCOMPARE(settings.RecentFile(), after.value(0));
    }

    // The keys sit in the program's own section; a key emptied stays (an empty "RECENTE1"),
    // keys never used are not written.
    void keysInTheFile() {
        QTemporaryDir dir;
        const QString ini = Settings::PathIn(dir.path());
        QVERIFY(TestFiles::Write(ini, "[Vortan]\r\nLING=C\r\nRECENTE1=/a.c\r\n"));
        Settings settings(ini);
        QVERIFY(settings.SetRecentFiles({"/b.c", "/a.c"}));
        // RECENTE1 is replaced where it stood and RECENTE2 follows it. LING and the CR LF line
        // ends stay as they were.
        QCOMPARE(TestFiles::Read(ini),
                 QByteArray("[Vortan]\r\nLING=C\r\nRECENTE1=/b.c\r\nRECENTE2=/a.c\r\n"));
        QVERIFY(settings.SetRecentFiles({"/a.c"}));
        // After the list shrinks to one entry, RECENTE2 is still written, with an empty value, and
        // is not deleted.
        QCOMPARE(TestFiles::Read(ini),
                 QByteArray("[Vortan]\r\nLING=C\r\nRECENTE1=/a.c\r\nRECENTE2=\r\n"));
        // An entry emptied by hand in the middle is passed over.
        QVERIFY(
            TestFiles::Write(ini, "[Vortan]\r\nRECENTE1=/a.c\r\nRECENTE2=\r\nRECENTE3=/c.c\r\n"));
        // The file is rewritten behind the existing Settings object, and the new content is what
        // comes back, so RecentFiles reads the file on each call. The blank RECENTE2 is skipped
        // and RECENTE3 closes the gap.
        QCOMPARE(settings.RecentFiles(), (QStringList{"/a.c", "/c.c"}));
    }
};

QTEST_GUILESS_MAIN(TestRecentList)
#include "tst_recentlist.moc"
