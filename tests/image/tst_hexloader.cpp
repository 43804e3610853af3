#include "common/vortanerror.h"
#include "image/hexloader.h"
#include "support/avrfixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr quint16 kOld = 0xAAAA; // what an earlier build left in the image

using Words = QMap<int, int>;

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

MemoryImages OldImages() {
    MemoryImages m;
    std::fill(m.MemFlash.begin(), m.MemFlash.end(), kOld);
    std::fill(m.MemEEPROM.begin(), m.MemEEPROM.end(), quint8(0xAA));
    m.FimFlash = 77;
    m.FimEEPROM = 77;
    return m;
}

// Every word of the image equals the expected one, or the earlier build's word.
void CheckFlash(const MemoryImages& m, const Words& expected) {
    for (int i = 0; i < MemoryImages::kFlashWords; ++i)
        if (m.MemFlash[i] != expected.value(i, kOld))
            QFAIL(qPrintable(QStringLiteral("word %1 is %2").arg(i).arg(m.MemFlash[i], 0, 16)));
}
} // namespace

class TestHexLoader : public QObject {
    Q_OBJECT
private slots:
    void leHexa_data();
    void leHexa();
    void leHexaFailures_data();
    void leHexaFailures();
    void leHexaWithoutFile();
    void toolchainFiles_data();
    void toolchainFiles();
    void generic_data();
    void generic();
    void intelHexRecords();
    void exportRoundTrip();
};

void TestHexLoader::leHexa_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Words>("words");
    QTest::addColumn<int>("fim");
    QTest::newRow("four bytes make two words")
        << QByteArray(":0400000001020304F2\r\n") << Words{{0, 0x0201}, {1, 0x0403}} << 1;
    QTest::newRow("end record stores nothing") << QByteArray(":00000001FF\r\n") << Words{} << 0;
    QTest::newRow("byte address 0x0040 is word 0x20")
        << QByteArray(":020040000C94EE\r\n") << Words{{0x20, 0x940C}} << 0x20;
    // Each byte fills its own half of a word; the other half keeps what it held.
    QTest::newRow("odd count: the last byte is the next word's low half")
        << QByteArray(":03000000010203F7\r\n") << Words{{0, 0x0201}, {1, 0xAA03}} << 1;
    QTest::newRow("odd start address: the high half")
        << QByteArray(":01000100FFxx\r\n") << Words{{0, 0xFFAA}} << 0;
    QTest::newRow("a word split over two records")
        << QByteArray(":0300000001020300\r\n:03000300040506xx\r\n")
        << Words{{0, 0x0201}, {1, 0x0403}, {2, 0x0605}} << 2;
    QTest::newRow("segment base 0x0010 (type 02) moves the data to byte 0x100")
        << QByteArray(":020000020010EC\r\n:020000000102xx\r\n") << Words{{0x80, 0x0201}} << 0x80;
    QTest::newRow("linear base 0 (type 04), then data")
        << QByteArray(":020000040000FA\r\n:02000400ABCDxx\r\n") << Words{{2, 0xCDAB}} << 2;
    QTest::newRow("start-address records (03, 05) store nothing")
        << QByteArray(":020000003412xx\r\n:0400000300001800E1\r\n:0400000500001800DF\r\n")
        << Words{{0, 0x1234}} << 0;
    QTest::newRow("the end record ends the file")
        << QByteArray(":020000003412xx\r\n:00000001FF\r\n:02000200FFFFxx\r\n") << Words{{0, 0x1234}}
        << 0;
    QTest::newRow("blank lines are skipped")
        << QByteArray("\r\n:020000003412xx\r\n  \r\n\r\n:00000001FF\r\n\r\n") << Words{{0, 0x1234}}
        << 0;
    QTest::newRow("lower case, LF line ends, no final line end")
        << QByteArray(":02000200abcdxx\n:02000400ef01xx") << Words{{1, 0xcdab}, {2, 0x01ef}} << 2;
    QTest::newRow("last word of the VT M32 flash")
        << QByteArray(":027FFE003412xx\r\n:00000001FF\r\n") << Words{{16383, 0x1234}} << 16383;
}

