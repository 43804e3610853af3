// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/vortanerror.h"
#include "image/hexloader.h"
#include "support/avrfixtures.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Fill value for flash words the loader has not written: OldImages puts it in every word, and
// CheckFlash expects it wherever the expected map has no entry.
constexpr quint16 kOld = 0xAAAA; // what an earlier build left in the image

using Words = QMap<int, int>;

// Records in the tables carry "xx" in place of their checksum, filled in here, so that a row
// shows what it is about and stays valid.
QByteArray WithChecksums(const QByteArray& file) {
    // Latin-1 keeps one character per byte, so each "xx" can be replaced in place in the text.
    QString text = QString::fromLatin1(file);
    // The capture is the run of hex digits right before "xx". It starts after the colon, so it
    // holds the whole record from the count byte to the last data byte.
    static const QRegularExpression record(QStringLiteral("([0-9A-Fa-f]+)xx"));
    QRegularExpressionMatch m;
    // Each pass replaces the first remaining match and searches again. The replacement holds no
    // "xx", so the loop ends. Text without "xx", such as the word-per-line files, comes back
    // unchanged.
    while ((m = record.match(text)).hasMatch()) {
        int sum = 0;
        for (char b : QByteArray::fromHex(m.captured(1).toLatin1()))
            sum += quint8(b);
        // The Intel HEX checksum is the two's complement of the low byte of the byte sum. For
        // ":020040000C94xx" the bytes 02 00 40 00 0C 94 sum to 0xE2, and 0x100 - 0xE2 gives "1E".
        // The outer mask turns a low byte of 00 into checksum 00 rather than 0x100.
        const QString checksum =
            QStringLiteral("%1").arg((0x100 - (sum & 0xFF)) & 0xFF, 2, 16, QLatin1Char('0'));
        text.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + checksum.toUpper());
    }
    return text.toLatin1();
}

// Rebuilds the whole text of a refusal: the 1-based line number, the file name, the reason and a
// fixed closing sentence. Most tables give only the reason. EEPROM rows pass "temp.eep".
QString Refused(int line, const QString& why, const QString& file = QStringLiteral("temp.hex")) {
    return QString::fromUtf8("Linha %1 de %2: %3 A carga da imagem foi interrompida.")
        .arg(QString::number(line), file, why);
}

// Truncate matters where a test writes one path twice, as generatedFiles does with each file and
// its damaged copy.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Anything the loader leaves alone still holds 0xAAAA, 0xAA or 77, so a test can tell which words,
// bytes and end markers a load changed.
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
    // Walks the whole flash, not just the expected words, so a stray write anywhere fails. QFAIL
    // stops at the first wrong word and prints its value in hex.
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
    void boardFlash_data();
    void boardFlash();
    void generatedFiles();
    void toolchainFiles_data();
    void toolchainFiles();
    void generic_data();
    void generic();
    void intelHexRecords();
    void exportRoundTrip();
};

