// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/terminaltext.h"

#include "common/cp1252.h"

#include <limits>

namespace TerminalText {

namespace {
// The order is that of the rate list, so RateNames entries and RateAt indexes agree, and
// kDefaultRateIndex 3 selects 19200.
constexpr BaudRate kRates[] = {br2400, br4800, br9600, br19200};

QString Wrapped(const QByteArray& bytes, int* column, int maxLength) {
    QString text;
    // Room for one character per byte, one break per maxLength bytes and one more.
    text.reserve(bytes.size() + bytes.size() / maxLength + 1);
    int at = *column;
    for (char c : bytes) {
        if (c == '\n') continue;
        if (c == '\r') {
            text.append(QLatin1Char('\n'));
            at = 0;
            continue;
        }
        // The wrap is checked before appending, so a line holds exactly maxLength characters.
        // Example: maxLength 4096, column 4095, bytes "ab": 'a' brings the column to 4096, then
        // 'b' first inserts '\n' and leaves the column at 1.
        if (at >= maxLength) {
            text.append(QLatin1Char('\n'));
            at = 0;
        }
        text.append(Cp1252::DecodeByte(uchar(c)));
        ++at;
    }
    *column = at;
    return text;
}

} // namespace

QString Translate(const QByteArray& bytes, int* column) {
    return Wrapped(bytes, column, kMaxLineLength);
}

QString Translate(const QByteArray& bytes) {
    int column = 0;
    // Each call starts at column 0 with the largest int as the limit, so Stream text is never
    // wrapped.
    return Wrapped(bytes, &column, std::numeric_limits<int>::max());
}

QStringList RateNames() {
    QStringList names;
    for (BaudRate r : kRates)
        names << QStringLiteral("%1 bps").arg(int(r));
    return names;
}

BaudRate RateAt(int index) {
    return kRates[index];
}

QString TimePrefix(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss.zzz "));
}

QString LineStamper::Stamp(const QString& text, const QTime& now) {
    if (!now.isValid()) {
        // "Hora" is off: only where lines start is followed.
        if (!text.isEmpty()) m_atLineStart = text.back() == QLatin1Char('\n');
        return text;
    }
    QString out;
    out.reserve(text.size() + 16);
    const QString prefix = TimePrefix(now);
    for (QChar c : text) {
        // The stamp is inserted when a line's first character arrives, so a line split across
        // reads keeps the earlier time and an empty line takes the time of its '\n'.
        if (m_atLineStart) out += prefix;
        out += c;
        m_atLineStart = c == QLatin1Char('\n');
    }
    return out;
}

QString HexLayout::Line(const QByteArray& bytes) {
    QString hex, text;
    for (char c : bytes) {
        const uchar u = uchar(c);
        hex += QStringLiteral("%1 ").arg(u, 2, 16, QLatin1Char('0')).toUpper();
        // Bytes below 0x20 and from 0x7F to 0x9F show as '.'; the others are taken as Latin-1
        // characters.
        text += u < 0x20 || (u >= 0x7F && u < 0xA0) ? QLatin1Char('.') : QChar(u);
    }
    // Each byte takes three columns, so padding to 48 aligns a short line's text column with a
    // full line's.
    return hex.leftJustified(3 * kPerLine, QLatin1Char(' ')) + QLatin1Char(' ') + text;
}

QString HexLayout::Append(const QByteArray& bytes, const QString& prefix) {
    QString done;
    for (char c : bytes) {
        // The prefix is captured when a line gets its first byte, so a line filled across several
        // calls keeps the first byte's time.
        if (m_line.isEmpty()) m_prefix = prefix;
        m_line.append(c);
        if (m_line.size() == kPerLine) {
            done += m_prefix + Line(m_line) + QLatin1Char('\n');
            m_line.clear();
        }
    }
    return done;
}

QString HexLayout::Partial() const {
    return m_line.isEmpty() ? QString() : m_prefix + Line(m_line);
}

void HexLayout::Reset() {
    m_line.clear();
    m_prefix.clear();
}

QString LogFormat::Add(const QByteArray& bytes, const QTime& now) {
    if (m_hex) return m_layout.Append(bytes, m_times ? TimePrefix(now) : QString());
    return m_stamper.Stamp(Translate(bytes), m_times ? now : QTime());
}

QString LogFormat::Finish() {
    const QString rest = m_layout.Partial();
    m_layout.Reset();
    if (!rest.isEmpty()) return rest + QLatin1Char('\n');
    // In text mode a line still open in the stamper gets a '\n'; the hex branch above has already
    // returned when a partial hex line existed.
    const bool open = !m_stamper.AtLineStart();
    m_stamper.Reset();
    return open ? QStringLiteral("\n") : QString();
}

} // namespace TerminalText
