// SPDX-License-Identifier: GPL-3.0-or-later
// The Intel HEX loader: any temp.hex either loads or ends with a message, and what it stored
// survives being written out as Intel HEX and read back.
#include "fuzzsupport.h"

#include "common/vortanerror.h"
#include "image/hexloader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::App();
    const QString dir = Fuzz::PrivateDir().path();
    const QString hexPath = Fuzz::PrivatePath(QStringLiteral("temp.hex"));
    Fuzz::WriteFile(hexPath, Fuzz::Bytes(data, size));

    MemoryImages images;
    try {
        HexLoader::LeHexa(images, dir);
    } catch (const VortanError&) {
        // A refused line ends the load; what came before it stays stored.
    }
    const QByteArray flash = HexLoader::FlashBytes(images);
    Fuzz::Require(flash.size() == 2 * (int(images.FimFlash) + 1), "flash bytes match FimFlash");

    // Our own writer's output must load back to the same bytes.
    Fuzz::WriteFile(hexPath, HexLoader::IntelHex(flash));
    MemoryImages again;
    try {
        HexLoader::LeHexa(again, dir);
    } catch (const VortanError&) {
        Fuzz::Broken("written Intel HEX refused");
    }
    Fuzz::Require(HexLoader::FlashBytes(again) == flash, "written Intel HEX loads back");
    return 0;
}
