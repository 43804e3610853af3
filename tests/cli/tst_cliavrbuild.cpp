// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "image/hexloader.h"
#include "support/avrfixtures.h"
#include "support/avrtooldir.h"
#include "support/smalldisk.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
// Exit code and the two text streams that Cli::Run wrote into.
struct Result {
    int code;
    QString out;
    QString err;
};

// Runs the CLI inside the test process instead of as a child. Both streams write into QStrings,
// and the flush calls make buffered text reach the strings before they are returned.
Result RunCli(const QStringList& args, const QString& dir) {
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = Cli::Run(args, o, e, dir);
    o.flush();
    e.flush();
    return {code, out, err};
}

// The words an exported Intel HEX file holds, read back by the IDE's own loader.
std::vector<quint16> FlashWords(const QString& hexFile, int count) {
    // The loader is given a folder, not a file, so the HEX file is copied into a fresh folder as
    // temp.hex first.
    QTemporaryDir dir;
    QFile::copy(hexFile, dir.filePath("temp.hex"));
    MemoryImages m;
    HexLoader::LeHexa(m, dir.path());
    // FimFlash is compared as the last word index. If it is not count-1, the empty vector makes
    // the caller's comparison fail and show the mismatch.
    if (m.FimFlash + 1 != count) return {};
    return std::vector<quint16>(m.MemFlash.begin(), m.MemFlash.begin() + count);
}
} // namespace

class TestCliAvrBuild : public QObject {
    Q_OBJECT
private slots:
    // Each test function, and each data row, gets a new source folder, so files from one run never
    // reach the next.
    void init() { m_src.reset(new QTemporaryDir); }
    void builds_data();
    void builds();
    void exportBasic();
    void exportC();
    void exportToolchainFiles_data();
    void exportToolchainFiles();
    void exportToAFullDisk();

private:
    // Writes the text into the current source folder and returns the full path.
    QString Source(const QString& name, const QByteArray& text) {
        QFile f(m_src->filePath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(text);
        return f.fileName();
    }
    std::unique_ptr<QTemporaryDir> m_src;
};

void TestCliAvrBuild::builds_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // a text the error output holds
    QTest::newRow("BASIC success") << QStringList{"--board", "M16", "--lang", "BASIC"}
                                   << QByteArray("X = 1\r\n'uso 9 8 7\r\n") << 0
                                   << QString::fromUtf8(" Bytes usados:9 de 16128 FLASH  §  8 de "
                                                        "1024  §  7 de 512 EEPROM\n")
                                   << "";
    // The translator error in this row is reported on stdout, with exit 1 and the text checked
    // exactly.
    QTest::newRow("translator error")
        << QStringList{"--board", "M8"}
        << QByteArray("A = 1\r\nB = 2\r\nC = 3\r\n'erro 6 falta THEN\r\n") << 1
        << "linha 5\nERRO: falta THEN\nLinha 2\n"
        << "";
    // For an assembler error, stdout stays empty and stderr names OutPut.lst.
    QTest::newRow("assembler error")
        << QStringList{"--board", "M8", "--lang", "basic"} << QByteArray("'asmerro\r\n") << 1 << ""
        << "OutPut.lst";
    QTest::newRow("C compiler error") << QStringList{"--board", "M32", "--lang", "C"}
                                      << QByteArray("int a;\r\n\r\nx = ; //!erro\r\n") << 1
                                      << ">x = ; //!erro\nerro de sintaxe\nLinha 3\n"
                                      << "";
    QTest::newRow("C linker error")
        << QStringList{"--board", "M8", "--lang", "C"} << QByteArray("//!xlink-erro\r\n") << 1
        << "\n\n\nError[46]: simbolo externo indefinido\nTotal: Errors[1] Warnings[0]\n"
        << "";
    // VT M32 allows only C, so --lang BASIC is a usage error (exit 2) whose message mentions C.
    QTest::newRow("VT M32 with BASIC")
        << QStringList{"--board", "M32", "--lang", "BASIC"} << QByteArray("X = 1\r\n") << 2 << ""
        << "linguagem C";
    // --export does not apply to VT1 boards and is refused with exit 2.
    QTest::newRow("export for a VT1 board")
        << QStringList{"--board", "1", "--export", "x"} << QByteArray("X = 1\r\n") << 2 << ""
        << "--export";
}

void TestCliAvrBuild::builds() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, source);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    AvrToolDir tools;
    const QString file = Source("fonte.txt", source);
    const Result r = RunCli(
        QStringList{"--dir", tools.Path(), "build"} + options + QStringList{file}, tools.Path());
    QCOMPARE(r.code, code);
    QCOMPARE(r.out, out);
    QVERIFY2(r.err.contains(err), qPrintable(r.err));
    // A usage error must stop before anything is written to the tool folder.
    if (code == 2) QCOMPARE(tools.Leftovers(), QStringList{});
}

