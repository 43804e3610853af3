// SPDX-License-Identifier: GPL-3.0-or-later
// The AVR board's programming as the boot loader's bytes drive it: the identification, and
// the carriage return that acknowledges every command, among any chatter. The input is what
// the boot loader sends (the first input byte picks the image: flash only, or flash and
// EEPROM); the run ends when it is read. Whatever it sends, the run ends with the port
// closed, and never reports more words than the image holds.
#include "boardinput.h"

#include "board/avrprogram.h"
#include "common/vortanerror.h"
#include "image/memoryimages.h"

namespace {

// Every command waits for one acknowledgement; inputs past a few hundred bytes only repeat
// what shorter ones reach.
constexpr size_t kMaxInput = 2048;

MemoryImages Images(bool eeprom) {
    MemoryImages images;
    images.Clear();
    for (int w = 0; w < 70; ++w)
        images.MemFlash[size_t(w)] = quint16(w * 0x0101 + 0x1234);
    images.FimFlash = 69;
    if (eeprom) {
        for (int a = 0; a < 5; ++a)
            images.MemEEPROM[size_t(a)] = quint8(a + 1);
        images.FimEEPROM = 4;
        images.HasEepromData = true;
    }
    return images;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > kMaxInput) return 0;
    Fuzz::App();
    static const MemoryImages flashOnly = Images(false);
    static const MemoryImages withEeprom = Images(true);
    const MemoryImages& images = data[0] & 1 ? withEeprom : flashOnly;
    Fuzz::InputHost host;
    SerialPort port;
    Fuzz::UseInput(port, host, Fuzz::Bytes(data + 1, size - 1), false);
    AvrProgram::Steps steps;
    steps.pause = [](int) {};
    AvrProgram::Outcome out;
    try {
        out = AvrProgram::Run(host, port, images, steps);
    } catch (const VortanError&) {
    }
    Fuzz::Require(!port.IsOpen(), "the programming closes the port");
    Fuzz::Require(out.wordsDone >= 0 && out.wordsDone <= images.FimFlash + 1,
                  "no more words than the image holds");
    Fuzz::DeliverPosted();
    return 0;
}