// Columns: the Intel HEX text with its "xx" checksums still to be filled in, the words expected in
// flash, and the expected FimFlash, which is the index of the highest word written.
void TestHexLoader::leHexa_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Words>("words");
    QTest::addColumn<int>("fim");
    // Bytes fill a word low half first, so 01 then 02 make 0x0201.
    QTest::newRow("four bytes make two words")
        << QByteArray(":0400000001020304F2\r\n") << Words{{0, 0x0201}, {1, 0x0403}} << 1;
    // The end record alone stores no word, yet FimFlash comes out 0, not the 77 that OldImages
    // left.
    QTest::newRow("end record stores nothing") << QByteArray(":00000001FF\r\n") << Words{} << 0;
    // A record's address counts bytes and the word index is half of it. Byte 0x0040 therefore
    // lands in word 0x20, with 0x0C in the low half and 0x94 in the high half.
    QTest::newRow("byte address 0x0040 is word 0x20")
        << QByteArray(":020040000C94xx\r\n") << Words{{0x20, 0x940C}} << 0x20;
    // Each byte fills its own half of a word; the other half keeps what it held.
    QTest::newRow("odd count: the last byte is the next word's low half")
        << QByteArray(":03000000010203F7\r\n") << Words{{0, 0x0201}, {1, 0xAA03}} << 1;
    // Byte 1 is the high half of word 0. The low half keeps 0xAA from the old image.
    QTest::newRow("odd start address: the high half")
        << QByteArray(":01000100FFxx\r\n") << Words{{0, 0xFFAA}} << 0;
    // Byte 2 comes from the first record and byte 3 from the second, and together they make word
    // 1.
    QTest::newRow("a word split over two records")
        << QByteArray(":03000000010203xx\r\n:03000300040506xx\r\n")
        << Words{{0, 0x0201}, {1, 0x0403}, {2, 0x0605}} << 2;
    // The image ends at the highest word, not at the last record's.
    QTest::newRow("records in any order") << QByteArray(":020010000C94xx\r\n:020000003412xx\r\n")
                                          << Words{{8, 0x940C}, {0, 0x1234}} << 8;
    // A type 02 base is the segment times 16. Here 0x0010 * 16 = byte 0x100, so data at offset 0
    // lands in word 0x80.
    QTest::newRow("segment base 0x0010 (type 02) moves the data to byte 0x100")
        << QByteArray(":020000020010EC\r\n:020000000102xx\r\n") << Words{{0x80, 0x0201}} << 0x80;
    // Base 0 plus offset 4 gives byte 4, which is word 2.
    QTest::newRow("linear base 0 (type 04), then data")
        << QByteArray(":020000040000FA\r\n:02000400ABCDxx\r\n") << Words{{2, 0xCDAB}} << 2;
    QTest::newRow("start-address records (03, 05) store nothing")
        << QByteArray(":020000003412xx\r\n:0400000300001800E1\r\n:0400000500001800DF\r\n")
        << Words{{0, 0x1234}} << 0;
    // The record after the end record would write word 1. It is never read, so that word keeps
    // 0xAAAA.
    QTest::newRow("the end record ends the file")
        << QByteArray(":020000003412xx\r\n:00000001FF\r\n:02000200FFFFxx\r\n") << Words{{0, 0x1234}}
        << 0;
    QTest::newRow("blank lines and spaces around a record are skipped")
        << QByteArray("\r\n :020000003412xx\t\r\n  \r\n\r\n:00000001FF\r\n\r\n")
        << Words{{0, 0x1234}} << 0;
    QTest::newRow("lower case, LF line ends, no final line end")
        << QByteArray(":02000200abcdxx\n:02000400ef01xx") << Words{{1, 0xcdab}, {2, 0x01ef}} << 2;
    // Byte 0x7EFE is word 16255, the last whole word inside the VT M32's 32512 program bytes.
    QTest::newRow("last program word of the VT M32")
        << QByteArray(":027EFE003412xx\r\n:00000001FF\r\n") << Words{{16255, 0x1234}} << 16255;
}

// LeHexa is given a directory, not a file. It reads temp.hex there, which is the name its messages
// show.
void TestHexLoader::leHexa() {
    QFETCH(QByteArray, file);
    QFETCH(Words, words);
    QFETCH(int, fim);
    QTemporaryDir dir;
    WriteFile(dir.filePath("temp.hex"), WithChecksums(file));
    MemoryImages m = OldImages();
    HexLoader::LeHexa(m, dir.path() + "/");
    CheckFlash(m, words);
    QCOMPARE(int(m.FimFlash), fim);
    QCOMPARE(m.FimEEPROM, quint16(77)); // the C build's loader leaves the EEPROM alone
}