void TestCliAvrBuild::exportBasic() {
    AvrToolDir tools;
    const QString out = m_src->filePath("saida/imagens");
    const QString file =
        Source("p.bas", "'hex 000000:C001\r\n'hex 000001:E0F0\r\n'hex 000011:9508\r\n"
                        "'eep 0000:01\r\n'eep 0002:03\r\n");
    const Result r = RunCli(
        {"--dir", tools.Path(), "build", "--board", "M8", "--export", out, file}, tools.Path());
    QCOMPARE(r.code, 0);
    // Words are set at indexes 0, 1 and 17 (hex 11), so the image holds 18 words and 2 through 16
    // are zero.
    std::vector<quint16> words(18, 0);
    words[0] = 0xC001;
    words[1] = 0xE0F0;
    words[17] = 0x9508;
    QCOMPARE(FlashWords(out + "/flash.hex", 18), words);
    QFile eep(out + "/eeprom.hex");
    QVERIFY(eep.open(QIODevice::ReadOnly));
    // The two EEPROM bytes at 0 and 2 come out as one three-byte record from address 0, with the
    // unset byte between them written as 00, followed by the end record.
    QCOMPARE(eep.readAll(), QByteArray(":03000000010003F9\r\n:00000001FF\r\n"));
}

void TestCliAvrBuild::exportC() {
    AvrToolDir tools;
    const QString out = m_src->filePath("imagens");
    QDir().mkpath(out);
    // An eeprom.hex left from before must be removed, because this C program has no EEPROM data.
    QFile stale(out + "/eeprom.hex"); // from an earlier export of another program
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    const QString file = Source("p.c", "//!hex :0400000001020304F2\r\n//!hex :02000800AABB91\r\n");
    const Result r = RunCli(
        {"--dir", tools.Path(), "build", "--board", "M16", "--lang", "C", "--export", out, file},
        tools.Path());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, " 1234 bytes  usados de 16128 FLASH\n");
    // The bytes 01 02 03 04 at address 0 give the little-endian words 0x0201 and 0x0403. AA BB at
    // byte 8 is word 4, 0xBBAA, and words 2 and 3 are zero.
    QCOMPARE(FlashWords(out + "/flash.hex", 5),
             (std::vector<quint16>{0x0201, 0x0403, 0, 0, 0xBBAA}));
    QVERIFY(!QFile::exists(out + "/eeprom.hex"));
}

void TestCliAvrBuild::exportToolchainFiles_data() {
    QTest::addColumn<AvrFixture>("fixture");
    for (const AvrFixture& f : AvrFixture::All())
        QTest::newRow(qPrintable(f.file)) << f;
}

// Each file a real tool chain wrote, standing as the linker's image of a C build (or the
// assembler's of a BASIC build), exports as exactly its byte map; the one with data outside
// the flash fails the build with its line named.
void TestCliAvrBuild::exportToolchainFiles() {
    QFETCH(AvrFixture, fixture);
    AvrToolDir tools;
    const QString out = m_src->filePath("imagens");
    // A generic fixture goes through a BASIC build ('hex-copia), the others through a C build
    // (//!hex-copia). Both name the fixture's file.
    const QString file = fixture.generic
                             ? Source("p.bas", ("'hex-copia " + fixture.Path() + "\r\n").toUtf8())
                             : Source("p.c", ("//!hex-copia " + fixture.Path() + "\r\n").toUtf8());
    const QString lang = fixture.generic ? "BASIC" : "C";
    const Result r = RunCli(
        {"--dir", tools.Path(), "build", "--board", "M16", "--lang", lang, "--export", out, file},
        tools.Path());
    // A fixture with a refused line must fail with exit 1, name that line of temp.hex, and write
    // no flash.hex.
    if (fixture.refusedLine > 0) {
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Linha %1 de temp.hex").arg(fixture.refusedLine)),
                 qPrintable(r.err));
        QVERIFY(!QFile::exists(out + "/flash.hex"));
        return;
    }
    QCOMPARE(r.code, 0);
    QFile flash(out + "/flash.hex");
    QVERIFY(flash.open(QIODevice::ReadOnly));
    // The exported file must match, byte for byte, the loader's own Intel HEX form of the
    // fixture's flash map.
    QCOMPARE(flash.readAll(), HexLoader::IntelHex(fixture.flash));
    QVERIFY(!QFile::exists(out + "/eeprom.hex"));
}

// An export onto a full disk fails with exit 3 and the message, and the images exported
// before stay as they were (a small file reaches the disk only at its flush).
void TestCliAvrBuild::exportToAFullDisk() {
    SMALL_DISK_OR_SKIP(disk);
    AvrToolDir tools;
    // A flash.hex with this content is written before the disk is filled, so it fits. Afterwards
    // it must still read back unchanged.
    const QByteArray old = ":020000000FC02F\r\n:00000001FF\r\n";
    {
        QFile f(disk.FilePath("flash.hex"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    QVERIFY(disk.Fill(0));
    const QString file = Source("p.bas", "'hex 000000:C001\r\n'hex 000011:9508\r\n");
    const Result r =
        RunCli({"--dir", tools.Path(), "build", "--board", "M8", "--export", disk.Path(), file},
               tools.Path());
    // Exit 3 reports the failed write of flash.hex in the export folder on the full disk.
    QCOMPARE(r.code, 3);
    QVERIFY2(r.err.contains("Erro gravando o arquivo " + disk.FilePath("flash.hex")),
             qPrintable(r.err));
    QFile f(disk.FilePath("flash.hex"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
}

QTEST_MAIN(TestCliAvrBuild)
#include "tst_cliavrbuild.moc"
