// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

#include <array>

// Where the main window's controls go for an outer window size W x H ("div" rounds toward
// zero). The tab sheets take their size from the page control; the editor leaves the lowest
// 69 pixels of its sheet to the output pane while that pane is shown.
struct FormLayout {
    QRect PageControl1;
    QSize TabSheet;
    QRect RichEdit1;
    QRect Memo1;
    QRect MemoAsm;
    QRect Panel1;
    QRect Panel2;
    QRect Panel3;

    // The widths the three status panels' texts need to be read in full (0: no text).
    using PanelNeeds = std::array<int, 3>;

    // The status panels take 5/8, 2/8 and 1/8 of the width as their minimum and grow to
    // what their texts need; the growth is taken first from a panel wider than its own text,
    // and only when the row cannot hold every text from the panels that need it most.
    static FormLayout Compute(int w, int h, bool mostrandoErro, const PanelNeeds& needs = {});
    // The three panels' widths for an outer width w.
    static std::array<int, 3> PanelWidths(int w, const PanelNeeds& needs);
    // The smallest outer width at which texts of these needs are read in full.
    static int WidthFor(const PanelNeeds& needs);

    // Where a window that works beside the main window (the simulated board's pins) puts its
    // frame of outer size `outer`: beside the main window's frame `main` (right, else left)
    // where the available area `room` has space, else below it; where the main window fills
    // the screen, as low as the screen allows but under the tool bar (its bottom edge at
    // toolBarBottom), which holds the board's buttons. Always on the screen.
    static QPoint BesideMain(const QRect& main, int toolBarBottom, const QSize& outer,
                             const QRect& room);
    // The space between such a window and the main window or its tool bar.
    static constexpr int kBesideGap = 8;
};
