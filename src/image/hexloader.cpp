// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/hexloader.h"

#include "common/safewrite.h"
#include "common/targetmodel.h"
#include "common/toolfiles.h"
#include "common/vortanerror.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <functional>

namespace HexLoader {

namespace {

QStringList ReadOrFail(const QString& path) {
    QStringList lines;
    if (!ToolFiles::ReadLines(path, &lines))
        throw VortanError(
            QStringLiteral("Erro lendo o arquivo %1.").arg(QFileInfo(path).fileName()));
    return lines;
}

// Every refusal names the file and the line (counted from 1), so the user can find it.
[[noreturn]] void Refuse(const QString& path, int line, const QString& what) {
    throw VortanError(QStringLiteral("Linha %1 de %2: %3 A carga da imagem foi interrompida.")
                          .arg(QString::number(line), QFileInfo(path).fileName(), what));
}

[[noreturn]] void OutOfImage(const QString& path, int line, const QString& what, qint64 address,
                             int size, const QString& unit) {
    Refuse(path, line,
           QStringLiteral("o endereço %1 fica fora da memória %2 (%3 %4).")
               .arg(QString::number(address), what, QString::number(size), unit));
}

// An address as an image file writes it: upper-case hexadecimal, at least `digits` digits.
QString Hex(qint64 value, int digits) {
    return QStringLiteral("0x") +
           QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

[[noreturn]] void BeyondFlash(const QString& path, int line, const QString& address, Board board) {
    Refuse(path, line,
           QStringLiteral("o endereço %1 fica fora da memória FLASH da placa %2 (%3 bytes para "
                          "o programa).")
               .arg(address, QStringLiteral("Vortan ") + TargetModel::TipoValue(board),
                    QString::number(ProgramFlashBytes(board))));
}

[[noreturn]] void StoredTwice(const QString& path, int line, const QString& what, int firstLine) {
    Refuse(path, line,
           QStringLiteral("%1 já recebeu um valor na linha %2.")
               .arg(what, QString::number(firstLine)));
}

int HexDigit(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - '0';
    if (c >= u'a' && c <= u'f') return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - 'A' + 10;
    return -1;
}

// A line without the spaces around it: where it starts and how long it is.
struct Span {
    qsizetype begin = 0;
    qsizetype size = 0;
};

Span Trimmed(const QString& line) {
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line[begin].isSpace())
        ++begin;
    while (end > begin && line[end - 1].isSpace())
        --end;
    return {begin, end - begin};
}

// Refuses the first character of line[from, from + n) that is not a hexadecimal digit,
// naming its column (counted from 1).
void CheckDigits(const QString& path, int lineNo, const QString& line, qsizetype from,
                 qsizetype n) {
    for (qsizetype i = from; i < from + n; ++i) {
        if (HexDigit(line[i]) >= 0) continue;
        const QChar c = line[i];
        const QString shown = c.isPrint() ? QLatin1Char('"') + QString(c) + QLatin1Char('"')
                                          : QStringLiteral("de código %1").arg(Hex(c.unicode(), 2));
        Refuse(path, lineNo,
               QStringLiteral("o caractere %1 na coluna %2 não é um dígito hexadecimal.")
                   .arg(shown, QString::number(i + 1)));
    }
}

// The value of a short field of hexadecimal digits, line[from, from + n).
qint64 Digits(const QString& path, int lineNo, const QString& line, qsizetype from, qsizetype n) {
    CheckDigits(path, lineNo, line, from, n);
    qint64 value = 0;
    for (qsizetype i = from; i < from + n; ++i)
        value = value * 16 + HexDigit(line[i]);
    return value;
}

// One line of the generic format, "address:value" with fixed numbers of digits.
struct GenericLine {
    qint64 address = 0;
    int value = 0;
};

GenericLine ParseGeneric(const QString& path, int lineNo, const QString& line, Span s,
                         int addressDigits, int valueDigits, const QString& form) {
    const QStringView text = QStringView(line).mid(s.begin, s.size);
    if (!text.contains(QLatin1Char(':')))
        Refuse(path, lineNo,
               QStringLiteral("falta o sinal de dois-pontos (:) entre o endereço e o valor."));
    if (text.size() != addressDigits + 1 + valueDigits || text[addressDigits] != u':')
        Refuse(path, lineNo, QStringLiteral("a linha não tem a forma %1.").arg(form));
    GenericLine g;
    g.address = Digits(path, lineNo, line, s.begin, addressDigits);
    g.value = int(Digits(path, lineNo, line, s.begin + addressDigits + 1, valueDigits));
    return g;
}

// The generic format's common part: every line that is not blank is parsed, refused by
// `fits` when its address lies outside the image, refused when its address came before
// (`repeated` names it), and handed to `store` with the highest address so far: lines may
// come in any order, and the image ends at the highest one.
void LoadGeneric(const QString& path, int addressDigits, int valueDigits, const QString& form,
                 const QString& repeated,
                 const std::function<void(int lineNo, const GenericLine&)>& fits,
                 const std::function<void(const GenericLine&, qint64 highest)>& store) {
    const QStringList lines = ReadOrFail(path);
    QHash<qint64, int> storedBy; // address -> the line (from 1) that gave it
    qint64 highest = 0;
    for (int n = 0; n < lines.size(); ++n) {
        const Span s = Trimmed(lines[n]);
        if (s.size == 0) continue;
        const GenericLine g =
            ParseGeneric(path, n + 1, lines[n], s, addressDigits, valueDigits, form);
        fits(n + 1, g);
        if (const int first = storedBy.value(g.address); first != 0)
            StoredTwice(path, n + 1, repeated.arg(Hex(g.address, addressDigits)), first);
        storedBy.insert(g.address, n + 1);
        highest = std::max(highest, g.address);
        store(g, highest);
    }
}

// Intel HEX record types.
constexpr int kData = 0;
constexpr int kEndOfFile = 1;
constexpr int kSegmentAddress = 2; // base = value * 16
constexpr int kStartSegment = 3;
constexpr int kLinearAddress = 4; // base = value * 65536
constexpr int kStartLinear = 5;

// The bytes of one Intel HEX line, checked whole: the colon, the digits, the length the
// count asks for and the checksum. Bytes: count, address (2), type, data, checksum.
QByteArray Record(const QString& path, int lineNo, const QString& line, Span s) {
    if (line[s.begin] != u':')
        Refuse(path, lineNo,
               QStringLiteral("falta o sinal de dois-pontos (:) no início da linha."));
    const qsizetype digits = s.size - 1;
    CheckDigits(path, lineNo, line, s.begin + 1, digits);
    if (digits < 10)
        Refuse(path, lineNo,
               QStringLiteral("a linha tem só %1 dígitos depois dos dois-pontos; um registro tem "
                              "pelo menos 10.")
                   .arg(digits));
    const QByteArray bytes = QByteArray::fromHex(line.mid(s.begin + 1, digits).toLatin1());
    const int count = quint8(bytes[0]);
    if (digits != 2 * (count + 5))
        Refuse(path, lineNo,
               QStringLiteral("a contagem de bytes de dados é %1, o que pede %2 dígitos depois "
                              "dos dois-pontos, mas a linha tem %3.")
                   .arg(QString::number(count), QString::number(2 * (count + 5)),
                        QString::number(digits)));
    int sum = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i)
        sum += quint8(bytes[i]);
    const int expected = (0x100 - (sum & 0xFF)) & 0xFF;
    if (quint8(bytes.back()) != expected)
        Refuse(path, lineNo,
               QStringLiteral("a soma de verificação é %1, mas deveria ser %2.")
                   .arg(Hex(quint8(bytes.back()), 2), Hex(expected, 2)));
    return bytes;
}

} // namespace