// Damaged files, each refused at the line named, in Portuguese. What the earlier lines stored
// stays; nothing of the refused line is stored.
void TestHexLoader::leHexaFailures_data() {
    // Columns: the damaged file, the line number and reason expected in the refusal, and the words
    // expected afterwards.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("why");
    QTest::addColumn<Words>("kept");
    // A valid first line storing 0x1234 in word 0, so each row also checks that what earlier lines
    // stored survives.
    const QByteArray first = ":020000003412xx\r\n";
    const Words firstWord{{0, 0x1234}};
    // ":02000200ABCD84" is a valid record: 2 bytes at byte 2, checksum 0x84.
    QTest::newRow("missing colon")
        << first + "02000200ABCD84\r\n"
        << 2 << "falta o sinal de dois-pontos (:) no início da linha." << firstWord;
    // Columns count from 1 with the colon as column 1, so the "G" after ":02000200" is column 10.
    QTest::newRow("a digit that is not hexadecimal")
        << first + ":02000200G5CD84\r\n"
        << 2 << QString::fromUtf8("o caractere \"G\" na coluna 10 não é um dígito hexadecimal.")
        << firstWord;
    // A record needs 10 digits after the colon plus 2 per data byte. Count 3 asks for 10 + 6 = 16,
    // but this line has 14. The length is checked before the checksum.
    QTest::newRow("count one too high: the checksum would be data")
        << first + ":03000200ABCD84\r\n"
        << 2
        << QString::fromUtf8("a contagem de bytes de dados é 3, o que pede 16 dígitos depois dos "
                             "dois-pontos, mas a linha tem 14.")
        << firstWord;
    QTest::newRow("count one too low: a byte would be dropped")
        << first + ":01000200ABCD84\r\n"
        << 2
        << QString::fromUtf8("a contagem de bytes de dados é 1, o que pede 12 dígitos depois dos "
                             "dois-pontos, mas a linha tem 14.")
        << firstWord;
    QTest::newRow("a line cut inside the data")
        << first + ":04000200010203\r\n"
        << 2
        << QString::fromUtf8("a contagem de bytes de dados é 4, o que pede 18 dígitos depois dos "
                             "dois-pontos, mas a linha tem 14.")
        << firstWord;
    // Four digits fall short of the 10 that even an empty record needs: the count, two address
    // bytes, the type and the checksum.
    QTest::newRow("a line too short for a record")
        << first + ":0200\r\n"
        << 2
        << QString::fromUtf8("a linha tem só 4 dígitos depois dos dois-pontos; um registro tem "
                             "pelo menos 10.")
        << firstWord;
    // With CD, the bytes 02 00 02 00 AB CD sum to 0x17C, giving checksum 0x84. With C5 they sum to
    // 0x174, so the loader expects 0x100 - 0x74 = 0x8C.
    QTest::newRow("a flipped data bit with the old checksum")
        << first + ":02000200ABC584\r\n"
        << 2 << QString::fromUtf8("a soma de verificação é 0x84, mas deveria ser 0x8C.")
        << firstWord;
    // The end record is checked like any other record. Its bytes 00 00 00 01 sum to 1, so its
    // checksum must be 0xFF.
    QTest::newRow("a wrong checksum on the end record")
        << first + ":00000001FE\r\n"
        << 2
        << QString::fromUtf8("a soma de verificação é 0xFE, mas "
                             "deveria ser 0xFF.")
        << firstWord;
    // Byte 1 comes twice; byte 2 of the same record is not stored either.
    QTest::newRow("a second value for the same address")
        << first + ":020001005678xx\r\n"
        << 2 << QString::fromUtf8("o endereço 0x0001 já recebeu um valor na linha 1.") << firstWord;
    QTest::newRow("blank lines count as lines")
        << "\r\n" + first + "\r\n:02000200ABC584\r\n"
        << 4 << QString::fromUtf8("a soma de verificação é 0x84, mas deveria ser 0x8C.")
        << firstWord;
    QTest::newRow("LF line ends") << QByteArray(":020000003412xx\n\n\n:02000200ABC584\n") << 4
                                  << QString::fromUtf8(
                                         "a soma de verificação é 0x84, mas deveria ser 0x8C.")
                                  << firstWord;
    // Type 04 with 0x0081 sets the base to 0x810000, far past the flash. With no board argument
    // the limit is the VT M32's, as the message shows. The data record carries its own valid
    // checksum.
    QTest::newRow("EEPROM data behind a linear base")
        << first + ":02000004008179\r\n:010000005AA5\r\n"
        << 3
        << QString::fromUtf8("o endereço 0x810000 fica fora da memória FLASH da placa Vortan M32 "
                             "(32512 bytes para o programa).")
        << firstWord;
    QTest::newRow("an address record without its two bytes")
        << first + ":00000004FC\r\n"
        << 2 << QString::fromUtf8("o registro de tipo 04 deve ter 2 bytes de dados, não 0.")
        << firstWord;
    QTest::newRow("unknown record type")
        << first + ":020000060000xx\r\n"
        << 2 << QString::fromUtf8("o tipo de registro 06 não é conhecido.") << firstWord;
}

// The refusal must come as a VortanError. A load that returns normally reaches QFAIL instead.
void TestHexLoader::leHexaFailures() {
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QString, why);
    QFETCH(Words, kept);
    QTemporaryDir dir;
    WriteFile(dir.filePath("temp.hex"), WithChecksums(file));
    MemoryImages m = OldImages();
    try {
        HexLoader::LeHexa(m, dir.path());
        QFAIL("the load did not fail");
    } catch (const VortanError& e) {
        QCOMPARE(e.Text(), Refused(line, why));
    }
    // The image must still hold the earlier lines' words and nothing from the refused line.
    CheckFlash(m, kept);
}

