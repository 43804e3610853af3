// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/colorpass.h"
#include "editor/colorrules.h"
#include "editor/linemap.h"
#include "editor/visiblescan.h"

#include <QGlyphRun>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <unordered_map>

// The multi-line editor used for the source, the output pane and the error window. Its text
// is a list of single-byte lines; character offsets count a CR LF between lines, as the
// build pipelines and the error display compute them.
//
// The colouring layer never changes the text. It scans the fully visible lines with the
// control's rules, merges the runs by z-order and draws each run's characters in its colour
// at the positions the editor's own layout gives them; the selection, the caret and tab gaps
// are drawn as the editor draws them.
class ColorMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    // Draws a keyword run instead of the control: the run's text, its rectangle, and the
    // control's font colour (the painter's pen holds the run's colour).
    using KeyDrawHandler =
        std::function<void(QPainter& canvas, const QString& key, const QRect& rect, VColor kColor)>;

    // One coloured piece of a line, in that line's character positions.
    using Piece = VisibleScan::Piece;

    explicit ColorMemo(QWidget* parent = nullptr);

    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    void AddLine(const QString& line);
    void ClearText();

    // Line and column of the selection start (the caret when nothing is selected), from 0:
    // a selection made forward still reports where it began.
    int CurrentLine() const;
    int CurrentColumn() const;
    // The first visible line, from 0.
    int TopLine() const;
    // Puts the caret at the start of line n (clamped to the text), with no selection.
    void GoToLine(int n);
    // Scrolls by n lines (negative: up).
    void ScrollLines(int n);
    // Scrolls by columns * 65536 + lines lines, as the main window asks for (0, -100).
    void ScrollLines(int columns, int lines);

    // Selects `length` characters from `start`, offsets of the whole text with CR LF line ends.
    void SetSelection(int start, int length);
    int SelectionStart() const;
    int SelectionLength() const;
    // Puts the caret at an offset of the whole text (the end when the text is shorter).
    void SetCaretOffset(int offset);
    // The whole-text offset of the start of line n.
    int LineOffset(int n) const;

    // Font "Courier New" at a pixel height (a metric-compatible face stands in on Linux).
    void SetFixedFont(int pixelHeight);
    // Room on the left of the text for a gutter drawn beside it.
    void SetLeftMargin(int pixels) { setViewportMargins(pixels, 0, 0, 0); }

    // --- colouring
    DrawRules& ColorRules() { return m_rules; }
    void SetColorRules(const DrawRules& rules);
    // Colouring rules, addressed by their position in the rule list; they take effect at the
    // next repaint.
    void SetRuleEnabled(int position, bool on);
    void SetRuleZOrder(int position, int zOrder);

    HotSpotSettings& HotSpot() { return m_hotSpot; }
    void SetHotSpot(const HotSpotSettings& hs);
    bool RedrawAlways() const { return m_redrawAlways; }
    void SetRedrawAlways(bool on) { m_redrawAlways = on; }
    // The tab key inserts a tab; tab characters keep the editor's own drawing.
    bool WantTabs() const { return !tabChangesFocus(); }
    void SetWantTabs(bool on) { setTabChangesFocus(!on); }
    // Capacity of the run buffer handed to the OnDraw handler; 0: no buffer.
    int ColorLimMax() const { return m_colorLimMax; }
    void SetColorLimMax(int n);
    void SetOnDraw(DrawHandler handler) { m_onDraw = std::move(handler); }
    void SetOnDrawKey(KeyDrawHandler handler) { m_onDrawKey = std::move(handler); }

    // Rescans and repaints the colours: the visible lines, or only the caret's line.
    virtual void RepaintColors(bool onlyCurrentLine);

    // What the last scan saw and found, for tests and the benchmark.
    using ScanInfo = VisibleScan::Info;
    const ScanInfo& LastScan() const { return m_scan.Last(); }
    // The coloured pieces drawn on line n (painted runs only).
    QList<Piece> LinePieces(int n) const { return m_scan.Pieces(n); }

    static QColor ToQColor(VColor c, const QPalette& palette);

signals:
    void VScroll();
    void HScroll();
    void HotSpotClick(const QString& src);

protected:
    void paintEvent(QPaintEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void Change();
    void Scan(bool onlyCurrentLine);
    void Invalidate();
    // Lets the long lines among those changed from `from` keep their shaped glyphs.
    void KeepLongLineGlyphs(int from, int added);
    LineMap Map() const { return LineMap(*m_docLines); }
    // The block holding the selection start.
    QTextBlock CurrentBlock() const;
    bool HotSpotUnder(const QPoint& pos) const;
    QString HotSpotTextUnder(const QPoint& pos) const;
    // Draws a line with the colours of `pieces` (the scan's pieces drawn as text colours).
    void DrawBlock(QPainter& painter, const QTextBlock& block, const QPointF& offset,
                   const QList<VisibleScan::Piece>& pieces,
                   const QList<QTextLayout::FormatRange>& selections, const QRect& clip);
    QList<QTextLayout::FormatRange> Colours(const QList<VisibleScan::Piece>& pieces) const;
    // Lines longer than this are drawn from the part the clip shows.
    static constexpr int kLongLine = 2000;
    // The characters [From, To) of a block that a paint shows: all of a short line.
    struct Span {
        int From = 0;
        int To = 0;
    };
    Span ShownSpan(const QTextBlock& block, const QPointF& offset, const QRect& clip) const;
    struct ColouredRun {
        QGlyphRun Run;
        QColor Colour; // invalid: the editor's text colour
    };
    // The glyphs of a coloured line copy, split where the colour changes; empty when the line
    // needs the layout's own drawing (backgrounds, underlines).
    QList<ColouredRun> GlyphRuns(const QTextLayout& layout,
                                 const QList<VisibleScan::Piece>& pieces) const;

    DrawRules m_rules;
    HotSpotSettings m_hotSpot;
    std::unique_ptr<const LineSource> m_docLines; // the document's blocks as lines
    VisibleScan m_scan;
    bool m_redrawAlways = false;
    int m_colorLimMax = 0;
    std::vector<KeyDescr> m_drawBuffer;
    DrawHandler m_onDraw;
    KeyDrawHandler m_onDrawKey;

    struct PaintLine {
        QString Text; // the line, or the part of a long line drawn
        int From = 0; // where that part starts in the line
        QList<VisibleScan::Piece> Pieces;
        qint64 PaletteKey = 0;
        bool Underlined = false;
        std::unique_ptr<QTextLayout> Layout;
        QList<ColouredRun> Runs;
        quint64 Generation = 0;
    };
    std::unordered_map<int, PaintLine> m_paintCache; // coloured copies of the lines on screen
    quint64 m_paintGeneration = 0;
    bool m_dirty = true;
    bool m_onHotSpot = false;
};
