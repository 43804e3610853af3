// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/visiblescan.h"

#include "common/cp1252.h"

#include <QtGlobal>

int VisibleScan::LookBack(const DrawRules& rules) {
    // No rules: no look-back; e.g. a first rule with KeyMaxHeight 3 starts 2 lines above.
    return rules.Count() > 0 ? qMax(0, rules[0].KeyMaxHeight - 1) : 0;
}

ScanLines VisibleScan::Plan(int lineCount, const ScanWindow& window, int lookBack) {
    const int first = qMax(0, window.First);
    const int end = window.OnlyFirst ? qMin(first + 1, lineCount) : lineCount;
    int limit = first;
    while (limit < end) {
        if (window.BandOf) {
            const LineBand band = window.BandOf(limit);
            // A cut first line gives limit = first, so only the look-back lines are read.
            if (band.Top < 0 || band.Top + band.Height > window.Height) break;
        }
        ++limit;
    }
    return {qMax(0, first - qMax(0, lookBack)), limit};
}

const VisibleScan::Info& VisibleScan::Run(const LineSource& lines, const ScanWindow& window,
                                          DrawRules& rules, PassInput in, const DrawHandler& onDraw,
                                          std::vector<KeyDescr>* drawBuffer) {
    const int lineCount = lines.Count();
    const ScanLines scan = Plan(lineCount, window, LookBack(rules));

    // A range that stops before a line keeps the CR LF of the line before: the rules see
    // that the scanned line ends there.
    m_text.clear();
    m_lineStarts.clear();
    m_lineEnds.clear();
    // Offsets of the scanned lines are whole-text offsets, starting from scan.First's, so they
    // compare directly with the runs' positions.
    const int from = LineMap(lines).LineOffset(scan.First);
    for (int n = scan.First; n < scan.Limit; ++n) {
        m_lineStarts.push_back(from + int(m_text.size()));
        // The rules judge each character by the byte the file holds for it; a character the
        // code page lacks reads as '?', as it would be written.
        Cp1252::AppendEncoded(m_text, lines.Text(n));
        m_lineEnds.push_back(from + int(m_text.size()));
        // The text's last line gets no CR LF.
        if (n + 1 < lineCount) m_text.append("\r\n");
    }

    in.Text = m_text;
    in.From = from;
    const std::vector<KeyDescr>& painted = m_pass.Run(rules, in, onDraw, drawBuffer);

    // For the caret's line alone, only the look-back lines' and the caret line's pieces are
    // dropped; the others stay.
    if (window.OnlyFirst) {
        for (int n = scan.First; n <= window.First; ++n)
            m_pieces.remove(n);
    } else {
        m_pieces.clear();
    }
    size_t line = 0;
    for (const KeyDescr& run : painted) {
        if (!IsPaintedRun(run)) continue;
        // Moves to the last scanned line starting at or before the run's start.
        while (line + 1 < m_lineStarts.size() && m_lineStarts[line + 1] <= run.StartPos)
            ++line;
        for (size_t l = line; l < m_lineStarts.size() && m_lineStarts[l] <= run.EndPos; ++l) {
            const int ls = m_lineStarts[l];
            const int s = qMax(run.StartPos, ls);
            const int e = qMin(run.EndPos, m_lineEnds[l] - 1); // the CR LF is never drawn
            if (e < s) continue;
            m_pieces[scan.First + int(l)].append(
                {s - ls, e - s + 1, run.Color, run.ZOrder, run.IsKeyword != 0});
        }
    }
    m_info.FirstLine = scan.First;
    m_info.LineCount = int(m_lineStarts.size());
    m_info.From = from;
    m_info.Limit = from + int(m_text.size());
    ++m_info.Passes;
    return m_info;
}

bool VisibleScan::OneCharacterAdded(int lineCount, int length) {
    // e.g. 40 lines and 1200 characters, then 40 and 1201: true; a paste of two characters gives
    // false. The first call compares against zeros.
    const bool one = lineCount == m_lastLineCount && length == m_lastLength + 1;
    m_lastLineCount = lineCount;
    m_lastLength = length;
    return one;
}

bool TouchesBlockMarker(const DrawRules& rules, QStringView line) {
    for (const ColorRule& r : rules.Items()) {
        if (!r.Enabled || r.DrawingType != KeyDrawingType::BeginEnd) continue;
        for (const Marker& m : r.ActiveMarkers())
            for (const QByteArray* t : {&m.BeginText, &m.EndText})
                for (char c : *t)
                    if (line.contains(Cp1252::DecodeByte(uchar(c)))) return true;
    }
    return false;
}
