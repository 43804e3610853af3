#pragma once

#include <QtGlobal>
#include <vector>

// The AVR memory images that the builds fill and the board programming sends. Both are all
// zeros when the program starts and are never cleared: a load writes only the words its
// file names, so words beyond a shorter program keep the earlier program (they are not sent,
// since the programming stops at FimFlash).
struct MemoryImages {
    // The VT M32's 32 KiB of flash, boot loader area included: every word address an AVR
    // build can name fits.
    static constexpr int kFlashWords = 16384;
    static constexpr int kEepromBytes = 1026;

    std::vector<quint16> MemFlash = std::vector<quint16>(kFlashWords, 0);
    // Word address of the last flash word stored by the latest load.
    quint16 FimFlash = 0;
    std::vector<quint8> MemEEPROM = std::vector<quint8>(kEepromBytes, 0);
    // Address of the last EEPROM byte stored by the latest AVR BASIC build.
    quint16 FimEEPROM = 0;
};