int ProgramFlashBytes(Board board) {
    switch (board) {
    case Board::M8:
        return 7935;
    case Board::M16:
        return 16128;
    case Board::M32:
        return 32512;
    default:
        return 0;
    }
}

void LeHexa(MemoryImages& images, const QString& dirPrograma, Board board) {
    images.FimFlash = 0;
    const QString path = ToolFiles::Find(dirPrograma, QStringLiteral("temp.hex"));
    if (path.isEmpty()) return;
    const QStringList lines = ReadOrFail(path);
    const qint64 limit = ProgramFlashBytes(board);
    // The line (from 1) that stored each byte of the flash; 0 where none did yet.
    std::vector<int> storedBy(size_t(limit), 0);
    // Set by the extended address records (types 02 and 04) for the data records after them.
    qint64 base = 0;
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        const Span s = Trimmed(line);
        if (s.size == 0) continue;
        const QByteArray r = Record(path, n + 1, line, s);
        const int count = quint8(r[0]);
        const int address = quint8(r[1]) << 8 | quint8(r[2]);
        const int type = quint8(r[3]);
        switch (type) {
        case kData:
            // Every byte is checked before any is stored, so a refused record stores nothing.
            for (int i = 0; i < count; ++i) {
                const qint64 at = base + address + i;
                if (at >= limit) BeyondFlash(path, n + 1, Hex(at, 4), board);
                if (storedBy[size_t(at)] != 0)
                    StoredTwice(path, n + 1, QStringLiteral("o endereço %1").arg(Hex(at, 4)),
                                storedBy[size_t(at)]);
            }
            // Byte by byte: a record may start at an odd address or hold an odd number of
            // bytes, and the word's other half belongs to the neighbouring record.
            for (int i = 0; i < count; ++i) {
                const qint64 at = base + address + i;
                const int value = quint8(r[4 + i]);
                storedBy[size_t(at)] = n + 1;
                quint16& stored = images.MemFlash[size_t(at / 2)];
                stored = at % 2 == 0 ? quint16((stored & 0xFF00) | value)
                                     : quint16((stored & 0x00FF) | value << 8);
                // Records may come in any order: the image ends at the highest word.
                images.FimFlash = std::max(images.FimFlash, quint16(at / 2));
            }
            break;
        case kEndOfFile:
            return;
        case kSegmentAddress:
        case kLinearAddress: {
            if (count != 2)
                Refuse(path, n + 1,
                       QStringLiteral("o registro de tipo %1 deve ter 2 bytes de dados, não %2.")
                           .arg(Hex(type, 2).mid(2), QString::number(count)));
            const qint64 value = quint8(r[4]) << 8 | quint8(r[5]);
            base = type == kSegmentAddress ? value << 4 : value << 16;
            break;
        }
        case kStartSegment:
        case kStartLinear:
            // The program's entry point: the board always starts a program at word 0, and
            // the record holds nothing for the image.
            break;
        default:
            Refuse(path, n + 1,
                   QStringLiteral("o tipo de registro %1 não é conhecido.")
                       .arg(line.mid(s.begin + 7, 2)));
        }
    }
}

