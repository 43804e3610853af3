// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/serialport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTime>

// What the serial terminal makes of the bytes a running board sends, and its rate list.
namespace TerminalText {

// Received bytes as text to append to the receive area: a carriage return starts a new line
// ('\n'), a line feed is dropped (boards end their lines with CR LF), every other byte is
// its character in the Windows code page (Cp1252).
QString Translate(const QByteArray& bytes);

// The longest line the receive area holds. A board that sends text without line breaks
// would otherwise grow one line without limit, and every append would re-lay that whole
// line: past this many characters the text goes on in a new line, so with the area's line
// count also bounded, memory and repaint cost stay bounded under any flood.
inline constexpr int kMaxLineLength = 4096;

// As above, with lines longer than kMaxLineLength wrapped. `column` is the length of the
// receive area's last line before the bytes, and after them on return.
QString Translate(const QByteArray& bytes, int* column);

// The rate list's entries ("2400 bps" ... "19200 bps") and the rate of each.
QStringList RateNames();
BaudRate RateAt(int index);
// The entry selected when the terminal first opens.
inline constexpr int kDefaultRateIndex = 3;

// "HH:MM:SS.mmm " for the "Hora" view.
QString TimePrefix(const QTime& time);

// The "Hora" view: the time before each line of translated receive text ('\n' ends a line).
// A line takes the time of its first character, or of its end when it is empty. An invalid
// time ("Hora" off) adds nothing but keeps track of where lines start.
class LineStamper {
public:
    QString Stamp(const QString& text, const QTime& now);
    // The next character starts a line (the receive area was emptied).
    void Reset() { m_atLineStart = true; }
    bool AtLineStart() const { return m_atLineStart; }

private:
    bool m_atLineStart = true;
};

// The "Hex" view: 16 bytes a line as two upper-case hex digits each, then the bytes as text
// ('.' for a control character):
//   "41 42 0D 0A 43 ...  AB..C..."
// A line takes the prefix given with its first byte (the time, in the "Hora" view).
class HexLayout {
public:
    static constexpr int kPerLine = 16;
    // One line of up to 16 bytes, the text column aligned as on a full line.
    static QString Line(const QByteArray& bytes);

    // Adds bytes; returns the lines they complete, each ending in '\n'.
    QString Append(const QByteArray& bytes, const QString& prefix = QString());
    // The unfinished last line as shown (empty when none).
    QString Partial() const;
    void Reset();

private:
    QByteArray m_line;
    QString m_prefix;
};

// A log of received bytes: the receive area's text, with the time before each line when
// stamped, or hex lines. The terminal starts a new one when its view changes.
class LogFormat {
public:
    LogFormat(bool hex, bool times) : m_hex(hex), m_times(times) {}
    QString Add(const QByteArray& bytes, const QTime& now);
    // Ends an unfinished line (a hex line still filling is written as it stands), so that
    // what follows starts on a line of its own.
    QString Finish();

private:
    bool m_hex;
    bool m_times;
    LineStamper m_stamper;
    HexLayout m_layout;
};

} // namespace TerminalText
