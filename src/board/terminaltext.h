#pragma once

#include "board/serialport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the serial terminal makes of the bytes a running board sends, and its rate list.
namespace TerminalText {

// Received bytes as text to append to the receive area: a carriage return starts a new line
// ('\n'), a line feed is dropped (boards end their lines with CR LF), every other byte is
// its character in the Windows code page (Cp1252).
QString Translate(const QByteArray& bytes);

// The rate list's entries ("2400 bps" ... "19200 bps") and the rate of each.
QStringList RateNames();
BaudRate RateAt(int index);
// The entry selected when the terminal first opens.
inline constexpr int kDefaultRateIndex = 3;

} // namespace TerminalText
