// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated board's memory files in the program folder, whatever they hold: the first
// input byte picks the board (M8, M16, M32) and where the rest is cut into the flash file, the
// EEPROM file and the board file. A memory file larger than the chip's memory is not loaded;
// the memories the board starts with never exceed the chip's.
#include "fuzzsupport.h"

#include "common/targetmodel.h"
#include "sim/avrboard.h"
#include "sim/inprocessboard.h"

namespace {

struct Chip {
    Board board;
    qsizetype flash;
    qsizetype eeprom;
};
const Chip kChips[] = {{Board::M8, 8192, 512}, {Board::M16, 16384, 512}, {Board::M32, 32768, 1024}};

// Larger inputs only repeat the refusal of a file past the largest memory.
constexpr size_t kMaxInput = 40000;

} // namespace

// The chip library allocates the names and notify lists of its peripherals' IRQs when a chip
// is made and never frees them when the chip is torn down (a few kilobytes a chip). Only
// leaks allocated inside those library calls are passed over; any other leak still stops the
// run.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:avr_init_irq\nleak:avr_alloc_irq\nleak:avr_irq_register_notify\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > kMaxInput) return 0;
    Fuzz::App();
    const Chip chip = kChips[data[0] % 3];
    const QByteArray rest = Fuzz::Bytes(data + 3, size - 3);
    // Two cut points, scaled so that either file may be short, exact or too large.
    const qsizetype cut1 = qMin(rest.size(), qsizetype(data[1]) * rest.size() / 255);
    const qsizetype cut2 = qMin(rest.size(), cut1 + qsizetype(data[2]) * 8);
    const QByteArray flash = rest.left(cut1);
    const QByteArray eeprom = rest.mid(cut1, cut2 - cut1);
    const QByteArray boardFile = rest.mid(cut2, 24);
    const QDir dir(Fuzz::PrivateDir().path());
    Fuzz::WriteFile(dir.filePath(InProcessBoard::FlashFile()), flash);
    Fuzz::WriteFile(dir.filePath(InProcessBoard::EepromFile()), eeprom);
    Fuzz::WriteFile(dir.filePath(InProcessBoard::BoardFile()), boardFile);

    const Board stored = InProcessBoard::StoredBoard(dir.path());
    Fuzz::Require(IsAvr(stored), "the stored board is an AVR board");
    {
        InProcessBoard sim(chip.board, dir.path());
        const QByteArray f = sim.Avr()->Flash();
        const QByteArray e = sim.Avr()->Eeprom();
        Fuzz::Require(f.size() <= chip.flash && e.size() <= chip.eeprom,
                      "the memories fit in the chip");
        if (flash.size() > chip.flash)
            Fuzz::Require(f.isEmpty(), "a flash file too large is refused");
        if (eeprom.size() > chip.eeprom)
            Fuzz::Require(e.isEmpty(), "an EEPROM file too large is refused");
    }
    Fuzz::DeliverPosted();
    return 0;
}