// With no temp.hex in the directory, the load returns without throwing, sets FimFlash to 0 and
// writes no word.
void TestHexLoader::leHexaWithoutFile() {
    QTemporaryDir dir;
    MemoryImages m = OldImages();
    HexLoader::LeHexa(m, dir.path());
    QCOMPARE(m.FimFlash, quint16(0));
    CheckFlash(m, {});
}

// Each board takes data up to its flash less the boot loader's share, in both formats: the
// last byte of that loads, the next one is refused with its byte address.
void TestHexLoader::boardFlash_data() {
    // Columns: the board, whether the line uses LoadGenericFlash's word-per-line format instead of
    // Intel HEX, the line itself, the expected reason, and the expected FimFlash.
    QTest::addColumn<Board>("board");
    QTest::addColumn<bool>("generic");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("refused"); // empty: the load succeeds, up to this word:
    QTest::addColumn<int>("fim");
    // The byte count in the message is the board's program flash, so the first refused byte
    // address equals that count.
    const auto beyond = [](const char* address, const char* board, int bytes) {
        return QString::fromUtf8("o endereço %1 fica fora da memória FLASH da placa %2 (%3 bytes "
                                 "para o programa).")
            .arg(QString::fromUtf8(address), QString::fromUtf8(board), QString::number(bytes));
    };
    // The VT M8 takes 7935 = 0x1EFF bytes, so 0x1EFE is its last byte. That byte is the low half
    // of word 0xF7F = 3967.
    QTest::newRow("VT M8, byte 0x1EFE")
        << Board::M8 << false << QByteArray(":011EFE0055xx") << QString() << 3967;
    // A refused row ends with FimFlash 0, because only word 0 from the first line was stored.
    QTest::newRow("VT M8, byte 0x1EFF") << Board::M8 << false << QByteArray(":011EFF0055xx")
                                        << beyond("0x1EFF", "Vortan M8", 7935) << 0;
    QTest::newRow("VT M8, data at 0x2000")
        << Board::M8 << false << QByteArray(":042000000C943300xx")
        << beyond("0x2000", "Vortan M8", 7935) << 0;
    // The VT M16 takes 16128 = 0x3F00 bytes. Byte 0x3EFF is the high half of word 0x1F7F = 8063.
    QTest::newRow("VT M16, byte 0x3EFF")
        << Board::M16 << false << QByteArray(":013EFF0055xx") << QString() << 8063;
    // The record's first byte, 0x3EFF, fits, but the refusal names 0x3F00. FimFlash 0 shows the
    // fitting byte was not stored either.
    QTest::newRow("VT M16, a record across 0x3F00")
        << Board::M16 << false << QByteArray(":023EFF005566xx")
        << beyond("0x3F00", "Vortan M16", 16128) << 0;
    // The VT M32 takes 32512 = 0x7F00 bytes, so byte 0x7EFF, in word 0x3F7F = 16255, is its last.
    QTest::newRow("VT M32, byte 0x7EFF")
        << Board::M32 << false << QByteArray(":017EFF0055xx") << QString() << 16255;
    QTest::newRow("VT M32, byte 0x7F00") << Board::M32 << false << QByteArray(":017F000055xx")
                                         << beyond("0x7F00", "Vortan M32", 32512) << 0;
    // A word whose high byte lies beyond the limit is refused at that byte.
    QTest::newRow("generic VT M8, word 0x0F7E")
        << Board::M8 << true << QByteArray("000F7E:1234") << QString() << 3966;
    // Word 0x0F7F covers bytes 0x1EFE and 0x1EFF. The second lies past 7935 bytes, so the message
    // names that byte and adds the word.
    QTest::newRow("generic VT M8, word 0x0F7F")
        << Board::M8 << true << QByteArray("000F7F:1234")
        << beyond("0x1EFF (palavra 0x000F7F)", "Vortan M8", 7935) << 0;
    // Word 0x1000 starts at byte 0x2000, the byte the message names.
    QTest::newRow("generic VT M8, word 0x1000")
        << Board::M8 << true << QByteArray("001000:1234")
        << beyond("0x2000 (palavra 0x001000)", "Vortan M8", 7935) << 0;
    QTest::newRow("generic VT M16, word 0x1F7F")
        << Board::M16 << true << QByteArray("001F7F:1234") << QString() << 8063;
    QTest::newRow("generic VT M16, word 0x1F80")
        << Board::M16 << true << QByteArray("001F80:1234")
        << beyond("0x3F00 (palavra 0x001F80)", "Vortan M16", 16128) << 0;
    QTest::newRow("generic VT M32, word 0x3F7F")
        << Board::M32 << true << QByteArray("003F7F:1234") << QString() << 16255;
    QTest::newRow("generic VT M32, word 0x3F80")
        << Board::M32 << true << QByteArray("003F80:1234")
        << beyond("0x7F00 (palavra 0x003F80)", "Vortan M32", 32512) << 0;
}

