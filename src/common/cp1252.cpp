// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/cp1252.h"

namespace Cp1252 {

namespace {

// The characters of 0x80-0x9F; an unassigned byte keeps its own value.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// The byte of a character, or -1 when the code page lacks it.
int ByteOf(char16_t u) {
    // ASCII and 0xA0-0xFF map to themselves, so U+00E9 gives byte 0xE9.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    // This is a linear search over the 32-entry table: U+20AC sits at index 0 and gives 0x80. The
    // five unassigned bytes appear in the table as themselves, so U+0081 gives 0x81.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return 0x80 + i;
    return -1;
}

} // namespace

QChar DecodeByte(uchar byte) {
    // The mask 0xE0 equal to 0x80 selects exactly 0x80-0x9F; every other byte is the Latin-1
    // character of the same value.
    return (byte & 0xE0) == 0x80 ? QChar(kHigh[byte - 0x80]) : QChar(byte);
}

char EncodeChar(QChar c) {
    const int b = ByteOf(c.unicode());
    // '?' stands in for a missing character, so every UTF-16 unit still yields exactly one byte.
    return b < 0 ? '?' : char(b);
}

bool HasChar(QChar c) {
    return ByteOf(c.unicode()) >= 0;
}

QString Decode(QByteArrayView bytes) {
    // The uninitialized buffer is safe to use because the loop writes one character per byte and
    // fills every slot.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char b : bytes)
        *out++ = DecodeByte(uchar(b));
    return text;
}

QByteArray Encode(QStringView text) {
    QByteArray bytes;
    AppendEncoded(bytes, text);
    return bytes;
}

void AppendEncoded(QByteArray& out, QStringView text) {
    const qsizetype at = out.size();
    // The output grows once by one byte per UTF-16 unit, and the bytes are then written in place
    // after the existing content.
    out.resize(at + text.size());
    char* p = out.data() + at;
    for (QChar c : text)
        *p++ = EncodeChar(c);
}

bool CanEncode(QStringView text) {
    for (QChar c : text)
        if (!HasChar(c)) return false;
    return true;
}

} // namespace Cp1252
