// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ui/linenumbergutter.h"

#include "editor/ui/colormemo.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

namespace {
// kPadding is added on each side of the numbers; kMinDigits keeps room for three digits, so below
// 1000 lines the width does not change.
constexpr int kPadding = 4;
constexpr int kMinDigits = 3;
} // namespace

const QColor LineNumberGutter::kMarkColor(0xd0, 0x20, 0x20);

// The gutter is a child laid over the editor's left margin; the event filter follows the editor's
// resizes and font changes, and the opaque attribute holds because paintEvent fills its whole
// rectangle.
LineNumberGutter::LineNumberGutter(ColorMemo* editor) : QWidget(editor), m_editor(editor) {
    setObjectName(QStringLiteral("LineNumbers"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    editor->installEventFilter(this);
    connect(editor, &QPlainTextEdit::blockCountChanged, this, &LineNumberGutter::UpdateWidth);
    connect(editor, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        // A nonzero dy means the editor scrolled: the gutter moves its pixels by the same amount;
        // otherwise only the rows the editor updated are repainted.
        if (dy != 0)
            scroll(0, dy);
        else
            update(0, rect.y(), width(), rect.height());
    });
    // The caret's line number is drawn darker than the others.
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, [this] { update(); });
    UpdateWidth();
}

void LineNumberGutter::SetShown(bool on) {
    m_shown = on;
    setVisible(on);
    UpdateWidth();
}

void LineNumberGutter::SetMarkedLine(int line) {
    const QTextBlock block = m_editor->document()->findBlockByNumber(line);
    // The mark is held as a cursor at the block's start, so edits above move it along; a negative
    // or unknown line clears it.
    m_mark = line >= 0 && block.isValid() ? QTextCursor(block) : QTextCursor();
    update();
}

int LineNumberGutter::MarkedLine() const {
    return m_mark.isNull() ? -1 : m_mark.blockNumber();
}

int LineNumberGutter::GutterWidth() const {
    // Digits times the width of '9' plus padding; e.g. 3 digits at 7 pixels give 29. A hidden
    // gutter takes 0, so the editor's margin closes.
    return m_shown ? 2 * kPadding +
                         m_digits * m_editor->fontMetrics().horizontalAdvance(QLatin1Char('9'))
                   : 0;
}

void LineNumberGutter::UpdateWidth() {
    // e.g. 12345 lines need 5 digits; fewer than 1000 still take 3.
    m_digits = qMax(kMinDigits, int(QString::number(m_editor->blockCount()).size()));
    // The gutter copies the editor's font, so the numbers match the text's size.
    setFont(m_editor->font());
    m_editor->SetLeftMargin(GutterWidth());
    Place();
    update();
}

void LineNumberGutter::Place() {
    const QRect r = m_editor->contentsRect();
    // The gutter spans the editor's full content height at its left edge.
    setGeometry(r.left(), r.top(), GutterWidth(), r.height());
}

bool LineNumberGutter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor) {
        if (event->type() == QEvent::Resize)
            Place();
        else if (event->type() == QEvent::FontChange)
            UpdateWidth(); // zoom: the numbers follow the text's size
    }
    // The editor's events are only observed, never consumed.
    return QWidget::eventFilter(watched, event);
}

void LineNumberGutter::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QPalette pal = m_editor->palette();
    p.fillRect(e->rect(), pal.color(QPalette::Window));
    const int marked = MarkedLine();
    const int caretLine = m_editor->textCursor().blockNumber();
    const int right = width() - kPadding;
    QFont bold = font();
    bold.setBold(true);
    // Lines stand where the editor's caret would stand at their start, so the numbers keep
    // to the text whatever the scroll, font or frame.
    for (QTextBlock block = m_editor->document()->findBlockByNumber(m_editor->TopLine());
         block.isValid(); block = block.next()) {
        const QRect caret = m_editor->cursorRect(QTextCursor(block));
        // Blocks are laid out top to bottom, so the first one below the repaint area ends the
        // loop; those above it are skipped.
        if (caret.top() > e->rect().bottom()) break;
        if (caret.bottom() < e->rect().top()) continue;
        const QRect band(0, caret.top(), width(), caret.height());
        const int n = block.blockNumber();
        // The marked line gets a red band with white bold text; this takes precedence over the
        // caret line's darker number.
        if (n == marked) {
            p.fillRect(band, kMarkColor);
            p.setPen(Qt::white);
            p.setFont(bold);
        } else {
            p.setPen(n == caretLine ? pal.color(QPalette::Text)
                                    : pal.color(QPalette::Disabled, QPalette::Text));
            p.setFont(font());
        }
        // Numbers are right-aligned kPadding short of the edge and shown from 1.
        p.drawText(QRect(0, band.top(), right, band.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(n + 1));
    }
}
