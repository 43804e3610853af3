// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/vortanerror.h"

// A failed port operation. The text is the operation's message followed by
// " (win error code: %d)" with the system's error number (errno on this platform); errors
// without a system number carry the text alone.
class SerialPortError : public VortanError {
public:
    enum Code {
        OpenFailed = 1,
        WriteFailed = 2,
        ReadFailed = 3,
        InvalidAsync = 4,
        PurgeFailed = 5,
        AsyncStatus = 6,
        SetStateFailed = 7,
        SetTimeoutsFailed = 8,
        SetupFailed = 9,
        ClearErrorFailed = 10,
        ModemStatusFailed = 11,
        EscapeFailed = 12,
        TransmitCharFailed = 13,
        SyncWhileConnected = 14,
        EnumPortsFailed = 15,
    };
    static constexpr int kNoSystemError = -1;

    SerialPortError(int code, int systemError)
        : VortanError(Message(code, systemError)), m_code(code) {}

    int Code() const { return m_code; }

    static QString CodeText(int code);
    static QString Message(int code, int systemError);

private:
    int m_code;
};
