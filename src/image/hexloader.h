// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/target.h"
#include "image/memoryimages.h"

#include <QByteArray>
#include <QString>

// Reading the tools' image files into the memory images, and writing the images out as
// Intel HEX files for other programmers.
//
// Every line of an image file is checked whole before anything of it is stored: a damaged
// line (a file corrupted on its way, a tool's output cut short) ends the load with a
// Portuguese message naming the file and the line, so a damaged image never reaches a board.
// Blank lines are skipped. A failure ends the load; what was stored before it stays stored,
// and the build that called the loader is not marked as built. Data beyond the board's
// flash (the chip's flash less the boot loader's share) and a second value for an address
// already stored are refused the same way.
namespace HexLoader {

// The bytes of flash a program may fill on an AVR board: the chip's flash less the boot
// loader's share (7935, 16128 and 32512 bytes); 0 for any other board.
int ProgramFlashBytes(Board board);

// Reads dirPrograma/temp.hex, an Intel HEX file, into MemFlash and sets FimFlash to the
// highest word stored (0 when the file is missing or stores nothing). Records may come in any
// address order. Each line must be a colon followed by hexadecimal digit pairs: the count, the
// address, the type, as many data bytes as the count says, and a checksum that brings the sum
// of the line's bytes to 0. Data records (type 00) are placed byte by byte, the even byte
// address being a word's low byte, whatever the record's length or start; extended address
// records (02, 04) set the base of the data records after them; start-address records (03,
// 05) are passed over; the end record (01) ends the load. Any other record type ends the load
// with a message naming the line. Only the bytes the file names are written: the builds start
// from empty images. The data must fit in the board's program flash.
void LeHexa(MemoryImages& images, const QString& dirPrograma, Board board = Board::M32);

// The assembler's generic format, one word per line: "AAAAAA:WWWW", the word address and the
// word's value, high byte first, in hexadecimal. FimFlash becomes the highest word stored.
// The file must exist.
void LoadGenericFlash(MemoryImages& images, const QString& path, Board board = Board::M32);
// The same for EEPROM lines, "AAAA:BB": an address and a byte. FimEEPROM becomes the highest
// address stored; sets HasEepromData once a byte is stored.
void LoadGenericEeprom(MemoryImages& images, const QString& path);

// Words 0 to FimFlash, low byte first.
QByteArray FlashBytes(const MemoryImages& images);
// Bytes 0 to FimEEPROM; empty without EEPROM data.
QByteArray EepromBytes(const MemoryImages& images);

// One Intel HEX record: the colon, count, address, type, the bytes and the checksum, in
// upper-case hexadecimal, without a line end.
QByteArray RecordLine(int address, int type, const QByteArray& bytes);
// Intel HEX text of data from address 0: records of 16 data bytes, then the end record;
// lines end with CR LF.
QByteArray IntelHex(const QByteArray& data);
// Writes IntelHex(data) to path, replacing the file only once it is complete.
bool WriteIntelHex(const QString& path, const QByteArray& data);

} // namespace HexLoader
