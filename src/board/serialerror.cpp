// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/serialerror.h"

QString SerialPortError::CodeText(int code) {
    // Entry i holds the text for code i+1, in the order of the Code enum from OpenFailed to
    // EnumPortsFailed.
    static const char* const kTexts[] = {
        "Unable to open com port",
        "WriteFile function failed",
        "ReadFile function failed",
        "Invalid Async parameter",
        "PurgeComm function failed",
        "Unable to get async status",
        "SetCommState function failed",
        "SetCommTimeouts failed",
        "SetupComm function failed",
        "ClearCommError function failed",
        "GetCommModemStatus function failed",
        "EscapeCommFunction function failed",
        "TransmitCommChar function failed",
        "Cannot set SyncMethod while connected",
        "EnumPorts function failed",
    };
    // A code outside 1..15 gives an empty string.
    if (code < 1 || code > int(std::size(kTexts))) return QString();
    return QString::fromLatin1(kTexts[code - 1]);
}

QString SerialPortError::Message(int code, int systemError) {
    // kNoSystemError gives the text alone. Any other number is appended, e.g. code 1 with 2 gives
    // "Unable to open com port (win error code: 2)".
    if (systemError == kNoSystemError) return CodeText(code);
    return CodeText(code) + QString::asprintf(" (win error code: %d)", systemError);
}