void TestHexLoader::boardFlash() {
    QFETCH(Board, board);
    QFETCH(bool, generic);
    QFETCH(QByteArray, line);
    QFETCH(QString, refused);
    QFETCH(int, fim);
    QTemporaryDir dir;
    const QByteArray first = generic ? "000000:C001\r\n" : ":02000000C001xx\r\n";
    WriteFile(dir.filePath("temp.hex"), WithChecksums(first + line + "\r\n"));
    MemoryImages m;
    QString failure;
    try {
        if (generic)
            HexLoader::LoadGenericFlash(m, dir.filePath("temp.hex"), board);
        else
            HexLoader::LeHexa(m, dir.path(), board);
    } catch (const VortanError& e) {
        failure = e.Text();
    }
    // An empty table entry means no refusal is expected.
    QCOMPARE(failure, refused.isEmpty() ? QString() : Refused(2, refused));
    QCOMPARE(int(m.FimFlash), fim);
}

namespace {

// A plain Intel HEX reader: the byte map of a valid file, padded to whole words, gaps as zeros.
QByteArray ReferenceImage(const QByteArray& file) {
    // The map is keyed by absolute byte address. QMap keeps keys sorted, so lastKey gives the
    // highest byte.
    QMap<qint64, char> bytes;
    qint64 base = 0;
    for (const QByteArray& raw : file.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty()) continue;
        // Skips the colon and turns the rest, checksum included, into bytes without checking it,
        // because only valid files come here. r[0] is the count, r[1..2] the big-endian offset and
        // r[3] the type.
        const QByteArray r = QByteArray::fromHex(line.mid(1));
        const int type = quint8(r[3]);
        const qint64 address = quint8(r[1]) * 256 + quint8(r[2]);
        if (type == 1) break;
        // One base serves both kinds: type 02 sets segment * 16 and type 04 sets the value shifted
        // left by 16, each replacing the other. Types 03 and 05 change nothing.
        if (type == 2) base = (quint8(r[4]) * 256 + quint8(r[5])) * 16;
        if (type == 4) base = qint64(quint8(r[4]) * 256 + quint8(r[5])) << 16;
        if (type == 0)
            for (int i = 0; i < quint8(r[0]); ++i)
                bytes[base + address + i] = r[4 + i];
    }
    // Gaps stay zero because the array starts filled with '\0'. An empty map gives an empty image.
    QByteArray image(bytes.isEmpty() ? 0 : bytes.lastKey() + 1, '\0');
    for (auto it = bytes.cbegin(); it != bytes.cend(); ++it)
        image[it.key()] = it.value();
    // An odd length means the last word has only its low byte, so a zero high byte is added.
    if (image.size() % 2 != 0) image.append('\0');
    return image;
}

