#include "image/hexloader.h"

#include "common/safewrite.h"
#include "common/toolfiles.h"
#include "common/vortanerror.h"

#include <QDir>
#include <QFileInfo>

namespace HexLoader {

namespace {

QStringList ReadOrFail(const QString& path) {
    QStringList lines;
    if (!ToolFiles::ReadLines(path, &lines))
        throw VortanError(
            QStringLiteral("Erro lendo o arquivo %1.").arg(QFileInfo(path).fileName()));
    return lines;
}

[[noreturn]] void OutOfImage(const QString& path, int line, const QString& what, qint64 address,
                             int size, const QString& unit) {
    throw VortanError(QStringLiteral("Linha %1 de %2: o endereço %3 fica fora da memória %4 "
                                     "(%5 %6). A carga da imagem foi interrompida.")
                          .arg(line)
                          .arg(QFileInfo(path).fileName())
                          .arg(address)
                          .arg(what)
                          .arg(size)
                          .arg(unit));
}

// Intel HEX record types.
constexpr int kData = 0;
constexpr int kEndOfFile = 1;
constexpr int kSegmentAddress = 2; // base = value * 16
constexpr int kStartSegment = 3;
constexpr int kLinearAddress = 4; // base = value * 65536
constexpr int kStartLinear = 5;

// The last n characters (fewer when the line is shorter).
QString Last(const QString& line, int n) {
    return line.right(n);
}

} // namespace

int HexField(const QString& digits) {
    bool ok = !digits.isEmpty();
    int value = 0;
    for (QChar c : digits) {
        const int d = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                      : (c >= u'a' && c <= u'f')       ? c.unicode() - 'a' + 10
                      : (c >= u'A' && c <= u'F')       ? c.unicode() - 'A' + 10
                                                       : -1;
        if (d < 0) {
            ok = false;
            break;
        }
        value = value * 16 + d;
    }
    if (!ok) throw VortanError(QStringLiteral("'$%1' is not a valid integer value").arg(digits));
    return value;
}

void LeHexa(MemoryImages& images, const QString& dirPrograma) {
    images.FimFlash = 0;
    const QString path = ToolFiles::Find(dirPrograma, QStringLiteral("temp.hex"));
    if (path.isEmpty()) return;
    const QStringList lines = ReadOrFail(path);
    // Set by the extended address records (types 02 and 04) for the data records after them.
    qint64 base = 0;
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.trimmed().isEmpty()) continue;
        // Character positions from 1: count at 2-3, address at 4-7, type at 8-9, data from 10.
        const int count = HexField(line.mid(1, 2));
        const int address = HexField(line.mid(3, 4));
        const int type = HexField(line.mid(7, 2));
        switch (type) {
        case kData:
            // Byte by byte: a record may start at an odd address or hold an odd number of
            // bytes, and the word's other half belongs to the neighbouring record.
            for (int i = 0; i < count; ++i) {
                const int value = HexField(line.mid(9 + 2 * i, 2));
                const qint64 byteAddress = base + address + i;
                const qint64 word = byteAddress / 2;
                if (word >= MemoryImages::kFlashWords)
                    OutOfImage(path, n + 1, QStringLiteral("FLASH"), word,
                               MemoryImages::kFlashWords, QStringLiteral("palavras"));
                quint16& stored = images.MemFlash[size_t(word)];
                stored = byteAddress % 2 == 0 ? quint16((stored & 0xFF00) | value)
                                              : quint16((stored & 0x00FF) | value << 8);
                images.FimFlash = quint16(word);
            }
            break;
        case kEndOfFile:
            return;
        case kSegmentAddress:
            base = qint64(HexField(line.mid(9, 4))) << 4;
            break;
        case kLinearAddress:
            base = qint64(HexField(line.mid(9, 4))) << 16;
            break;
        case kStartSegment:
        case kStartLinear:
            // The program's entry point: the board always starts a program at word 0, and
            // the record holds nothing for the image.
            break;
        default:
            throw VortanError(QStringLiteral("Linha %1 de %2: o tipo de registro %3 não é "
                                             "conhecido. A carga da imagem foi interrompida.")
                                  .arg(n + 1)
                                  .arg(QFileInfo(path).fileName())
                                  .arg(line.mid(7, 2)));
        }
    }
}

void LoadGenericFlash(MemoryImages& images, const QString& path) {
    const QStringList lines = ReadOrFail(path);
    for (int n = 0; n < lines.size(); ++n) {
        const int address = HexField(lines[n].left(6));
        if (address >= MemoryImages::kFlashWords)
            OutOfImage(path, n + 1, QStringLiteral("FLASH"), address, MemoryImages::kFlashWords,
                       QStringLiteral("palavras"));
        images.FimFlash = quint16(address);
        images.MemFlash[address] = quint16(HexField(Last(lines[n], 4)));
    }
}

void LoadGenericEeprom(MemoryImages& images, const QString& path) {
    const QStringList lines = ReadOrFail(path);
    for (int n = 0; n < lines.size(); ++n) {
        const int address = HexField(lines[n].left(4));
        if (address >= MemoryImages::kEepromBytes)
            OutOfImage(path, n + 1, QStringLiteral("EEPROM"), address, MemoryImages::kEepromBytes,
                       QStringLiteral("bytes"));
        images.FimEEPROM = quint16(address);
        images.MemEEPROM[address] = quint8(HexField(Last(lines[n], 2)));
        images.HasEepromData = true;
    }
}

QByteArray FlashBytes(const MemoryImages& images) {
    QByteArray out;
    out.reserve(2 * (images.FimFlash + 1));
    for (int i = 0; i <= images.FimFlash; ++i) {
        out.append(char(images.MemFlash[i] & 0xFF));
        out.append(char(images.MemFlash[i] >> 8));
    }
    return out;
}

QByteArray EepromBytes(const MemoryImages& images) {
    QByteArray out;
    if (!images.HasEepromData) return out;
    for (int i = 0; i <= images.FimEEPROM; ++i)
        out.append(char(images.MemEEPROM[i]));
    return out;
}

QByteArray IntelHex(const QByteArray& data) {
    QByteArray out;
    auto record = [&out](int address, int type, const QByteArray& bytes) {
        QByteArray raw;
        raw.append(char(bytes.size()));
        raw.append(char(address >> 8));
        raw.append(char(address & 0xFF));
        raw.append(char(type));
        raw.append(bytes);
        int sum = 0;
        for (char c : raw)
            sum += static_cast<unsigned char>(c);
        raw.append(char((0x100 - (sum & 0xFF)) & 0xFF));
        out += ':' + raw.toHex().toUpper() + "\r\n";
    };
    // The images are at most 32 KiB, so 16-bit record addresses reach every byte.
    for (qsizetype at = 0; at < data.size(); at += 16)
        record(int(at), 0, data.mid(at, 16));
    record(0, 1, {});
    return out;
}

bool WriteIntelHex(const QString& path, const QByteArray& data) {
    return SafeWrite::Replace(path, IntelHex(data));
}

} // namespace HexLoader