void LoadGenericFlash(MemoryImages& images, const QString& path, Board board) {
    const qint64 limit = ProgramFlashBytes(board);
    LoadGeneric(
        path, 6, 4,
        QStringLiteral("AAAAAA:WWWW (o endereço da palavra e a palavra, em hexadecimal)"),
        QStringLiteral("a palavra %1"),
        [&](int lineNo, const GenericLine& g) {
            // A word's high byte lies beyond a limit that falls inside the word.
            const qint64 firstOut = 2 * g.address >= limit ? 2 * g.address : 2 * g.address + 1;
            if (firstOut >= limit)
                BeyondFlash(
                    path, lineNo,
                    QStringLiteral("%1 (palavra %2)").arg(Hex(firstOut, 4), Hex(g.address, 6)),
                    board);
        },
        [&](const GenericLine& g, qint64 highest) {
            images.MemFlash[size_t(g.address)] = quint16(g.value);
            images.FimFlash = quint16(highest);
        });
}

void LoadGenericEeprom(MemoryImages& images, const QString& path) {
    LoadGeneric(
        path, 4, 2, QStringLiteral("AAAA:BB (o endereço e o byte, em hexadecimal)"),
        QStringLiteral("o endereço %1"),
        [&](int lineNo, const GenericLine& g) {
            if (g.address >= MemoryImages::kEepromBytes)
                OutOfImage(path, lineNo, QStringLiteral("EEPROM"), g.address,
                           MemoryImages::kEepromBytes, QStringLiteral("bytes"));
        },
        [&](const GenericLine& g, qint64 highest) {
            images.MemEEPROM[size_t(g.address)] = quint8(g.value);
            images.FimEEPROM = quint16(highest);
            images.HasEepromData = true;
        });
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

QByteArray RecordLine(int address, int type, const QByteArray& bytes) {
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
    return ':' + raw.toHex().toUpper();
}

QByteArray IntelHex(const QByteArray& data) {
    QByteArray out;
    // The images are at most 32 KiB, so 16-bit record addresses reach every byte.
    for (qsizetype at = 0; at < data.size(); at += 16)
        out += RecordLine(int(at), 0, data.mid(at, 16)) + "\r\n";
    out += RecordLine(0, 1, {}) + "\r\n";
    return out;
}

bool WriteIntelHex(const QString& path, const QByteArray& data) {
    return SafeWrite::Replace(path, IntelHex(data));
}

} // namespace HexLoader
