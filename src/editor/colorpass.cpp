// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/colorpass.h"

#include <algorithm>

// The rules are prepared first. Every run is then collected into the sink in slot order, and the
// runs are merged into painted runs that do not overlap. The returned reference is to m_painted,
// which the next Run overwrites.
const std::vector<KeyDescr>& ColorPass::Run(DrawRules& rules, const PassInput& in,
                                            const DrawHandler& onDraw,
                                            std::vector<KeyDescr>* drawBuffer) {
    rules.PrepareRules();
    m_count = Collect(rules, in, onDraw, drawBuffer);
    Merge(in);
    return m_painted;
}

int ColorPass::Collect(DrawRules& rules, const PassInput& in, const DrawHandler& onDraw,
                       std::vector<KeyDescr>* drawBuffer) {
    // slot is the next free index in the sink. Each write takes one, and the final count tells
    // Merge how many slots to read.
    m_sink.Reset();
    int slot = 0;
    const QByteArrayView text = in.Text;
    const int size = int(text.size());
    // Run positions are absolute: the offset in text plus in.From.
    auto write = [&](int start, int end, VColor color, std::uint8_t z) {
        KeyDescr run;
        run.StartPos = in.From + start;
        run.EndPos = in.From + end;
        run.Color = color;
        run.ZOrder = z;
        m_sink.Write(slot++, run);
    };

    const HotSpotSettings* hs = in.HotSpot;
    if (hs && hs->Active && hs->BeginChar != 0) {
        // Example: with begin '<' and end '>', the text "a<bc>d" gives markers at 1 and 4 and
        // hot-spot text at 2..3. For "<>", the text run is 2..1, which Merge skips because its end
        // is before its start.
        for (qsizetype b = text.indexOf(hs->BeginChar); b >= 0;) {
            write(int(b), int(b), hs->MarkerColor, ZOrders::kHotSpotMarker);
            const qsizetype e = text.indexOf(hs->EndChar, b + 1);
            if (e < 0) {
                // Stepping slot back means the next write reuses the lone marker's slot, and the
                // final count leaves it out.
                --slot; // a begin character without its end leaves the text plain
                break;
            }
            write(int(b) + 1, int(e) - 1, hs->Color, ZOrders::kHotSpotText);
            write(int(e), int(e), hs->MarkerColor, ZOrders::kHotSpotMarker);
            b = text.indexOf(hs->BeginChar, e + 1);
        }
    }
    if (in.WantTabs)
        for (qsizetype t = text.indexOf('\t'); t >= 0; t = text.indexOf('\t', t + 1))
            write(int(t), int(t), in.Background, ZOrders::kTab);
    // The caret-line and selection runs are cut to the scanned range: beyond it nothing is
    // drawn, and a selection of the whole file must not size the merge by the file.
    if (in.RedrawAlways) {
        // This run goes from the caret line's start to SelStart. Example: From 100, 50 bytes,
        // CaretLineStart 90, SelStart 120 gives the run 0..20. Its z-order 0 lets any other run
        // that is not below zero cover it.
        const int start = std::max(in.CaretLineStart, in.From) - in.From;
        const int end = std::min(in.SelStart, in.From + size - 1) - in.From;
        if (start <= end) write(start, end, in.FontColor, 0);
    }
    // ScanRule takes the next free slot and returns the one after its own runs. Enabled rules are
    // scanned in list order.
    for (ColorRule& rule : rules.Items())
        if (rule.Enabled)
            slot = RuleScanner::ScanRule(rule, slot, text, in.From, m_sink, onDraw, drawBuffer);
    if (in.SelLength > 0) {
        const int start = std::max(in.SelStart, in.From) - in.From;
        const int end = std::min(in.SelStart + in.SelLength - 1, in.From + size - 1) - in.From;
        // The selection is written last, with colour 0 and the selection z-order.
        if (start <= end) write(start, end, 0, ZOrders::kSelection);
    }
    return slot;
}

void ColorPass::Merge(const PassInput& in) {
    m_painted.clear();
    // The merge returns no painted runs when the sink reports a covered start below 0 or the text
    // is empty.
    if (m_sink.CoveredStart < 0 || in.Text.isEmpty()) return;
    // Runs an OnDraw handler reports outside the range are cut to it.
    const int first = std::max(m_sink.CoveredStart, in.From);
    const int last = std::min(m_sink.CoveredEnd, in.From + int(in.Text.size()) - 1);
    if (last < first) return;
    const size_t length = size_t(last - first + 1);
    // m_attr is reused across passes and only grows. Just the first length cells are cleared for
    // this pass.
    if (m_attr.size() < length + 1) m_attr.resize(length + 1);
    std::fill(m_attr.begin(), m_attr.begin() + std::ptrdiff_t(length), Attr());

    for (int i = 0; i < m_count; ++i) {
        const KeyDescr& r = m_sink.Runs[size_t(i)];
        if (r.StartPos == KeyDescr::kNoRun || r.EndPos == KeyDescr::kNoRun || r.EndPos < r.StartPos)
            continue;
        const int s = std::max(r.StartPos, first);
        const int e = std::min(r.EndPos, last);
        for (int c = s; c <= e; ++c) {
            Attr& a = m_attr[size_t(c - first)];
            // A cell keeps its current owner only when that owner's z-order is strictly higher. At
            // equal z-order the run in the later slot wins, so rules overwrite earlier runs of the
            // same order.
            if (a.ZOrder > r.ZOrder) continue;
            a.Color = r.Color;
            a.ZOrder = r.ZOrder;
            a.IsKeyword = r.IsKeyword;
            a.Covered = true;
        }
    }

    // Neighbouring covered cells equal in colour, z-order and keyword flag become one run.
    // Example: cells 10..12 alike, then 13 uncovered, gives the run 10..12 and a gap at 13.
    for (size_t c = 0; c < length;) {
        const Attr& a = m_attr[c];
        if (!a.Covered) {
            ++c;
            continue;
        }
        size_t d = c + 1;
        while (d < length && m_attr[d].Covered && m_attr[d].Color == a.Color &&
               m_attr[d].ZOrder == a.ZOrder && m_attr[d].IsKeyword == a.IsKeyword)
            ++d;
        KeyDescr run;
        run.StartPos = first + int(c);
        run.EndPos = first + int(d) - 1;
        run.Color = a.Color;
        run.ZOrder = a.ZOrder;
        run.IsKeyword = a.IsKeyword;
        m_painted.push_back(run);
        c = d;
    }
}
