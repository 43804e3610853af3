#include "workspace/formlayout.h"

#include <algorithm>
#include <numeric>

namespace {
std::array<int, 3> Proportional(int w) {
    return {(w / 8) * 5 - 2, (w / 8) * 2 - 2, w / 8 - 5};
}
} // namespace

std::array<int, 3> FormLayout::PanelWidths(int w, const PanelNeeds& needs) {
    const std::array<int, 3> base = Proportional(w);
    const int row = std::accumulate(base.begin(), base.end(), 0);
    std::array<int, 3> width{};
    for (size_t i = 0; i < 3; ++i)
        width[i] = std::max(base[i], needs[i]);
    int over = std::accumulate(width.begin(), width.end(), 0) - row;
    // A panel whose text is shorter than its share lends the difference.
    for (size_t i = 0; i < 3 && over > 0; ++i) {
        const int spare = std::max(0, width[i] - std::max(needs[i], 0));
        const int take = std::min(spare, over);
        width[i] -= take;
        over -= take;
    }
    // Still too narrow: the widest panel gives way (its tooltip holds the whole text).
    while (over > 0) {
        const auto widest = std::max_element(width.begin(), width.end());
        const int take = std::min(over, std::max(0, *widest - 1));
        if (take == 0) break;
        *widest -= take;
        over -= take;
    }
    return width;
}

int FormLayout::WidthFor(const PanelNeeds& needs) {
    // Each panel's share of the row is a fixed fraction less a few pixels; the first width
    // whose shares all hold their texts.
    int w = 0;
    for (size_t i = 0; i < 3; ++i) {
        const int eighths = i == 0 ? 5 : i == 1 ? 2 : 1;
        const int less = i == 2 ? 5 : 2;
        w = std::max(w, ((needs[i] + less + eighths - 1) / eighths) * 8);
    }
    return w;
}

FormLayout FormLayout::Compute(int w, int h, bool mostrandoErro, const PanelNeeds& needs) {
    FormLayout l;
    l.PageControl1 = QRect(0, 33, w - 9, h - 110);
    l.TabSheet = QSize(w - 17, h - 138);
    const int sheetW = l.TabSheet.width();
    const int sheetH = l.TabSheet.height();
    l.RichEdit1 = QRect(0, 0, sheetW, mostrandoErro ? sheetH - 69 : sheetH);
    l.Memo1 = QRect(0, sheetH - 65, sheetW, 65);
    l.MemoAsm = QRect(0, 0, sheetW, sheetH);
    const std::array<int, 3> p = PanelWidths(w, needs);
    l.Panel1 = QRect(0, h - 71, p[0], 17);
    l.Panel2 = QRect(p[0], h - 71, p[1], 17);
    l.Panel3 = QRect(p[0] + p[1], h - 71, p[2], 17);
    return l;
}