void TestHexLoader::leHexa() {
    QFETCH(QByteArray, file);
    QFETCH(Words, words);
    QFETCH(int, fim);
    QTemporaryDir dir;
    WriteFile(dir.filePath("temp.hex"), file);
    MemoryImages m = OldImages();
    HexLoader::LeHexa(m, dir.path() + "/");
    CheckFlash(m, words);
    QCOMPARE(int(m.FimFlash), fim);
    QCOMPARE(m.FimEEPROM, quint16(77)); // the C build's loader leaves the EEPROM alone
}

void TestHexLoader::leHexaFailures_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Words>("kept");
    const QByteArray first = ":020000003412xx\r\n";
    QTest::newRow("bad digit") << first + ":02000200G102xx\r\n"
                               << "'$G1' is not a valid integer value" << Words{{0, 0x1234}};
    QTest::newRow("line cut inside the data")
        << first + ":04000200010203\r\n"
        << "'$' is not a valid integer value" << Words{{0, 0x1234}, {1, 0x0201}, {2, 0xAA03}};
    QTest::newRow("address beyond the image")
        << first + ":0480000001020304xx\r\n"
        << QString::fromUtf8("Linha 2 de temp.hex: o endereço 16384 fica fora da memória FLASH "
                             "(16384 palavras). A carga da imagem foi interrompida.")
        << Words{{0, 0x1234}};
    QTest::newRow("EEPROM data behind a linear base")
        << first + ":02000004008179\r\n:010000005AA5\r\n"
        << QString::fromUtf8("Linha 3 de temp.hex: o endereço 4227072 fica fora da memória "
                             "FLASH (16384 palavras). A carga da imagem foi interrompida.")
        << Words{{0, 0x1234}};
    QTest::newRow("unknown record type")
        << first + ":020000060000xx\r\n"
        << QString::fromUtf8("Linha 2 de temp.hex: o tipo de registro 06 não é conhecido. A "
                             "carga da imagem foi interrompida.")
        << Words{{0, 0x1234}};
}

void TestHexLoader::leHexaFailures() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(Words, kept);
    QTemporaryDir dir;
    WriteFile(dir.filePath("temp.hex"), file);
    MemoryImages m = OldImages();
    try {
        HexLoader::LeHexa(m, dir.path());
        QFAIL("the load did not fail");
    } catch (const VortanError& e) {
        QCOMPARE(e.Text(), message);
    }
    CheckFlash(m, kept);
}

void TestHexLoader::leHexaWithoutFile() {
    QTemporaryDir dir;
    MemoryImages m = OldImages();
    HexLoader::LeHexa(m, dir.path());
    QCOMPARE(m.FimFlash, quint16(0));
    CheckFlash(m, {});
}

void TestHexLoader::toolchainFiles_data() {
    QTest::addColumn<AvrFixture>("fixture");
    const QList<AvrFixture> all = AvrFixture::All();
    QVERIFY(!all.isEmpty());
    for (const AvrFixture& f : all)
        QTest::newRow(qPrintable(f.file)) << f;
}

// Files a real AVR tool chain wrote: the flash image from word 0 to FimFlash holds exactly
// the file's byte map, and nothing is stored beyond it; a file with data outside the flash
// is refused at that line.
void TestHexLoader::toolchainFiles() {
    QFETCH(AvrFixture, fixture);
    QTemporaryDir dir;
    QVERIFY(QFile::copy(fixture.Path(), dir.filePath("temp.hex")));
    MemoryImages m;
    QString failure;
    try {
        if (fixture.generic)
            HexLoader::LoadGenericFlash(m, dir.filePath("temp.hex"));
        else
            HexLoader::LeHexa(m, dir.path());
    } catch (const VortanError& e) {
        failure = e.Text();
    }
    if (fixture.refusedLine > 0) {
        const QString prefix =
            QString::fromUtf8("Linha %1 de temp.hex: o endereço ").arg(fixture.refusedLine);
        QVERIFY2(failure.startsWith(prefix) && failure.contains(QString::fromUtf8("memória FLASH")),
                 qPrintable(failure));
        return;
    }
    QCOMPARE(failure, QString());
    QCOMPARE(HexLoader::FlashBytes(m), fixture.flash);
    for (int i = m.FimFlash + 1; i < MemoryImages::kFlashWords; ++i)
        if (m.MemFlash[i] != 0) QFAIL(qPrintable(QStringLiteral("word %1 stored").arg(i)));
}

