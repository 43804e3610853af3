// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

struct MemoryImages;
class SerialHost;
class SerialPort;

// Writing the flash and EEPROM images into an AVR board through its boot loader, at 19200
// baud. The board is reset by a low pulse on RTS, asked to identify itself, and then sent the
// images one command at a time; the boot loader answers every command with a carriage
// return, and nothing more is sent until that answer is read. Data bytes travel masked.
namespace AvrProgram {

// Command bytes (program -> boot loader).
inline constexpr quint8 kIdentify = 0x54;   // 'T': answered by the 10-byte identification
inline constexpr quint8 kBegin = 0x2A;      // '*': once, after a valid identification
inline constexpr quint8 kAddress = 0x0E;    // + two masked address bytes: opens a memory section
inline constexpr quint8 kLowByte = 0x2C;    // ',' + masked low byte of a flash word
inline constexpr quint8 kHighByte = 0x0C;   // + masked high byte of the same word
inline constexpr quint8 kBlockEnd = 0x22;   // '"': after every 32nd word and after the last
inline constexpr quint8 kWordEnd = 0x2E;    // '.': the flash word is complete
inline constexpr quint8 kEepromByte = 0x0B; // + masked EEPROM byte
inline constexpr quint8 kAck = 0x0D;        // the boot loader's answer to every other command
inline constexpr quint8 kMask = 0xA5;       // every data byte goes XOR this mask
inline constexpr int kBlockWords = 32;
inline constexpr int kIdLength = 10;
// The identification starts with these two characters; anything else is asked again.
inline constexpr char kIdPrefix[] = "VT";

// The board's reset: RTS low for this long, then this long for the boot loader to start.
inline constexpr int kResetPulseMs = 100;
inline constexpr int kBootDelayMs = 250;

enum class Result {
    NotBuilt,  // the build failed (its errors are shown); the port was not touched
    Cancelled, // Escape at a wait: nothing more was sent
    Done,      // the last acknowledgement arrived
};

struct Outcome {
    Result result = Result::Done;
    // The boot loader's identification, as the status text shows it.
    QByteArray identification;
    // Flash words whose full stop was acknowledged.
    int wordsDone = 0;
    bool eepromDone = false;
};

struct Steps {
    // Runs the build of the current language when the source is not built; says whether
    // there is an image now. Null: the images are taken as they are.
    std::function<bool()> ensureBuilt;
    // The two pauses of the reset, on a precise timer with the window alive (EventWait::For);
    // nothing else is sent meanwhile, as the run holds the port and the workspace refuses
    // other commands. Tests may pass their own pause.
    std::function<void(int ms)> pause;
};

// The command (cmdGravaM8Click from its build step on). The caller has ended the released
// reset and claimed the port. Throws SerialPortError for port failures (and whatever the
// build throws); on every path past the build the port ends closed at 4800 baud and the
// progress bar is back at maximum 255 and position 0 with its percentage off.
Outcome Run(SerialHost& host, SerialPort& port, const MemoryImages& images, const Steps& steps);

} // namespace AvrProgram
