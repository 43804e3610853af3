// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ui/colormemo.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// A bare LF inside a line is an ordinary character of that line; the document would take it
// for a line break, so it is held as the LF symbol and turned back into an LF when read.
constexpr char16_t kLfStandIn = 0x240A;

QString ToDocument(const QString& line) {
    QString s = line;
    s.replace(QLatin1Char('\n'), QChar(kLfStandIn));
    return s;
}

QString FromDocument(const QString& text) {
    QString s = text;
    s.replace(QChar(kLfStandIn), QLatin1Char('\n'));
    return s;
}

// The editor's blocks as the line map and the scan read them.
class DocumentLines final : public LineSource {
public:
    explicit DocumentLines(const QPlainTextEdit& edit) : m_edit(edit) {}
    int Count() const override { return m_edit.document()->blockCount(); }
    int Start(int n) const override { return Block(n).position(); }
    int Length(int n) const override { return Block(n).length() - 1; }
    QString Text(int n) const override { return FromDocument(Block(n).text()); }

private:
    QTextBlock Block(int n) const { return m_edit.document()->findBlockByNumber(n); }

    const QPlainTextEdit& m_edit;
};

bool IsCollapseKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

constexpr Qt::KeyboardModifiers kHeldKeys =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

} // namespace

ColorMemo::ColorMemo(QWidget* parent)
    : QPlainTextEdit(parent), m_docLines(std::make_unique<DocumentLines>(*this)) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    SetFixedFont(13);
    connect(this, &QPlainTextEdit::textChanged, this, &ColorMemo::Change);
    // Sent before the editor lays the changed lines out again.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { KeepLongLineGlyphs(from, added); });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { Invalidate(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (m_redrawAlways) Invalidate();
    });
    // The editor scrolls vertically by moving its top line (keys, wheel, scroll bar, caret
    // moves); it reports each such scroll here, not always through scrollContentsBy.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        if (dy == 0) return;
        emit VScroll();
        Invalidate();
    });
}

QColor ColorMemo::ToQColor(VColor c, const QPalette& palette) {
    if (c & 0x80000000u) {
        switch (c & 0xFF) {
        case 5:
            return palette.color(QPalette::Base); // window background
        case 8:
            return palette.color(QPalette::Text); // window text
        case 15:
            return palette.color(QPalette::Button); // button face
        default:
            return palette.color(QPalette::Text);
        }
    }
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void ColorMemo::SetFixedFont(int pixelHeight) {
    QFont f(QStringLiteral("Courier New"));
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    f.setStyleHint(QFont::TypeWriter);
    // The text is single-byte Western text in a fixed-pitch face: no ligatures, no kerning,
    // so glyphs are looked up and measured directly instead of running the full shaper,
    // which made laying out a long line several times dearer (the places come out the same).
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setPixelSize(pixelHeight);
    setFont(f);
    Invalidate();
}

// --- lines

QStringList ColorMemo::Lines() const {
    QStringList lines;
    if (document()->isEmpty()) return lines;
    for (QTextBlock b = document()->firstBlock(); b.isValid(); b = b.next())
        lines << FromDocument(b.text());
    return lines;
}

void ColorMemo::SetLines(const QStringList& lines) {
    QStringList held;
    held.reserve(lines.size());
    for (const QString& l : lines)
        held << ToDocument(l);
    setPlainText(held.join(QLatin1Char('\n')));
}

void ColorMemo::AddLine(const QString& line) {
    appendPlainText(ToDocument(line));
}

void ColorMemo::ClearText() {
    clear();
}

QTextBlock ColorMemo::CurrentBlock() const {
    return document()->findBlock(textCursor().selectionStart());
}

int ColorMemo::CurrentLine() const {
    return CurrentBlock().blockNumber();
}

int ColorMemo::CurrentColumn() const {
    return textCursor().selectionStart() - CurrentBlock().position();
}

int ColorMemo::TopLine() const {
    return firstVisibleBlock().blockNumber();
}

void ColorMemo::GoToLine(int n) {
    n = Map().ClampLine(n);
    setTextCursor(QTextCursor(document()->findBlockByNumber(n)));
}

void ColorMemo::ScrollLines(int n) {
    ScrollLines(0, n);
}

void ColorMemo::ScrollLines(int columns, int lines) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + columns * 65536 + lines);
}