// A random valid file: byte runs anywhere in the VT M32's program flash, cut into records of
// 1 to 40 bytes, in groups each opened by a type 02 or 04 record (the first group may rely
// on base 0), groups and records shuffled, start-address records and blank lines between.
QByteArray RandomHexFile(QRandomGenerator& rng) {
    const int limit = HexLoader::ProgramFlashBytes(Board::M32);
    QMap<int, char> bytes;
    // One to five runs, since bounded excludes its upper bound. Each run is 1 to 399 bytes from a
    // random start, cut at the limit, and overlapping runs overwrite each other.
    for (int run = rng.bounded(1, 6); run > 0; --run) {
        const int start = rng.bounded(limit);
        const int end = std::min(limit, start + rng.bounded(1, 400));
        for (int a = start; a < end; ++a)
            bytes[a] = char(rng.bounded(256));
    }
    struct Rec {
        int address;
        QByteArray data;
    };
    QList<Rec> records;
    // A record takes consecutive addresses until a gap or its random length of 1 to 40. The first
    // byte always fits, so the iterator advances on every pass.
    for (auto it = bytes.cbegin(); it != bytes.cend();) {
        Rec r{it.key(), {}};
        const int length = rng.bounded(1, 41);
        while (it != bytes.cend() && it.key() == r.address + r.data.size() &&
               r.data.size() < length)
            r.data.append(*it++);
        records << r;
    }
    std::shuffle(records.begin(), records.end(), rng);
    QList<QList<QByteArray>> groups;
    for (qsizetype at = 0; at < records.size();) {
        const qsizetype n = std::min<qsizetype>(records.size() - at, rng.bounded(1, 8));
        const QList<Rec> group = records.mid(at, n);
        at += n;
        int lowest = limit;
        for (const Rec& r : group)
            lowest = std::min(lowest, r.address);
        QList<QByteArray> lines;
        int base = 0;
        // Kind 2, no base record, is allowed only in the first group, where base 0 holds. A later
        // group would inherit the previous group's base, and its offsets would be wrong.
        const int kind = rng.bounded(groups.isEmpty() ? 3 : 2);
        if (kind == 0) {
            // A segment base at or below the group's lowest address, in steps of 16.
            const int segment = rng.bounded(lowest / 16 + 1);
            base = segment * 16;
            // The segment becomes two big-endian bytes: 62 gives the digits "003E" and the bytes
            // 00 3E.
            lines << HexLoader::RecordLine(
                0, 2, QByteArray::fromHex(QByteArray::number(segment, 16).rightJustified(4, '0')));
        } else if (kind == 1) {
            lines << HexLoader::RecordLine(0, 4, QByteArray(2, '\0'));
        }
        for (const Rec& r : group) {
            lines << HexLoader::RecordLine(r.address - base, 0, r.data);
            if (rng.bounded(8) == 0)
                lines << HexLoader::RecordLine(0, 3 + 2 * rng.bounded(2), QByteArray(4, '\0'));
            // An empty entry becomes a blank line once the line end is appended.
            if (rng.bounded(8) == 0) lines << QByteArray();
        }
        groups << lines;
    }
    QByteArray file;
    const bool lower = rng.bounded(2) == 0;
    const QByteArray end = rng.bounded(2) == 0 ? "\r\n" : "\n";
    for (const QList<QByteArray>& g : groups)
        for (const QByteArray& l : g)
            file += (lower ? l.toLower() : l) + end;
    return file + ":00000001FF" + end;
}

} // namespace

// Random valid files give the image a plain reader gives; the same files with one digit
// changed are refused at that line. The seed is fixed, so a failure repeats.
void TestHexLoader::generatedFiles() {
    QRandomGenerator rng(26);
    QTemporaryDir dir;
    const QString path = dir.filePath("temp.hex");
    for (int n = 0; n < 200; ++n) {
        const QByteArray file = RandomHexFile(rng);
        WriteFile(path, file);
        MemoryImages m;
        try {
            HexLoader::LeHexa(m, dir.path());
        } catch (const VortanError& e) {
            QFAIL(qPrintable(e.Text() + "\n" + QString::fromLatin1(file)));
        }
        // The loaded image, as FlashBytes gives it, must match the plain reader's byte map,
        // including zeros in the gaps.
        QVERIFY2(HexLoader::FlashBytes(m) == ReferenceImage(file), file.constData());

        // Splitting on LF leaves any CR on its line, plus an empty piece after the final LF.
        // Joining with LF rebuilds the file exactly, except for the changed digit. Piece i is line
        // i + 1.
        QList<QByteArray> lines = file.split('\n');
        int damaged;
        do
            damaged = rng.bounded(int(lines.size()));
        while (lines[damaged].trimmed().isEmpty());
        QByteArray& line = lines[damaged];
        // Column 0 is the colon, and the trimmed size leaves out a trailing CR, so the column
        // always falls on a hex digit.
        const int column = rng.bounded(1, int(line.trimmed().size()));
        const int digit =
            QByteArray("0123456789ABCDEF").indexOf(QChar(line[column]).toUpper().toLatin1());
        // Adding 1 to 15 modulo 16 always gives a different digit. That moves one byte by 1 to
        // 240, never a multiple of 256, so the line fails its checksum unless it is refused
        // earlier, for example for its length.
        line[column] = "0123456789ABCDEF"[(digit + rng.bounded(1, 16)) % 16];
        WriteFile(path, lines.join('\n'));
        MemoryImages again;
        try {
            HexLoader::LeHexa(again, dir.path());
            QFAIL(qPrintable("a damaged line loaded: " + line));
        } catch (const VortanError& e) {
            // The refusal must name the damaged line, whatever reason it gives.
            QVERIFY2(e.Text().startsWith(QStringLiteral("Linha %1 de temp.hex: ").arg(damaged + 1)),
                     qPrintable(e.Text()));
        }
    }
}

