// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <vector>

// The AVR memory images that the builds fill and the board programming sends. Each AVR build
// starts from the start-up state (all zeros, no EEPROM data) before it loads its files, so
// nothing of an earlier build reaches the board: not the words a shorter or higher-placed
// program leaves unnamed, nor the EEPROM data of a BASIC build after a C build.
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
    // The build stored EEPROM data. FimEEPROM alone cannot say it: 0 is also the end marker
    // of an image whose only byte is at address 0.
    bool HasEepromData = false;

    // Back to the start-up state.
    void Clear() {
        std::fill(MemFlash.begin(), MemFlash.end(), quint16(0));
        std::fill(MemEEPROM.begin(), MemEEPROM.end(), quint8(0));
        FimFlash = 0;
        FimEEPROM = 0;
        HasEepromData = false;
    }
};
