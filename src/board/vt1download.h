// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class SerialHost;
class SerialPort;

// The VT1 download: the 256-byte image code.obj goes to the board's EEPROM, one byte at a
// time from offset 255 down to 0, each checked against the board's echo, after a handshake
// in which the board announces itself (0xF0 ...), confirms (0xA6) and names its firmware.
namespace Vt1Download {

enum class Result {
    NotBuilt,  // the build failed; its errors are shown
    NoImage,   // code.obj shorter than 128 bytes: nothing happens
    Cancelled, // Escape while searching for the board
    Done,      // all 256 bytes echoed, or Escape during the transfer
    EchoError, // an echo differed from its byte, or never came
};

struct Outcome {
    Result result = Result::Done;
    bool cancelledInTransfer = false;
    int errorPosition = -1; // the offset of an echo error
    int version = -1;       // the firmware version byte
};

// The image's size and the board wire bytes.
inline constexpr int kImageSize = 256;
inline constexpr quint8 kAnnounce = 0xF0;
inline constexpr quint8 kConfirm = 0xA6;
inline constexpr quint8 kStart = 0xAA;

// The version byte as the status line shows it: its upper-case hex digits with a point after
// the first ("2.1" for 0x21, "5." for 0x05).
QString VersionText(quint8 version);
// The hex digits read as a decimal number up to the first non-digit (0x2A gives 2, 0xB1 0).
int VersionNumber(quint8 version);
// Firmware above 2.1 takes the image at 9600 baud.
inline bool UsesFastRate(quint8 version) {
    return VersionNumber(version) > 21;
}

// The whole command. ensureBuilt runs the VT1 build when the source is not built and says
// whether an image is there now. Throws VortanError for a missing or short code.obj and
// SerialPortError for port failures; on every path the port ends closed and, after the
// version step, back at 4800 baud.
Outcome Run(SerialHost& host, SerialPort& port, const QString& dirPrograma,
            const std::function<bool()>& ensureBuilt);

} // namespace Vt1Download