int ColorMemo::LineOffset(int n) const {
    return Map().LineOffset(n);
}

void ColorMemo::SetSelection(int start, int length) {
    const LineMap::Positions at = Map().SelectionPositions(start, length);
    QTextCursor c = textCursor();
    c.setPosition(at.Anchor);
    c.setPosition(at.Caret, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int ColorMemo::SelectionStart() const {
    return Map().OffsetAt(textCursor().selectionStart());
}

int ColorMemo::SelectionLength() const {
    const QTextCursor c = textCursor();
    return Map().SelectionOffsets(c.selectionStart(), c.selectionEnd()).Length;
}

void ColorMemo::SetCaretOffset(int offset) {
    QTextCursor c = textCursor();
    c.setPosition(Map().Position(offset));
    setTextCursor(c);
}

void ColorMemo::KeepLongLineGlyphs(int from, int added) {
    // The editor lays a changed line out whole, then drops the glyphs it measured; the caret,
    // the scroll to it and the paint that follow measured the line whole again. A long line
    // keeps its glyphs until its next change instead: one measuring per edit.
    const QTextBlock last = document()->findBlock(from + added);
    for (QTextBlock b = document()->findBlock(from); b.isValid(); b = b.next()) {
        if (b.length() > kLongLine) b.layout()->setCacheEnabled(true);
        if (b == last) break;
    }
}

// --- rules

void ColorMemo::SetColorRules(const DrawRules& rules) {
    m_rules = rules;
    m_rules.NeedPrepare = true;
    Invalidate();
}

void ColorMemo::SetRuleEnabled(int position, bool on) {
    if (position < 0 || position >= m_rules.Count()) return;
    m_rules[position].Enabled = on;
    Invalidate();
}

void ColorMemo::SetRuleZOrder(int position, int zOrder) {
    if (position < 0 || position >= m_rules.Count()) return;
    m_rules[position].ZOrder = std::uint8_t(zOrder);
    Invalidate();
}

void ColorMemo::SetHotSpot(const HotSpotSettings& hs) {
    m_hotSpot = hs;
    viewport()->setMouseTracking(hs.Active); // the pointer changes over a hot spot
    Invalidate();
}

void ColorMemo::SetColorLimMax(int n) {
    if (n == m_colorLimMax) return;
    m_drawBuffer.assign(size_t(qMax(0, n)), KeyDescr());
    m_drawBuffer.shrink_to_fit();
    m_colorLimMax = n;
}

void ColorMemo::Invalidate() {
    m_dirty = true;
    viewport()->update();
}

// --- scanning

void ColorMemo::RepaintColors(bool onlyCurrentLine) {
    Scan(onlyCurrentLine);
    if (!onlyCurrentLine) {
        viewport()->update();
        return;
    }
    const QTextBlock b = CurrentBlock();
    viewport()->update(blockBoundingGeometry(b).translated(contentOffset()).toAlignedRect());
}

void ColorMemo::Scan(bool onlyCurrentLine) {
    if (!isEnabled() || !isVisible() || !parentWidget() ||
        (m_rules.Count() == 0 && !m_hotSpot.Active))
        return;
    ScanWindow window;
    window.First = onlyCurrentLine ? CurrentLine() : TopLine();
    window.OnlyFirst = onlyCurrentLine;
    window.Height = viewport()->height();
    const QPointF origin = contentOffset();
    window.BandOf = [this, origin](int n) {
        const QRectF r = blockBoundingGeometry(document()->findBlockByNumber(n)).translated(origin);
        return LineBand{r.top(), r.height()};
    };

    PassInput in;
    in.HotSpot = &m_hotSpot;
    in.WantTabs = WantTabs();
    in.RedrawAlways = m_redrawAlways;
    in.CaretLineStart = LineOffset(CurrentLine());
    in.SelStart = SelectionStart();
    in.SelLength = SelectionLength();
    m_scan.Run(*m_docLines, window, m_rules, in, m_onDraw,
               m_drawBuffer.empty() ? nullptr : &m_drawBuffer);
    if (!onlyCurrentLine) m_dirty = false;
}

void ColorMemo::Change() {
    // One character typed within a line rescans that line only, unless the line holds a
    // character of a block marker: typing there can open or close a block that spans lines,
    // and the other lines would keep stale colours.
    const bool oneChar = m_scan.OneCharacterAdded(document()->blockCount(), Map().TotalLength());
    if (oneChar && !m_redrawAlways && !m_dirty &&
        !TouchesBlockMarker(m_rules, CurrentBlock().text())) {
        RepaintColors(true);
    } else {
        m_dirty = true;
        RepaintColors(false);
    }
}

// --- painting

void ColorMemo::paintEvent(QPaintEvent* e) {
    if (m_dirty) Scan(false);

    QPainter painter(viewport());
    QPointF offset(contentOffset());
    const QRect er = e->rect();
    const QRect viewportRect = viewport()->rect();
    const bool editable = !isReadOnly();
    QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    painter.setBrushOrigin(offset);
    painter.setPen(context.palette.text().color());
    const QPalette pal = palette();

    ++m_paintGeneration;
    QTextBlock block = firstVisibleBlock();
    while (block.isValid()) {
        const QRectF r = blockBoundingRect(block).translated(offset);
        if (!block.isVisible()) {
            offset.ry() += r.height();
            block = block.next();
            continue;
        }
        if (r.bottom() >= er.top() && r.top() <= er.bottom()) {
            const int blpos = block.position();
            const int bllen = block.length();
            QList<Piece> coloured;
            QList<QTextLayout::FormatRange> selections;
            QList<Piece> keys;
            const QList<Piece> pieces = m_scan.Pieces(block.blockNumber());
            for (const Piece& p : pieces) {
                if (p.Start + p.Length > bllen - 1) continue; // stale after an edit
                if (p.IsKeyword && m_onDrawKey)
                    keys.append(p);
                else
                    coloured.append(p);
            }
            // The editor's selection is drawn after the colours, in its own highlight.
            for (const QAbstractTextDocumentLayout::Selection& range :
                 std::as_const(context.selections)) {
                const int selStart = range.cursor.selectionStart() - blpos;
                const int selEnd = range.cursor.selectionEnd() - blpos;
                if (selStart < bllen && selEnd > 0 && selEnd > selStart) {
                    QTextLayout::FormatRange o;
                    o.start = selStart;
                    o.length = selEnd - selStart;
                    o.format = range.format;
                    selections.append(o);
                } else if (!range.cursor.hasSelection() &&
                           range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                           block.contains(range.cursor.position())) {
                    QTextLayout::FormatRange o;
                    const QTextLine l =
                        block.layout()->lineForTextPosition(range.cursor.position() - blpos);
                    o.start = l.textStart();
                    o.length = l.textLength();
                    if (o.start + o.length == bllen - 1) ++o.length;
                    o.format = range.format;
                    selections.append(o);
                }
            }
            DrawBlock(painter, block, offset, coloured, selections, er);
            const Span shown = ShownSpan(block, offset, er);
            for (const Piece& p : std::as_const(keys)) {
                if (p.Start + p.Length < shown.From || p.Start > shown.To) continue;
                const QTextLine line = block.layout()->lineForTextPosition(p.Start);
                const qreal x1 = line.cursorToX(p.Start);
                const qreal x2 = line.cursorToX(p.Start + p.Length);
                const QRect rect(int(offset.x() + x1), int(r.top() + line.y()), int(x2 - x1),
                                 fontMetrics().height());
                painter.save();
                painter.setPen(ToQColor(p.Color, pal));
                m_onDrawKey(painter, block.text().mid(p.Start, p.Length), rect,
                            VColors::kWindowText);
                painter.restore();
            }
            const bool drawCursor =
                (editable || (textInteractionFlags() & Qt::TextSelectableByKeyboard)) &&
                context.cursorPosition >= blpos && context.cursorPosition < blpos + bllen;
            if (drawCursor)
                block.layout()->drawCursor(&painter, offset, context.cursorPosition - blpos,
                                           cursorWidth());
        }
        offset.ry() += r.height();
        if (offset.y() > viewportRect.height()) break;
        block = block.next();
    }
    // Keep the copies of about two screens of lines.
    if (m_paintCache.size() > 200) {
        for (auto it = m_paintCache.begin(); it != m_paintCache.end();)
            it = m_paintGeneration - it->second.Generation > 2 ? m_paintCache.erase(it)
                                                               : std::next(it);
    }
}

QList<QTextLayout::FormatRange> ColorMemo::Colours(const QList<Piece>& pieces) const {
    const QPalette pal = palette();
    QList<QTextLayout::FormatRange> colours;
    colours.reserve(pieces.size());
    for (const Piece& p : pieces) {
        QTextLayout::FormatRange o;
        o.start = p.Start;
        o.length = p.Length;
        o.format.setForeground(ToQColor(p.Color, pal));
        if (p.ZOrder == ZOrders::kHotSpotMarker) o.format.setBackground(ToQColor(p.Color, pal));
        if (p.ZOrder == ZOrders::kHotSpotText && m_hotSpot.Underlined)
            o.format.setFontUnderline(true);
        colours.append(o);
    }
    return colours;
}

ColorMemo::Span ColorMemo::ShownSpan(const QTextBlock& block, const QPointF& offset,
                                     const QRect& clip) const {
    const int length = block.length() - 1;
    QTextLayout* layout = block.layout();
    if (length <= kLongLine || layout->lineCount() != 1) return {0, length};
    // The characters under the clip's left and right edges, and a few beyond them for the
    // glyphs that reach over a character's cell.
    constexpr int kBeyond = 8;
    const QTextLine line = layout->lineAt(0);
    const int from = line.xToCursor(clip.left() - offset.x(), QTextLine::CursorBetweenCharacters);
    const int to =
        line.xToCursor(clip.right() + 1 - offset.x(), QTextLine::CursorBetweenCharacters);
    return {qBound(0, from - kBeyond, length), qBound(0, to + kBeyond, length)};
}

void ColorMemo::DrawBlock(QPainter& painter, const QTextBlock& block, const QPointF& offset,
                          const QList<Piece>& allPieces,
                          const QList<QTextLayout::FormatRange>& allSelections, const QRect& clip) {
    QTextLayout* layout = block.layout();
    // A long line (a file of another system's line ends read as one line) is drawn from the
    // part the clip shows: its glyphs, formats and runs cost what is on screen, not what the
    // whole line holds.
    const Span span = ShownSpan(block, offset, clip);
    const bool whole = span.From == 0 && span.To == block.length() - 1;
    if (allPieces.isEmpty() && whole) {
        layout->draw(&painter, offset, allSelections, clip);
        return;
    }
    QList<Piece> pieces;
    for (const Piece& p : allPieces) {
        const int s = qMax(p.Start, span.From);
        const int e = qMin(p.Start + p.Length, span.To);
        if (e > s) pieces.append({s - span.From, e - s, p.Color, p.ZOrder, p.IsKeyword});
    }
    QList<QTextLayout::FormatRange> selections;
    for (QTextLayout::FormatRange r : allSelections) {
        const int s = qMax(r.start, span.From);
        const int e = qMin(r.start + r.length, span.To + 1);
        if (e <= s) continue;
        r.start = s - span.From;
        r.length = e - s;
        selections.append(r);
    }
    // The colours go into a copy of the line's layout, laid out with the same text, font,
    // tab stops and line geometry, so every character stands exactly where the editor put
    // it; the block's own layout and the document stay untouched. The copies of the lines
    // on screen are kept while their text, pieces, palette and geometry stay the same, so a
    // repaint of unchanged lines builds no formats at all.
    PaintLine& pl = m_paintCache[block.blockNumber()];
    pl.Generation = m_paintGeneration;
    const qint64 paletteKey = palette().cacheKey();
    const QString text = whole ? block.text() : block.text().mid(span.From, span.To - span.From);
    bool same = pl.Layout && pl.PaletteKey == paletteKey && pl.Underlined == m_hotSpot.Underlined &&
                pl.From == span.From && pl.Text == text && pl.Pieces == pieces &&
                pl.Layout->lineCount() == layout->lineCount() &&
                pl.Layout->textOption().tabStopDistance() == layout->textOption().tabStopDistance();
    const qreal startX = whole ? 0 : layout->lineAt(0).cursorToX(span.From);
    for (int i = 0; same && i < layout->lineCount(); ++i)
        same = pl.Layout->lineAt(i).width() == layout->lineAt(i).width() &&
               pl.Layout->lineAt(i).position() ==
                   (whole ? layout->lineAt(i).position()
                          : QPointF(startX, layout->lineAt(i).position().y()));
    if (!same) {
        pl.Text = text;
        pl.From = span.From;
        pl.Pieces = pieces;
        pl.PaletteKey = paletteKey;
        pl.Underlined = m_hotSpot.Underlined;
        pl.Layout = std::make_unique<QTextLayout>(pl.Text, document()->defaultFont());
        pl.Layout->setTextOption(layout->textOption());
        pl.Layout->setFormats(Colours(pieces));
        // Without the cache QTextLayout drops its shaped glyphs at endLayout() and shapes
        // the line again on every draw, which made a coloured repaint cost several plain ones.
        pl.Layout->setCacheEnabled(true);
        pl.Layout->beginLayout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine src = layout->lineAt(i);
            QTextLine dst = pl.Layout->createLine();
            if (!dst.isValid()) break;
            dst.setLeadingIncluded(true);
            if (whole) {
                dst.setLineWidth(src.width());
                dst.setPosition(src.position());
            } else {
                // A part of a line starts where its first character stands in the whole
                // line (its x counts the line's own); the position is set before the width,
                // as the tab stops are measured from it.
                dst.setPosition(QPointF(startX, src.position().y()));
                dst.setLineWidth(src.width());
            }
        }
        pl.Layout->endLayout();
        pl.Runs = GlyphRuns(*pl.Layout, pieces);
    }
    // A line without a selection, underline or marker background is drawn straight from its
    // glyph runs, one pen per colour: the same glyphs at the same places as the layout would
    // draw them, without resolving the formats again on every repaint.
    if (!pl.Runs.isEmpty() && selections.isEmpty()) {
        const QPen text = painter.pen();
        for (const ColouredRun& r : std::as_const(pl.Runs)) {
            painter.setPen(r.Colour.isValid() ? QPen(r.Colour) : text);
            painter.drawGlyphRun(offset, r.Run);
        }
        painter.setPen(text);
        return;
    }
    pl.Layout->draw(&painter, offset, selections, clip);
}

QList<ColorMemo::ColouredRun> ColorMemo::GlyphRuns(const QTextLayout& layout,
                                                   const QList<Piece>& pieces) const {
    QList<ColouredRun> runs;
    const QPalette pal = palette();
    int at = 0;
    const auto add = [&](int from, int length, const QColor& colour) {
        if (length <= 0) return;
        for (const QGlyphRun& g : layout.glyphRuns(from, length))
            runs.append({g, colour});
    };
    for (const Piece& p : pieces) {
        // Markers with a background, underlined hot spots and overlapping pieces keep the
        // layout's own drawing.
        if (p.ZOrder == ZOrders::kHotSpotMarker || p.ZOrder == ZOrders::kHotSpotText ||
            p.Start < at)
            return {};
        add(at, p.Start - at, QColor()); // the editor's text colour
        add(p.Start, p.Length, ToQColor(p.Color, pal));
        at = p.Start + p.Length;
    }
    add(at, layout.text().size() - at, QColor());
    return runs;
}

// --- events that change what is shown

void ColorMemo::scrollContentsBy(int dx, int dy) {
    QPlainTextEdit::scrollContentsBy(dx, dy);
    if (dx != 0) emit HScroll();
    // The whole window is coloured again: a line that was partly visible may now be whole.
    Invalidate();
}

void ColorMemo::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    Invalidate();
}

