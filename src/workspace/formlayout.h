#pragma once

#include <QRect>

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

    static FormLayout Compute(int w, int h, bool mostrandoErro);
};
