// SPDX-License-Identifier: GPL-3.0-or-later
// The assembler's generic image format (one word or byte per line): the first input byte picks
// the flash or the EEPROM loader, the rest is the file. A load either fills the image or ends
// with a message; it never stores outside it.
#include "fuzzsupport.h"

#include "common/vortanerror.h"
#include "image/hexloader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Fuzz::App();
    const bool eeprom = data[0] & 1;
    const QString path = Fuzz::PrivatePath(QStringLiteral("code.gen"));
    Fuzz::WriteFile(path, Fuzz::Bytes(data + 1, size - 1));

    MemoryImages images;
    try {
        if (eeprom)
            HexLoader::LoadGenericEeprom(images, path);
        else
            HexLoader::LoadGenericFlash(images, path);
    } catch (const VortanError&) {
    }
    Fuzz::Require(images.FimFlash < MemoryImages::kFlashWords, "FimFlash inside the image");
    Fuzz::Require(images.FimEEPROM < MemoryImages::kEepromBytes, "FimEEPROM inside the image");
    Fuzz::Require(HexLoader::FlashBytes(images).size() == 2 * (images.FimFlash + 1),
                  "flash bytes match FimFlash");
    HexLoader::EepromBytes(images);
    return 0;
}
