// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/formlayout.h"

#include <algorithm>
#include <numeric>

namespace {
std::array<int, 3> Proportional(int w) {
    // The shares use integer division. For w=800, w/8=100 gives {498, 198, 95}, which sums to 791.
    // Small widths can give negative shares, for example w=8 gives {3, 0, -4}.
    return {(w / 8) * 5 - 2, (w / 8) * 2 - 2, w / 8 - 5};
}
} // namespace

std::array<int, 3> FormLayout::PanelWidths(int w, const PanelNeeds& needs) {
    const std::array<int, 3> base = Proportional(w);
    // row is the total width the panels must fit back into after growing to their needs.
    const int row = std::accumulate(base.begin(), base.end(), 0);
    std::array<int, 3> width{};
    for (size_t i = 0; i < 3; ++i)
        width[i] = std::max(base[i], needs[i]);
    // The progress bar keeps its share whatever it shows.
    const std::array<int, 3> keep = {std::max(needs[0], 0), std::max(needs[1], 0),
                                     std::max(needs[2], base[2])};
    // Example: w=800 with needs {300, 250, 0} grows the widths to {498, 250, 95}, which is 52 over
    // 791. Panel 0 has 198 to spare, so it gives up 52 and the result is {446, 250, 95}.
    int over = std::accumulate(width.begin(), width.end(), 0) - row;
    // A panel whose text is shorter than its share lends the difference.
    for (size_t i = 0; i < 3 && over > 0; ++i) {
        const int spare = std::max(0, width[i] - keep[i]);
        const int take = std::min(spare, over);
        width[i] -= take;
        over -= take;
    }
    // Still too narrow: the widest panel gives way (its tooltip holds the whole text).
    while (over > 0) {
        const auto widest = std::max_element(width.begin(), width.end());
        // The widest panel keeps at least 1 pixel. When the widest is already 1, take is 0 and the
        // loop stops with over still positive.
        const int take = std::min(over, std::max(0, *widest - 1));
        if (take == 0) break;
        *widest -= take;
        over -= take;
    }
    return width;
}

int FormLayout::WidthFor(const PanelNeeds& needs) {
    // Widths grow in steps of 8, the unit of the panels' shares.
    for (int w = 8;; w += 8) {
        const std::array<int, 3> p = PanelWidths(w, needs);
        if (p[0] >= needs[0] && p[1] >= needs[1] && p[2] >= needs[2]) return w;
    }
}

FormLayout FormLayout::Compute(int w, int h, bool mostrandoErro, const PanelNeeds& needs) {
    FormLayout l;
    l.PageControl1 = QRect(0, 33, w - 9, h - 110);
    l.TabSheet = QSize(w - 17, h - 138);
    const int sheetW = l.TabSheet.width();
    const int sheetH = l.TabSheet.height();
    // The output pane starts at sheetH-65 and is 65 high, so the 69 pixels left below the editor
    // include a 4-pixel gap.
    l.RichEdit1 = QRect(0, 0, sheetW, mostrandoErro ? sheetH - 69 : sheetH);
    l.Memo1 = QRect(0, sheetH - 65, sheetW, 65);
    l.MemoAsm = QRect(0, 0, sheetW, sheetH);
    const std::array<int, 3> p = PanelWidths(w, needs);
    // The three panels sit side by side in one row, 17 pixels high, starting 71 pixels above the
    // bottom.
    l.Panel1 = QRect(0, h - 71, p[0], 17);
    l.Panel2 = QRect(p[0], h - 71, p[1], 17);
    l.Panel3 = QRect(p[0] + p[1], h - 71, p[2], 17);
    return l;
}

QPoint FormLayout::BesideMain(const QRect& main, int toolBarBottom, const QSize& outer,
                              const QRect& room) {
    // QRect's bottom() and right() are the last pixel inside, hence the +1. These values are the
    // largest top-left positions that keep the whole frame inside room.
    const int lowest = room.bottom() + 1 - outer.height();
    const int rightmost = room.right() + 1 - outer.width();
    const auto onScreen = [&](QPoint at) {
        at.setX(std::max(room.left(), std::min(at.x(), rightmost)));
        at.setY(std::max(room.top(), std::min(at.y(), lowest)));
        return at;
    };
    if (main.right() + kBesideGap + outer.width() <= room.right())
        return onScreen({main.right() + 1 + kBesideGap, main.top()});
    if (main.left() - kBesideGap - outer.width() >= room.left())
        return onScreen({main.left() - kBesideGap - outer.width(), main.top()});
    // Below main, right edges aligned. The tool-bar floor is applied after clamping to the screen,
    // so it takes precedence over lowest.
    QPoint at = onScreen({main.right() + 1 - outer.width(), main.bottom() + 1 + kBesideGap});
    at.setY(std::max(at.y(), toolBarBottom + kBesideGap));
    return at;
}
