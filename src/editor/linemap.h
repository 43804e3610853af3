// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The lines an editor holds, in the editor's own positions: line n starts at position
// Start(n) and holds Length(n) characters, and one separator position follows every line but
// the last. An editor always holds at least one line, which may be empty.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual int Count() const = 0;
    virtual int Start(int n) const = 0;
    virtual int Length(int n) const = 0;
    // The line's characters as they are written to the file.
    virtual QString Text(int n) const = 0;
};

// Converts between an editor's positions and the offsets of its whole text as the colouring,
// the build pipelines and the error display count them: the lines joined with CR LF, so every
// line break takes two offsets where the editor has one separator. Lookups bisect over the
// lines, so their cost does not grow with the file.
class LineMap {
public:
    struct LineColumn {
        int Line = 0;
        int Column = 0;
        bool operator==(const LineColumn&) const = default;
    };
    // A selection as editor positions: where it is anchored and where the caret stands
    // (before the anchor for a negative length).
    struct Positions {
        int Anchor = 0;
        int Caret = 0;
        bool operator==(const Positions&) const = default;
    };
    // A selection as whole-text offsets.
    struct Offsets {
        int Start = 0;
        int Length = 0;
        bool operator==(const Offsets&) const = default;
    };

    explicit LineMap(const LineSource& lines) : m_lines(lines) {}

    // The offset of line n's first character; 0 for a line the text lacks.
    int LineOffset(int n) const;
    // The characters of the whole text, every CR LF counted.
    int TotalLength() const;
    // Line n held within the text's lines.
    int ClampLine(int n) const;

    // The line and column of an offset. An offset before the text is its start and one past
    // it its end; the CR of a line break is the end of its line, the LF the start of the next,
    // as no editor position stands between the two.
    LineColumn At(int offset) const;
    // The offset of a line and column, the line held within the text and the column within
    // the line.
    int Offset(LineColumn at) const;

    // The editor position of an offset, clamped as At clamps it.
    int Position(int offset) const;
    // The offset of an editor position; a position outside the text gives its nearer end.
    int OffsetAt(int position) const;

    // `length` characters from offset `start` as editor positions; the end saturates instead
    // of overflowing.
    Positions SelectionPositions(int start, int length) const;
    // The selection between two editor positions as offsets.
    Offsets SelectionOffsets(int startPosition, int endPosition) const;

private:
    // The last line starting at or before an editor position (the separator after a line
    // belongs to that line).
    int LineAt(int position) const;

    const LineSource& m_lines;
};