void ColorMemo::showEvent(QShowEvent* e) {
    QPlainTextEdit::showEvent(e);
    Invalidate();
}

void ColorMemo::changeEvent(QEvent* e) {
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::EnabledChange ||
        e->type() == QEvent::PaletteChange) {
        m_paintCache.clear();
        Invalidate();
    }
}

void ColorMemo::keyPressEvent(QKeyEvent* e) {
    // A movement key first collapses the selection to its end, so the colours under it
    // come back, and then moves from there.
    QTextCursor c = textCursor();
    if (c.hasSelection() && !(e->modifiers() & kHeldKeys) && IsCollapseKey(e->key())) {
        c.setPosition(c.selectionEnd());
        setTextCursor(c);
        m_dirty = true;
        RepaintColors(false);
    }
    QPlainTextEdit::keyPressEvent(e);
}

void ColorMemo::keyReleaseEvent(QKeyEvent* e) {
    QPlainTextEdit::keyReleaseEvent(e);
    if (e->key() == Qt::Key_Shift && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        m_dirty = true;
        RepaintColors(false);
    }
}

void ColorMemo::mousePressEvent(QMouseEvent* e) {
    QPlainTextEdit::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && e->buttons() == Qt::LeftButton) {
        m_dirty = true;
        RepaintColors(false);
    }
}

