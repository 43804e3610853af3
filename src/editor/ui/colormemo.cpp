#include "editor/ui/colormemo.h"

#include <QScrollBar>
#include <QTextBlock>

ColorMemo::ColorMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    SetFixedFont(13);
}

void ColorMemo::SetFixedFont(int pixelHeight) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(pixelHeight);
    setFont(f);
}

QStringList ColorMemo::Lines() const {
    QStringList lines;
    if (document()->isEmpty()) return lines;
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) lines << b.text();
    return lines;
}

void ColorMemo::SetLines(const QStringList& lines) { setPlainText(lines.join(QLatin1Char('\n'))); }

void ColorMemo::AddLine(const QString& line) { appendPlainText(line); }

void ColorMemo::ClearText() { clear(); }

int ColorMemo::CurrentLine() const { return textCursor().blockNumber(); }

int ColorMemo::CurrentColumn() const { return textCursor().positionInBlock(); }

int ColorMemo::TopLine() const { return firstVisibleBlock().blockNumber(); }

void ColorMemo::GoToLine(int n) {
    QTextBlock b = document()->findBlockByNumber(n);
    if (!b.isValid()) return;
    QTextCursor c(b);
    setTextCursor(c);
}

void ColorMemo::ScrollLines(int n) {
    verticalScrollBar()->setValue(verticalScrollBar()->value() + n);
}

int ColorMemo::DocPosition(int offset) const {
    int lineStart = 0; // offset counting CR LF
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next()) {
        const int len = b.length() - 1;
        if (offset <= lineStart + len || !b.next().isValid())
            return b.position() + qBound(0, offset - lineStart, len);
        if (offset < lineStart + len + 2) return b.next().position(); // inside the CR LF
        lineStart += len + 2;
    }
    return 0;
}

int ColorMemo::OffsetOfDocPosition(int position) const {
    QTextBlock b = document()->findBlock(position);
    return position + b.blockNumber(); // each earlier line break counts one more
}

void ColorMemo::SetSelection(int start, int length) {
    QTextCursor c = textCursor();
    c.setPosition(DocPosition(start));
    c.setPosition(DocPosition(start + length), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int ColorMemo::SelectionStart() const { return OffsetOfDocPosition(textCursor().selectionStart()); }

int ColorMemo::SelectionLength() const {
    return OffsetOfDocPosition(textCursor().selectionEnd()) - SelectionStart();
}

void ColorMemo::SetCaretOffset(int offset) {
    QTextCursor c = textCursor();
    c.setPosition(DocPosition(offset));
    setTextCursor(c);
}

void ColorMemo::SetRuleEnabled(int position, bool on) {
    Q_UNUSED(position)
    Q_UNUSED(on)
}

void ColorMemo::SetRuleZOrder(int position, int zOrder) {
    Q_UNUSED(position)
    Q_UNUSED(zOrder)
}
