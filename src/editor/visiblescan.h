// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/colorpass.h"
#include "editor/linemap.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringView>

#include <functional>
#include <vector>

// Where a window shows a line: its top, measured from the window's top, and its height.
struct LineBand {
    double Top = 0;
    double Height = 0;
};

// The lines a scan is asked to colour: from the top line down, or the caret's line alone,
// of those the window shows whole.
struct ScanWindow {
    int First = 0;          // the top line, or the caret's line
    bool OnlyFirst = false; // the caret's line alone
    double Height = 0;      // the window's height
    // Where line n is shown; without it, every line counts as shown whole.
    std::function<LineBand(int line)> BandOf;
};

// The lines one scan reads: from First up to, not including, Limit.
struct ScanLines {
    int First = 0;
    int Limit = 0;
    bool operator==(const ScanLines&) const = default;
};

// Colours the lines a window shows. Only lines shown whole are coloured: a line cut by the
// window's edge stays plain until it is scrolled fully into view. The scan reads those lines, and a
// few above them where a run of several lines may start, as single bytes with CR LF between lines,
// runs the colouring pass over them and keeps the painted runs cut into pieces per line.
class VisibleScan {
public:
    // One coloured piece of a line, in that line's character positions.
    struct Piece {
        int Start = 0;
        int Length = 0;
        VColor Color = 0;
        std::uint8_t ZOrder = 0;
        bool IsKeyword = false;
        bool operator==(const Piece&) const = default;
    };

    // What the last scan saw.
    struct Info {
        int FirstLine = -1; // first scanned line
        int LineCount = 0;  // lines scanned, up to the limit
        int From = 0;       // whole-text offsets of the scanned range
        int Limit = 0;
        int Passes = 0; // scans since creation
    };

    // How many lines above the first one a scan starts: a run of the first rule spans up to
    // its KeyMaxHeight lines.
    static int LookBack(const DrawRules& rules);
    // The lines a scan reads: from `lookBack` lines above the window's first line (never
    // before the text) down to the last line shown whole. The lines stop at the first one
    // that starts above the window or reaches past its bottom.
    static ScanLines Plan(int lineCount, const ScanWindow& window, int lookBack);

    // Scans the window's lines with the rules. `in` carries the control's own settings; its
    // text and start offset are set here. A scan of the caret's line alone replaces the
    // pieces of that line and of the lines looked back over, and keeps the others.
    const Info& Run(const LineSource& lines, const ScanWindow& window, DrawRules& rules,
                    PassInput in, const DrawHandler& onDraw = {},
                    std::vector<KeyDescr>* drawBuffer = nullptr);

    const Info& Last() const { return m_info; }
    // The painted pieces of line n from the scans so far.
    QList<Piece> Pieces(int n) const { return m_pieces.value(n); }
    // The bytes the last scan read.
    QByteArrayView Text() const { return m_text; }

    // Notes the text's size after an edit: true when the edit added exactly one character
    // and no line since the last one noted, so only the caret's line changed.
    bool OneCharacterAdded(int lineCount, int length);

private:
    ColorPass m_pass;
    QByteArray m_text;             // the scanned lines, reused from one scan to the next
    std::vector<int> m_lineStarts; // whole-text offsets of the scanned lines' first characters
    std::vector<int> m_lineEnds;   // and of the characters after their last ones
    QHash<int, QList<Piece>> m_pieces;
    Info m_info;
    int m_lastLineCount = 0;
    int m_lastLength = 0;
};

// Whether a line holds any character of an enabled block rule's begin or end markers: typing
// there can open or close a block that spans lines, so every visible line needs a rescan.
bool TouchesBlockMarker(const DrawRules& rules, QStringView line);
