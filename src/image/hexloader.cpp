#include "image/hexloader.h"

#include "common/toolfiles.h"
#include "common/vortanerror.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace HexLoader {

namespace {

QStringList ReadOrFail(const QString& path) {
    QStringList lines;
    if (!ToolFiles::ReadLines(path, &lines))
        throw VortanError(
            QStringLiteral("Erro lendo o arquivo %1.").arg(QFileInfo(path).fileName()));
    return lines;
}

[[noreturn]] void OutOfImage(const QString& path, int line, const QString& what, int address,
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
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        // Character positions from 1: count at 2-3, address at 4-7, data from 10.
        const int count = HexField(line.mid(1, 2));
        const int address = HexField(line.mid(3, 4));
        if (count == 0) continue;
        for (int i = 0; i < count / 2; ++i) {
            const int low = HexField(line.mid(9 + 4 * i, 2));
            const int high = HexField(line.mid(11 + 4 * i, 2));
            const int word = address / 2 + i;
            if (word >= MemoryImages::kFlashWords)
                OutOfImage(path, n + 1, QStringLiteral("FLASH"), word, MemoryImages::kFlashWords,
                           QStringLiteral("palavras"));
            images.MemFlash[word] = quint16(high * 256 + low);
            images.FimFlash = quint16(word);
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
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(IntelHex(data)) < 0) return false;
    return f.commit();
}

} // namespace HexLoader
