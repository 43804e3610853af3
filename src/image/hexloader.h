#pragma once

#include "image/memoryimages.h"

#include <QByteArray>
#include <QString>

// Reading the tools' image files into the memory images, and writing the images out as
// Intel HEX files for other programmers.
//
// Every hexadecimal field is converted the way the loader always did: a dollar sign in front
// of the characters taken, and a text that is not a number (a short or blank line included)
// fails with "'$..' is not a valid integer value". A failure ends the load; what was stored
// before it stays stored. No line ever stores outside an image: an address beyond it ends
// the load with a message naming the line.
namespace HexLoader {

// One hexadecimal field; throws VortanError with the conversion message.
int HexField(const QString& digits);

// Reads dirPrograma/temp.hex, an Intel HEX file, into MemFlash and sets FimFlash to the word
// of the last byte stored (0 when the file is missing). Data records (type 00) are placed
// byte by byte, the even byte address being a word's low byte, whatever the record's length
// or start; extended address records (02, 04) set the base of the data records after them;
// start-address records (03, 05) are passed over; the end record (01) ends the load; blank
// lines are skipped. Any other record type ends the load with a message naming the line.
// Only the bytes the file names are written: the builds start from empty images.
void LeHexa(MemoryImages& images, const QString& dirPrograma);

// The assembler's generic format, one word per line: the first six characters are the word
// address, the last four the word's value, high byte first. FimFlash follows each line. The
// file must exist.
void LoadGenericFlash(MemoryImages& images, const QString& path);
// The same for EEPROM lines: a four-character address and a two-character byte. Sets
// HasEepromData once a byte is stored.
void LoadGenericEeprom(MemoryImages& images, const QString& path);

// Words 0 to FimFlash, low byte first.
QByteArray FlashBytes(const MemoryImages& images);
// Bytes 0 to FimEEPROM; empty without EEPROM data.
QByteArray EepromBytes(const MemoryImages& images);

// Intel HEX text of data from address 0: records of 16 data bytes, then the end record;
// lines end with CR LF.
QByteArray IntelHex(const QByteArray& data);
// Writes IntelHex(data) to path, replacing the file only once it is complete.
bool WriteIntelHex(const QString& path, const QByteArray& data);

} // namespace HexLoader
