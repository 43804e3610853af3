// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "image/hexloader.h"
#include "image/memoryimages.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// The real AVR programs of tests/data/avrprograms (C sources built by avr-gcc; the images are
// committed, its regen script rebuilds them): NAME.hex is the flash, NAME.eep.hex the EEPROM
// when the program has any.
namespace AvrPrograms {

inline QString Path(const QString& file) {
    return QStringLiteral(VORTAN_TEST_DATA "/avrprograms/") + file;
}

// An Intel HEX file as the C build loads it (words, low byte first).
inline MemoryImages LoadHex(const QString& file) {
    QTemporaryDir dir;
    QFile::copy(Path(file), dir.filePath(QStringLiteral("temp.hex")));
    MemoryImages im;
    HexLoader::LeHexa(im, dir.path());
    return im;
}

// The program's flash and EEPROM images, as a build leaves them for the programming.
inline MemoryImages Images(const QString& name) {
    MemoryImages im = LoadHex(name + QStringLiteral(".hex"));
    if (QFile::exists(Path(name + QStringLiteral(".eep.hex")))) {
        const QByteArray bytes = HexLoader::FlashBytes(LoadHex(name + QStringLiteral(".eep.hex")));
        for (int a = 0; a < bytes.size(); ++a)
            im.MemEEPROM[size_t(a)] = quint8(bytes[a]);
        im.FimEEPROM = quint16(bytes.size() - 1);
        im.HasEepromData = true;
    }
    return im;
}

// A C source whose build with the stand-in tools (tests/doubles) is the program's image: the
// stand-in linker writes its "//!hex" lines as temp.hex.
inline QStringList CSource(const QString& name) {
    QFile hex(Path(name + QStringLiteral(".hex")));
    QStringList lines{QStringLiteral("int main(void) { return 0; }")};
    if (!hex.open(QIODevice::ReadOnly)) return lines;
    for (const QByteArray& l : hex.readAll().split('\n'))
        if (!l.trimmed().isEmpty())
            lines << QStringLiteral("//!hex ") + QString::fromLatin1(l.trimmed());
    return lines;
}

} // namespace AvrPrograms