void TestHexLoader::generic_data() {
    QTest::addColumn<bool>("eeprom");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message"); // empty: the load succeeds
    QTest::addColumn<Words>("stored");
    QTest::addColumn<int>("fim");
    QTest::newRow("flash word 0x1A") << false << QByteArray("000000:C001\r\n00001A:940C\r\n")
                                     << QString() << Words{{0, 0xC001}, {26, 0x940C}} << 26;
    QTest::newRow("flash address beyond the image")
        << false << QByteArray("000000:C001\r\n004000:FFFF\r\n")
        << QString::fromUtf8("Linha 2 de temp.hex: o endereço 16384 fica fora da memória FLASH "
                             "(16384 palavras). A carga da imagem foi interrompida.")
        << Words{{0, 0xC001}} << 0;
    QTest::newRow("flash bad digit") << false << QByteArray("00001G:0000\r\n")
                                     << "'$00001G' is not a valid integer value" << Words{} << 77;
    QTest::newRow("eeprom bytes") << true << QByteArray("0000:12\r\n0401:7f\r\n") << QString()
                                  << Words{{0, 0x12}, {1025, 0x7F}} << 1025;
    QTest::newRow("eeprom: one byte at address 0")
        << true << QByteArray("0000:5A\r\n") << QString() << Words{{0, 0x5A}} << 0;
    QTest::newRow("eeprom address beyond the image")
        << true << QByteArray("0000:12\r\n0402:01\r\n")
        << QString::fromUtf8("Linha 2 de temp.eep: o endereço 1026 fica fora da memória EEPROM "
                             "(1026 bytes). A carga da imagem foi interrompida.")
        << Words{{0, 0x12}} << 0;
}

void TestHexLoader::generic() {
    QFETCH(bool, eeprom);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(Words, stored);
    QFETCH(int, fim);
    QTemporaryDir dir;
    const QString path = dir.filePath(eeprom ? "temp.eep" : "temp.hex");
    WriteFile(path, file);
    MemoryImages m = OldImages();
    QString failure;
    try {
        if (eeprom)
            HexLoader::LoadGenericEeprom(m, path);
        else
            HexLoader::LoadGenericFlash(m, path);
    } catch (const VortanError& e) {
        failure = e.Text();
    }
    QCOMPARE(failure, message);
    QCOMPARE(int(eeprom ? m.FimEEPROM : m.FimFlash), fim);
    if (eeprom) {
        // OldImages() says "no EEPROM data"; every row stores at least one byte.
        QVERIFY(m.HasEepromData);
        for (int i = 0; i < MemoryImages::kEepromBytes; ++i)
            QCOMPARE(int(m.MemEEPROM[i]), stored.value(i, 0xAA));
    } else {
        CheckFlash(m, stored);
    }
}

void TestHexLoader::intelHexRecords() {
    QByteArray data;
    for (int i = 0; i < 18; ++i)
        data.append(char(i));
    QCOMPARE(HexLoader::IntelHex(data), QByteArray(":10000000000102030405060708090A0B0C0D0E0F78\r\n"
                                                   ":020010001011CD\r\n"
                                                   ":00000001FF\r\n"));
}

void TestHexLoader::exportRoundTrip() {
    // What the export writes, read back by the loader, gives the same words.
    MemoryImages built;
    for (int i = 0; i <= 40; ++i)
        built.MemFlash[i] = quint16(0x9000 + i * 0x0101);
    built.FimFlash = 40;
    built.MemFlash[41] = 0xFFFF; // beyond FimFlash: not exported
    QTemporaryDir dir;
    QVERIFY(HexLoader::WriteIntelHex(dir.filePath("temp.hex"), HexLoader::FlashBytes(built)));
    MemoryImages read;
    HexLoader::LeHexa(read, dir.path());
    QCOMPARE(read.FimFlash, quint16(40));
    for (int i = 0; i <= 41; ++i)
        QCOMPARE(read.MemFlash[i], i <= 40 ? built.MemFlash[i] : quint16(0));
}

QTEST_MAIN(TestHexLoader)
#include "tst_hexloader.moc"
