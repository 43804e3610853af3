// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text is single-byte, in the Windows Western code page: 0x00-0x7F and 0xA0-0xFF are the
// Latin-1 characters of the same value, 0x80-0x9F hold the euro sign, the typographic quotes
// and dashes and the other characters Windows users type. The five bytes the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same
// value, so every byte decodes to a character and encodes back to itself: a file loaded and
// saved unchanged keeps every byte.
namespace Cp1252 {

QChar DecodeByte(uchar byte);
// The byte of a character; '?' for a character the code page lacks.
char EncodeChar(QChar c);
// True when the code page has the character.
bool HasChar(QChar c);

QString Decode(QByteArrayView bytes);
// One byte per UTF-16 unit, so offsets in the text and in the bytes agree (a character beyond
// the code page, a surrogate half included, becomes '?').
QByteArray Encode(QStringView text);
// Encode, appended to out without a temporary.
void AppendEncoded(QByteArray& out, QStringView text);
// True when every character of the text is in the code page.
bool CanEncode(QStringView text);

} // namespace Cp1252
