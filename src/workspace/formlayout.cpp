#include "workspace/formlayout.h"

FormLayout FormLayout::Compute(int w, int h, bool mostrandoErro) {
    FormLayout l;
    l.PageControl1 = QRect(0, 33, w - 9, h - 110);
    l.TabSheet = QSize(w - 17, h - 138);
    const int sheetW = l.TabSheet.width();
    const int sheetH = l.TabSheet.height();
    l.RichEdit1 = QRect(0, 0, sheetW, mostrandoErro ? sheetH - 69 : sheetH);
    l.Memo1 = QRect(0, sheetH - 65, sheetW, 65);
    l.MemoAsm = QRect(0, 0, sheetW, sheetH);
    const int p1 = (w / 8) * 5 - 2;
    const int p2 = (w / 8) * 2 - 2;
    const int p3 = w / 8 - 5;
    l.Panel1 = QRect(0, h - 71, p1, 17);
    l.Panel2 = QRect(p1, h - 71, p2, 17);
    l.Panel3 = QRect(p1 + p2, h - 71, p3, 17);
    return l;
}
