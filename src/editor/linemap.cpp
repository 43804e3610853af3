// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/linemap.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>

// Editor positions give each line break one separator, while whole-text offsets give it two (CR
// LF), so line n's offset is its editor start plus n. For lines "ab" and "cd", Start(1) is 3 and
// the offset is 4, just after "ab\r\n".
int LineMap::LineOffset(int n) const {
    if (n < 0 || n >= m_lines.Count()) return 0;
    return m_lines.Start(n) + n; // each earlier line break counts one more
}

// No break follows the last line, so the total is that line's offset plus its length: 4 + 2 = 6
// for "ab" and "cd". A map with no lines gives 0.
int LineMap::TotalLength() const {
    const int last = m_lines.Count() - 1;
    if (last < 0) return 0;
    return LineOffset(last) + m_lines.Length(last);
}

// The qMax keeps the upper bound at 0 or more, so qBound's minimum never exceeds its maximum when
// there are no lines.
int LineMap::ClampLine(int n) const {
    return qBound(0, n, qMax(0, m_lines.Count() - 1));
}

LineMap::LineColumn LineMap::At(int offset) const {
    const int count = m_lines.Count();
    if (count <= 0) return {};
    // Line offsets grow with the line number: find the last line starting at or before the
    // offset.
    int lo = 0;
    int hi = count - 1;
    while (lo < hi) {
        // Rounding mid up ensures that lo = mid always moves the range, so the loop ends.
        const int mid = lo + (hi - lo + 1) / 2;
        if (LineOffset(mid) <= offset)
            lo = mid;
        else
            hi = mid - 1;
    }
    const int length = m_lines.Length(lo);
    const int inLine = offset - LineOffset(lo);
    if (inLine <= length || lo + 1 == count) return {lo, qBound(0, inLine, length)};
    return {lo + 1, 0}; // on the LF
}

int LineMap::Offset(LineColumn at) const {
    if (m_lines.Count() <= 0) return 0;
    const int line = ClampLine(at.Line);
    return LineOffset(line) + qBound(0, at.Column, m_lines.Length(line));
}

int LineMap::Position(int offset) const {
    if (m_lines.Count() <= 0) return 0;
    const LineColumn at = At(offset);
    return m_lines.Start(at.Line) + at.Column;
}

// With no lines, hi is -1 and 0 is returned, so every caller checks Count first.
int LineMap::LineAt(int position) const {
    int lo = 0;
    int hi = m_lines.Count() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (m_lines.Start(mid) <= position)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

int LineMap::OffsetAt(int position) const {
    if (m_lines.Count() <= 0) return 0;
    const int line = LineAt(position);
    // The column may be negative or may point at the separator, and Offset clamps it. The
    // separator after "ab" (position 2) maps to offset 2, the CR, and a position past the text
    // gives TotalLength.
    return Offset({line, position - m_lines.Start(line)});
}

LineMap::Positions LineMap::SelectionPositions(int start, int length) const {
    constexpr qint64 kMin = std::numeric_limits<int>::min();
    constexpr qint64 kMax = std::numeric_limits<int>::max();
    // The sum is done in 64 bits so that a large start plus a length cannot overflow int before it
    // is clamped.
    const qint64 end = std::clamp(qint64(start) + length, kMin, kMax);
    return {Position(start), Position(int(end))};
}

LineMap::Offsets LineMap::SelectionOffsets(int startPosition, int endPosition) const {
    const int start = OffsetAt(startPosition);
    // The length is the difference of two offsets, so a selection across a line break counts both
    // its CR and its LF.
    return {start, OffsetAt(endPosition) - start};
}