// Adds one row per fixture, named after its file. An empty list fails here instead of running no
// rows.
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
    // The loaders read temp.hex, so each fixture is copied under that name.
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
    // A fixture with a refusedLine must be refused as out of flash at that line. Only the start of
    // the text and the memory name are compared.
    if (fixture.refusedLine > 0) {
        const QString prefix =
            QString::fromUtf8("Linha %1 de temp.hex: o endereço ").arg(fixture.refusedLine);
        QVERIFY2(failure.startsWith(prefix) && failure.contains(QString::fromUtf8("memória FLASH")),
                 qPrintable(failure));
        return;
    }
    QCOMPARE(failure, QString());
    QCOMPARE(HexLoader::FlashBytes(m), fixture.flash);
    // Starts just past FimFlash. A default image is expected to hold zero wherever nothing was
    // loaded.
    for (int i = m.FimFlash + 1; i < MemoryImages::kFlashWords; ++i)
        if (m.MemFlash[i] != 0) QFAIL(qPrintable(QStringLiteral("word %1 stored").arg(i)));
}

// Unlike the other tables, the message column holds the full Refused text, file name included.
void TestHexLoader::generic_data() {
    QTest::addColumn<bool>("eeprom");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message"); // empty: the load succeeds
    QTest::addColumn<Words>("stored");
    QTest::addColumn<int>("fim");
    const QString eep = QStringLiteral("temp.eep");
    // Each flash line is a six-digit word address, a colon and a four-digit word. FimFlash becomes
    // the highest word stored, here 0x1A = 26.
    QTest::newRow("flash word 0x1A") << false << QByteArray("000000:C001\r\n00001A:940C\r\n")
                                     << QString() << Words{{0, 0xC001}, {26, 0x940C}} << 26;
    QTest::newRow("flash lines in any order")
        << false << QByteArray("00001A:940C\r\n\r\n000000:C001\r\n") << QString()
        << Words{{0, 0xC001}, {26, 0x940C}} << 26;
    // Word 0x4000 starts at byte 0x8000, past the VT M32's 32512 bytes.
    QTest::newRow("flash address beyond the image")
        << false << QByteArray("000000:C001\r\n004000:FFFF\r\n")
        << Refused(2, QString::fromUtf8("o endereço 0x8000 (palavra 0x004000) fica fora da "
                                        "memória FLASH da placa Vortan M32 (32512 bytes para o "
                                        "programa)."))
        << Words{{0, 0xC001}} << 0;
    QTest::newRow("flash bad digit")
        << false << QByteArray("\r\n00001G:0000\r\n")
        << Refused(2, QString::fromUtf8("o caractere \"G\" na coluna 6 não é um dígito "
                                        "hexadecimal."))
        << Words{} << 77;
    QTest::newRow("flash line without its colon")
        << false << QByteArray("000000:C001\r\n000001C002\r\n")
        << Refused(2, QString::fromUtf8("falta o sinal de dois-pontos (:) entre o endereço e o "
                                        "valor."))
        << Words{{0, 0xC001}} << 0;
    QTest::newRow("flash word of five digits")
        << false << QByteArray("000000:C0012\r\n")
        << Refused(1, QString::fromUtf8("a linha não tem a forma AAAAAA:WWWW (o endereço da "
                                        "palavra e a palavra, em hexadecimal)."))
        << Words{} << 77;
    QTest::newRow("flash word given twice")
        << false << QByteArray("000001:1111\r\n000001:2222\r\n")
        << Refused(2, QString::fromUtf8("a palavra 0x000001 já recebeu um valor na linha 1."))
        << Words{{1, 0x1111}} << 1;
    // EEPROM lines are a four-digit byte address, a colon and two digits, and lower case is
    // accepted. 0x0401 is byte 1025, which becomes FimEEPROM.
    QTest::newRow("eeprom bytes") << true << QByteArray("0000:12\r\n0401:7f\r\n") << QString()
                                  << Words{{0, 0x12}, {1025, 0x7F}} << 1025;
    QTest::newRow("eeprom lines in any order")
        << true << QByteArray("0401:7f\r\n0000:12\r\n") << QString()
        << Words{{0, 0x12}, {1025, 0x7F}} << 1025;
    QTest::newRow("eeprom: one byte at address 0")
        << true << QByteArray("0000:5A\r\n") << QString() << Words{{0, 0x5A}} << 0;
    // The EEPROM holds 1026 bytes, 0 to 1025, so 0x0402 = 1026 is the first refused. This message
    // gives the address in decimal.
    QTest::newRow("eeprom address beyond the image")
        << true << QByteArray("0000:12\r\n0402:01\r\n")
        << Refused(2,
                   QString::fromUtf8("o endereço 1026 fica fora da memória EEPROM (1026 bytes)."),
                   eep)
        << Words{{0, 0x12}} << 0;
    QTest::newRow("eeprom byte given twice")
        << true << QByteArray("0003:01\r\n0003:02\r\n")
        << Refused(2, QString::fromUtf8("o endereço 0x0003 já recebeu um valor na linha 1."), eep)
        << Words{{3, 0x01}} << 3;
    // The colon is column 5, so the second digit of the value is column 7.
    QTest::newRow("eeprom bad digit")
        << true << QByteArray("0000:1G\r\n")
        << Refused(1,
                   QString::fromUtf8("o caractere \"G\" na coluna 7 não é um dígito "
                                     "hexadecimal."),
                   eep)
        << Words{} << 77;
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
    // The old image makes untouched flash words and EEPROM bytes visible.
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
        // OldImages() says "no EEPROM data".
        QCOMPARE(m.HasEepromData, !stored.isEmpty());
        // Every EEPROM byte is compared: stored ones against the table, the rest against 0xAA from
        // the old image.
        for (int i = 0; i < MemoryImages::kEepromBytes; ++i)
            QCOMPARE(int(m.MemEEPROM[i]), stored.value(i, 0xAA));
    } else {
        CheckFlash(m, stored);
    }
}