void ColorMemo::mouseReleaseEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    m_dirty = true;
    RepaintColors(false);
    if (m_hotSpot.Active && m_onHotSpot)
        emit HotSpotClick(HotSpotTextUnder(e->position().toPoint()));
}

void ColorMemo::mouseMoveEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseMoveEvent(e);
    if (!m_hotSpot.Active) return;
    const bool on = HotSpotUnder(e->position().toPoint());
    if (on != m_onHotSpot) {
        m_onHotSpot = on;
        viewport()->setCursor(on ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
}

bool ColorMemo::HotSpotUnder(const QPoint& pos) const {
    const QTextCursor c = cursorForPosition(pos);
    const QString text = c.block().text();
    const int at = c.positionInBlock();
    const qsizetype end = text.indexOf(QChar(uchar(m_hotSpot.EndChar)), at);
    const qsizetype begin = text.indexOf(QChar(uchar(m_hotSpot.BeginChar)), at);
    return end >= 0 && (end < begin || begin < 0 || m_hotSpot.BeginChar == m_hotSpot.EndChar);
}

QString ColorMemo::HotSpotTextUnder(const QPoint& pos) const {
    const QTextCursor c = cursorForPosition(pos);
    const QString text = c.block().text();
    const int at = c.positionInBlock();
    qsizetype end = text.indexOf(QChar(uchar(m_hotSpot.EndChar)), at);
    if (end < 0) end = text.size();
    const QString tail = text.mid(at, end - at);
    const QString before = text.left(at);
    const qsizetype begin = before.lastIndexOf(QChar(uchar(m_hotSpot.BeginChar)));
    const QString head = begin < 0 ? before : before.mid(begin + 1);
    return FromDocument(head + tail);
}
