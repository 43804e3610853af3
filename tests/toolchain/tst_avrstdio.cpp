// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolchain/avrstdio.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Golden reads a reference file from the test data directory. If the file cannot be opened it
// returns a fixed placeholder text instead of an empty array, so the test compares against that
// text.
QByteArray Golden(const char* name) {
    QFile f(QStringLiteral(VORTAN_TEST_DATA "/avrstdio/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file");
}
} // namespace

class TestAvrStdio : public QObject {
    Q_OBJECT
private slots:
    void header_data();
    void header();
};

void TestAvrStdio::header_data() {
    QTest::addColumn<Board>("board");
    QTest::addColumn<QByteArray>("expected");
    // Each expected output is one board-specific block followed by the shared library text. M16
    // and M32 expect the same block B; only M8 expects block A.
    QTest::newRow("VT M8: block A") << Board::M8 << Golden("block_a.txt") + Golden("library.txt");
    QTest::newRow("VT M16: block B") << Board::M16 << Golden("block_b.txt") + Golden("library.txt");
    QTest::newRow("VT M32: block B") << Board::M32 << Golden("block_b.txt") + Golden("library.txt");
}

void TestAvrStdio::header() {
    QFETCH(Board, board);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QFile old(dir.filePath("temp.c"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(
        QByteArray(5000, 'x')); // an earlier, longer temp.c is replaced, not overwritten in part
    old.close();
    AvrStdio::CriaAVRSTDIO(board, dir.path() + "/");
    QFile f(dir.filePath("temp.c"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // This compares the whole file. Any leftover bytes from the 5000-byte stale temp.c past the
    // new end would make it fail.
    QCOMPARE(f.readAll(), expected);
}

QTEST_MAIN(TestAvrStdio)
#include "tst_avrstdio.moc"