// Bytes 0 to 17 come out as a 16-byte record at offset 0, a 2-byte record at 0x10 and the end
// record, each line ending in CR LF.
void TestHexLoader::intelHexRecords() {
    QByteArray data;
    for (int i = 0; i < 18; ++i)
        data.append(char(i));
    // For the second record, 02 + 00 + 10 + 00 + 10 + 11 = 0x33, and 0x100 - 0x33 = 0xCD.
    QCOMPARE(HexLoader::IntelHex(data), QByteArray(":10000000000102030405060708090A0B0C0D0E0F78\r\n"
                                                   ":020010001011CD\r\n"
                                                   ":00000001FF\r\n"));
}

void TestHexLoader::exportRoundTrip() {
    // What the export writes, read back by the loader, gives the same words.
    MemoryImages built;
    // Each word gets its own value: word 1 is 0x9101, and word 40 is 0x9000 + 40 * 0x0101 =
    // 0xB828.
    for (int i = 0; i <= 40; ++i)
        built.MemFlash[i] = quint16(0x9000 + i * 0x0101);
    built.FimFlash = 40;
    built.MemFlash[41] = 0xFFFF; // beyond FimFlash: not exported
    QTemporaryDir dir;
    // WriteIntelHex returns whether the file was written. The loader then reads it from the same
    // directory.
    QVERIFY(HexLoader::WriteIntelHex(dir.filePath("temp.hex"), HexLoader::FlashBytes(built)));
    MemoryImages read;
    HexLoader::LeHexa(read, dir.path());
    QCOMPARE(read.FimFlash, quint16(40));
    // Word 41 must read 0 from the fresh image, since the 0xFFFF beyond FimFlash was not written.
    for (int i = 0; i <= 41; ++i)
        QCOMPARE(read.MemFlash[i], i <= 40 ? built.MemFlash[i] : quint16(0));
}

// QTEST_MAIN provides main. The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestHexLoader)
#include "tst_hexloader.moc"
