// SPDX-License-Identifier: GPL-3.0-or-later
// The colouring editor control: its line operations, which lines it colours, single-line
// rescans, the selection and tab gaps, rule switches, hot spots and what reaches the screen.
#include "editor/rulesets.h"
#include "editor/ui/colormemo.h"
#include "support/textlines.h"
#include "support/verifycmp.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

#include <functional>
#include <limits>

namespace {

// A shown source editor whose window holds ten and a half lines.
struct Fixture {
    QWidget top;
    ColorMemo* memo;
    explicit Fixture(const QStringList& lines = {}) {
        memo = new ColorMemo(&top);
        memo->SetColorRules(RuleSets::SourceRules());
        memo->SetWantTabs(true);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        const int lh = memo->fontMetrics().height();
        const int margin = int(memo->document()->documentMargin());
        memo->setGeometry(0, 0, 400, margin + 10 * lh + lh / 2 + 2 * memo->frameWidth());
        top.resize(420, 400);
        memo->SetLines(lines);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        Paint();
    }
    void Paint() { memo->viewport()->repaint(); }
    // "start+length" of each coloured piece of line n.
    QString Pieces(int n) const {
        QStringList out;
        for (const ColorMemo::Piece& p : memo->LinePieces(n))
            out << QStringLiteral("%1+%2").arg(p.Start).arg(p.Length);
        return out.join(QLatin1Char(' '));
    }
    QRect CharRect(int line, int column) const {
        QTextCursor c(memo->document()->findBlockByNumber(line));
        c.setPosition(c.position() + column);
        return memo->cursorRect(c);
    }
};

} // namespace

class TestColorMemo : public QObject {
    Q_OBJECT
private slots:
    void linesKeepEveryByte();
    void offsets_data();
    void offsets();
    void goToLine_data();
    void goToLine();
    void currentLineIsTheSelectionStart_data();
    void currentLineIsTheSelectionStart();
    void scrolling();
    void onlyFullyVisibleLinesColoured();
    void blockComments();
    void singleCharacterRescansItsLine();
    void selectionAndArrowKeys();
    void tabGapKeepsEditorDrawing();
    void ruleSwitchesTakeEffect();
    void coloursReachTheScreen();
    void glyphRunsMatchLayoutDrawing();
    void longLineColoursWhereTheEditorPutsThem();
    void longLineCostsWhatIsShown();
    void longLineMeasuredOncePerKey();
    void hotSpotClick();
    void onDrawHandler();
};

void TestColorMemo::linesKeepEveryByte() {
    Fixture f;
    QString all;
    for (int c = 1; c < 256; ++c)
        if (c != '\r') all += QChar(c);
    const QStringList lines = {QStringLiteral("a\nb\n"), all, QString(), QStringLiteral("\nz")};
    f.memo->SetLines(lines);
    QCOMPARE(f.memo->document()->blockCount(), 4); // a bare LF stays inside its line
    QCOMPARE(f.memo->Lines(), lines);
    f.memo->AddLine(QStringLiteral("x\ny"));
    QCOMPARE(f.memo->Lines().last(), QStringLiteral("x\ny"));
}

void TestColorMemo::offsets_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("selected");
    // Lines "abc", "de", "fgh": offsets 0-2, CR LF 3-4, 5-6, CR LF 7-8, 9-11.
    QTest::newRow("within a line") << 1 << 2 << 1 << 2 << "bc";
    QTest::newRow("across a line end") << 2 << 4 << 2 << 4 << QString("c\u2029d");
    QTest::newRow("start on the CR") << 3 << 2 << 3 << 2 << QString("\u2029");
    QTest::newRow("start on the LF") << 4 << 2 << 5 << 1 << "d";
    QTest::newRow("past the end") << 10 << 50 << 10 << 2 << "gh";
}

void TestColorMemo::offsets() {
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, selected);
    Fixture f({"abc", "de", "fgh"});
    f.memo->SetSelection(start, length);
    QCOMPARE(f.memo->SelectionStart(), selStart);
    QCOMPARE(f.memo->SelectionLength(), selLength);
    QCOMPARE(f.memo->textCursor().selectedText(), selected);
}

void TestColorMemo::goToLine_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("line");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("middle") << 2 << 2;
    QTest::newRow("negative") << -4 << 0;
    QTest::newRow("beyond the last") << 99 << 3;
}

void TestColorMemo::goToLine() {
    QFETCH(int, n);
    QFETCH(int, line);
    Fixture f({"one", "two", "three", "four"});
    f.memo->SetSelection(1, 6);
    f.memo->GoToLine(n);
    QCOMPARE(f.memo->CurrentLine(), line);
    QCOMPARE(f.memo->CurrentColumn(), 0);
    QCOMPARE(f.memo->SelectionLength(), 0);
    f.memo->SetCaretOffset(f.memo->LineOffset(line) + 2);
    QCOMPARE(f.memo->CurrentColumn(), 2);
}

void TestColorMemo::currentLineIsTheSelectionStart_data() {
    QTest::addColumn<int>("anchor"); // whole-text offsets; lines "abcd", "efgh", "ijkl"
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("redrawn"); // the RedrawAlways run on that line
    QTest::newRow("forward selection") << 2 << 15 << 0 << 2 << "0+2";
    QTest::newRow("backward selection") << 15 << 2 << 0 << 2 << "0+2";
    QTest::newRow("caret alone") << 8 << 8 << 1 << 2 << "0+3";
}

// The line operations, the RedrawAlways run and the one-line rescan all work from the
// selection start, wherever the caret stands.
void TestColorMemo::currentLineIsTheSelectionStart() {
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, redrawn);
    Fixture f({"abcd", "efgh", "ijkl"});
    f.memo->SetRedrawAlways(true);
    f.memo->SetCaretOffset(caret);
    const int caretPosition = f.memo->textCursor().position();
    f.memo->SetCaretOffset(anchor);
    QTextCursor c = f.memo->textCursor();
    c.setPosition(caretPosition, QTextCursor::KeepAnchor);
    f.memo->setTextCursor(c);
    QCOMPARE(f.memo->CurrentLine(), line);
    QCOMPARE(f.memo->CurrentColumn(), column);
    f.Paint();
    // The run from the line start to the selection start (its last character stays with the
    // selection, which the editor draws itself).
    QCOMPARE(f.Pieces(line), redrawn);
}

void TestColorMemo::scrolling() {
    Fixture f(Numbered(200, QStringLiteral("line %1")));
    QSignalSpy scrolled(f.memo, &ColorMemo::VScroll);
    f.memo->ScrollLines(50);
    QCOMPARE(f.memo->TopLine(), 50);
    VERIFY_CMP(scrolled.count(), >, 0);
    f.memo->ScrollLines(0, -100); // brings the pane back to its top
    QCOMPARE(f.memo->TopLine(), 0);
    f.memo->ScrollLines(1, 0); // a column count scrolls by 65536 lines: to the end
    QCOMPARE(f.memo->verticalScrollBar()->value(), f.memo->verticalScrollBar()->maximum());

    // Every way of scrolling colours the lines that come into view.
    f.memo->GoToLine(0);
    f.memo->setFocus();
    f.Paint();
    QTest::keyClick(f.memo, Qt::Key_PageDown);
    f.Paint();
    VERIFY_CMP(f.memo->TopLine(), >, 0);
    QCOMPARE(f.memo->LastScan().FirstLine, f.memo->TopLine());
    QTest::keyClick(f.memo, Qt::Key_Down, Qt::ControlModifier);
    f.Paint();
    QCOMPARE(f.memo->LastScan().FirstLine, f.memo->TopLine());
}

void TestColorMemo::onlyFullyVisibleLinesColoured() {
    Fixture f(Numbered(40, QStringLiteral("for %1")));
    const ColorMemo::ScanInfo& scan = f.memo->LastScan();
    QCOMPARE(scan.FirstLine, 0);
    QCOMPARE(scan.LineCount, 10);
    const int height = f.memo->viewport()->height();
    VERIFY_CMP(f.CharRect(9, 0).bottom(), <, height);
    VERIFY_CMP(f.CharRect(10, 0).top(), <, height); // the eleventh line shows in part
    QCOMPARE(f.Pieces(9), QStringLiteral("0+3 4+1"));
    QCOMPARE(f.Pieces(10), QString()); // plain until it is scrolled fully into view
    QCOMPARE(scan.Limit, f.memo->LineOffset(10));

    f.memo->ScrollLines(1);
    f.Paint();
    QCOMPARE(f.memo->LastScan().FirstLine, 1);
    QCOMPARE(f.Pieces(10), QStringLiteral("0+3 4+2"));
    QCOMPARE(f.Pieces(0), QString());
}

void TestColorMemo::blockComments() {
    QStringList lines = Numbered(12, QStringLiteral("x %1"));
    lines[1] = QStringLiteral("/* for 12");
    lines[3] = QStringLiteral("c */ for");
    lines[7] = QStringLiteral("/* open");
    lines[10] = QStringLiteral("*/ shut");
    Fixture f(lines);
    // Closed within the scanned lines: grey across them (the first line is also a line comment).
    QCOMPARE(f.memo->LinePieces(2).size(), 1);
    QCOMPARE(f.memo->LinePieces(2).first().Color, VColors::kGray);
    QCOMPARE(f.Pieces(3), QStringLiteral("0+4 5+3"));
    // Its end lies on the partly visible line: the block stays plain but for the line comment.
    QCOMPARE(f.Pieces(7), QStringLiteral("0+7"));
    QCOMPARE(f.memo->LinePieces(7).first().ZOrder, std::uint8_t(3));
    QCOMPARE(f.Pieces(8), QStringLiteral("2+1"));
    QCOMPARE(f.Pieces(9), QStringLiteral("2+1"));

    // Once the end is typed on a visible line, the whole block turns grey.
    f.memo->setFocus();
    f.memo->SetCaretOffset(f.memo->LineOffset(9) + 3);
    // A character typed on a line that holds a block marker's character rescans every line.
    QTest::keyClicks(f.memo, QStringLiteral("*/"));
    QCOMPARE(f.memo->LastScan().LineCount, 10);
    QCOMPARE(f.Pieces(8), QStringLiteral("0+3"));
    QCOMPARE(f.Pieces(9), QStringLiteral("0+5"));
    QCOMPARE(f.memo->LinePieces(9).first().Color, VColors::kGray);

    // A block whose start lies above the first visible line is not seen.
    f.memo->ScrollLines(2);
    f.Paint();
    QCOMPARE(f.Pieces(3), QStringLiteral("5+3"));
}

void TestColorMemo::singleCharacterRescansItsLine() {
    Fixture f(Numbered(30, QStringLiteral("goto %1")));
    f.memo->setFocus();
    f.memo->SetCaretOffset(f.memo->LineOffset(5) + 6);
    f.Paint();
    QTest::keyClicks(f.memo, QStringLiteral(" if"));
    QCOMPARE(f.memo->LastScan().FirstLine, 5);
    QCOMPARE(f.memo->LastScan().LineCount, 1);
    QCOMPARE(f.Pieces(5), QStringLiteral("0+4 5+1 7+2"));
    f.Paint(); // the window repaints without scanning again
    QCOMPARE(f.memo->LastScan().LineCount, 1);
    QCOMPARE(f.Pieces(4), QStringLiteral("0+4 5+1"));

    QTest::keyClick(f.memo, Qt::Key_Return); // the line count changes: every visible line
    QCOMPARE(f.memo->LastScan().FirstLine, 0);
    QCOMPARE(f.memo->LastScan().LineCount, 10);
}

void TestColorMemo::selectionAndArrowKeys() {
    Fixture f({"if for then", "next"});
    f.memo->setFocus();
    f.memo->SetSelection(3, 3);
    f.Paint();
    QCOMPARE(f.Pieces(0), QStringLiteral("0+2 7+4")); // the selection keeps its own colours

    QTest::keyClick(f.memo, Qt::Key_Right, Qt::ShiftModifier); // extends, no collapse
    QCOMPARE(f.memo->SelectionLength(), 4);
    QTest::keyClick(f.memo, Qt::Key_Left); // collapses to the end, then moves from there
    QCOMPARE(f.memo->SelectionLength(), 0);
    QCOMPARE(f.memo->SelectionStart(), 6);
    f.Paint();
    QCOMPARE(f.Pieces(0), QStringLiteral("0+2 3+3 7+4"));
}

void TestColorMemo::tabGapKeepsEditorDrawing() {
    Fixture f({"\tfor\tx"});
    QCOMPARE(f.Pieces(0), QStringLiteral("1+3"));
    // The keyword is drawn where the editor laid it out, after the tab stop.
    VERIFY_CMP(f.CharRect(0, 1).left(), >,
               f.memo->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
}

void TestColorMemo::ruleSwitchesTakeEffect() {
    Fixture f({"for b0 = 1 ' com"});
    QCOMPARE(f.Pieces(0), QStringLiteral("0+3 4+2 9+1 11+5"));
    f.memo->SetRuleEnabled(RuleSets::kVt1Keywords, false);
    f.memo->SetRuleEnabled(RuleSets::kComments, false);
    f.Paint();
    QCOMPARE(f.Pieces(0), QStringLiteral("0+3 9+1")); // "for" is also an AVR and a C keyword
    f.memo->SetRuleZOrder(RuleSets::kNumbers, 2);
    f.Paint();
    QCOMPARE(f.memo->LinePieces(0).last().ZOrder, std::uint8_t(2));
    f.memo->SetRuleEnabled(99, true); // no rule there: nothing happens
}

void TestColorMemo::coloursReachTheScreen() {
    Fixture f({"for plain"});
    f.memo->setReadOnly(true); // no caret over the text
    f.Paint();
    const QImage shot = f.memo->viewport()->grab().toImage();
    auto inks = [&](int fromCol, int toCol) {
        QSet<QRgb> seen;
        const QRect r = f.CharRect(0, fromCol).united(f.CharRect(0, toCol));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.lightness() < 200) seen.insert(c.rgb());
            }
        return seen;
    };
    const QSet<QRgb> keyword = inks(0, 3);
    const QSet<QRgb> plain = inks(4, 9);
    QVERIFY(!keyword.isEmpty() && !plain.isEmpty());
    const bool blue = std::any_of(keyword.begin(), keyword.end(), [](QRgb c) {
        return qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 90;
    });
    const bool plainBlue =
        std::any_of(plain.begin(), plain.end(), [](QRgb c) { return qBlue(c) > qRed(c) + 60; });
    QVERIFY(blue);
    QVERIFY(!plainBlue);
}

// Unselected coloured lines are painted from cached glyph runs; a line holding part of the
// selection is painted by its layout. Both must put the same pixels on the screen.
void TestColorMemo::glyphRunsMatchLayoutDrawing() {
    const QString line = QStringLiteral("\tfor b0 = 1 to 9\t' conta");
    Fixture f({line, line, QString()});
    f.memo->setReadOnly(true); // no caret over the text
    // Only the line break after line 1 (CR LF in the editor's offsets) is selected: its text
    // is unselected but drawn by the layout.
    f.memo->SetSelection(2 * int(line.size()) + 2, 2);
    f.Paint();
    const QImage shot = f.memo->viewport()->grab().toImage();
    const QRect r0 = f.CharRect(0, 0).united(f.CharRect(0, int(line.size()) - 1));
    const int dy = f.CharRect(1, 0).top() - f.CharRect(0, 0).top();
    const int right = f.CharRect(0, int(line.size())).left() - 1;
    int inked = 0;
    for (int y = r0.top(); y <= r0.bottom(); ++y)
        for (int x = r0.left(); x < right; ++x) {
            const QRgb a = shot.pixel(x, y);
            QCOMPARE(shot.pixel(x, y + dy), a);
            if (qGray(a) < 200) ++inked;
        }
    VERIFY_CMP(inked, >, 50);
}

// A long line is drawn from the part on screen; that part's characters, tabs among them,
// stand where the editor's own layout of the whole line puts them.
void TestColorMemo::longLineColoursWhereTheEditorPutsThem() {
    QString line;
    for (int i = 0; i < 1500; ++i)
        line += QStringLiteral("\tx");
    line += QLatin1Char(' ');
    const int at = int(line.size());
    line += QStringLiteral("for plain");
    Fixture f({line});
    f.memo->setReadOnly(true); // no caret over the text
    f.memo->SetCaretOffset(at + 9);
    f.memo->ensureCursorVisible();
    f.Paint();
    const QImage shot = f.memo->viewport()->grab().toImage();
    const auto inks = [&](int fromCol, int toCol) {
        QSet<QRgb> seen;
        const QRect r = f.CharRect(0, fromCol).united(f.CharRect(0, toCol));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = qMax(0, r.left()); x <= r.right() && x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c.lightness() < 200) seen.insert(c.rgb());
            }
        return seen;
    };
    const auto blue = [](const QSet<QRgb>& inked) {
        return std::any_of(inked.begin(), inked.end(),
                           [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 90; });
    };
    QVERIFY(f.CharRect(0, at).left() > 0);
    const QSet<QRgb> keyword = inks(at, at + 3);
    const QSet<QRgb> plain = inks(at + 4, at + 9);
    QVERIFY(!keyword.isEmpty() && !plain.isEmpty());
    QVERIFY(blue(keyword));
    QVERIFY(!blue(plain));
    QVERIFY(!blue(inks(at - 6, at - 1)));
}

// A long line (a file of bare LFs read as one line) costs the colouring what the window
// shows: opening it and typing in it cost about what a plain QPlainTextEdit given the same
// text costs (the bounds are generous; bench_longline measures both). Before, the colouring
// of a line of 64 KB took a minute to open.
void TestColorMemo::longLineCostsWhatIsShown() {
    QString line;
    for (int i = 0; line.size() < 128 * 1024; ++i)
        line += QStringLiteral("for b%1 = 1 to 9 : high 7 ' loop %2\n").arg(i % 14).arg(i);
    // Opening, then three characters typed: the time to open and the fastest key.
    const auto measure = [&](QPlainTextEdit* edit, const std::function<void()>& open) {
        QElapsedTimer clock;
        clock.start();
        open();
        edit->viewport()->repaint();
        const qint64 openMs = clock.elapsed();
        edit->setFocus();
        QTextCursor c = edit->textCursor();
        c.setPosition(14);
        edit->setTextCursor(c);
        qint64 keyMs = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            clock.restart();
            QTest::keyClick(edit, Qt::Key_X);
            edit->viewport()->repaint();
            keyMs = qMin(keyMs, clock.elapsed());
        }
        return std::pair{openMs, keyMs};
    };
    Fixture f;
    const auto [openMs, keyMs] = measure(f.memo, [&] { f.memo->SetLines({line}); });
    QCOMPARE(f.memo->Lines().first().left(23), QStringLiteral("for b0 = 1 to xxx9 : hi"));

    QPlainTextEdit* plain = new QPlainTextEdit(&f.top);
    plain->setLineWrapMode(QPlainTextEdit::NoWrap);
    plain->setFont(f.memo->font());
    plain->setGeometry(f.memo->geometry());
    plain->show();
    f.memo->hide();
    const auto [plainOpenMs, plainKeyMs] = measure(plain, [&] {
        plain->setPlainText(QString(line).replace(QLatin1Char('\n'), QChar(0x240A)));
    });
    VERIFY_CMP(openMs, <, 3 * plainOpenMs + 300);
    VERIFY_CMP(keyMs, <, 3 * plainKeyMs + 100);
}

// Typing in a long line lays it out once, looking glyphs up without the full shaper, and
// the caret and the paint reuse those glyphs. Before, each key shaped the whole line two or
// three times with the full shaper: a key in a 1 MB line took about a second. The bound is
// set against the same machine's time for one full-shaper layout of the line, so a loaded
// machine slows both sides.
void TestColorMemo::longLineMeasuredOncePerKey() {
    QString line;
    for (int i = 0; line.size() < 512 * 1024; ++i)
        line += QStringLiteral("for b%1 = 1 to 9 : high 7 ' loop %2\n").arg(i % 14).arg(i);
    Fixture f({line});
    // Without rules the key costs the editor's own work only (the colour scan is measured by
    // bench_longline), so a sanitizer build, which slows this program's code but not Qt's,
    // keeps the same proportions.
    f.memo->SetColorRules(DrawRules());
    QVERIFY(f.memo->font().styleStrategy() & QFont::PreferNoShaping);
    f.memo->setFocus();
    f.memo->SetCaretOffset(int(line.size()) / 2);
    f.memo->ensureCursorVisible();
    f.Paint();
    QVERIFY(f.memo->document()->firstBlock().layout()->cacheEnabled());

    // Keys and layouts take turns, so a change in the machine's load meets both; the fastest
    // of each counts.
    QFont shaped = f.memo->font();
    shaped.setStyleStrategy(QFont::PreferDefault);
    QElapsedTimer clock;
    qint64 keyMs = std::numeric_limits<qint64>::max();
    qint64 layoutMs = keyMs;
    for (int i = 0; i < 4; ++i) {
        clock.start();
        QTest::keyClick(f.memo, Qt::Key_X);
        f.Paint();
        keyMs = qMin(keyMs, clock.elapsed());
        clock.start();
        QTextLayout whole(f.memo->document()->firstBlock().text(), shaped);
        whole.beginLayout();
        whole.createLine();
        whole.endLayout();
        layoutMs = qMin(layoutMs, clock.elapsed());
    }
    QCOMPARE(f.memo->CurrentColumn(), int(line.size()) / 2 + 4);
    QVERIFY(f.memo->document()->firstBlock().layout()->cacheEnabled());
    // About 0.4 now; before, at least two full-shaper layouts of the line.
    VERIFY_CMP(keyMs, <, layoutMs);
}

void TestColorMemo::hotSpotClick() {
    Fixture f({"see \x1Etopic one\x1F and \x1Eopen"});
    HotSpotSettings hs;
    hs.Active = true;
    f.memo->SetHotSpot(hs);
    f.Paint();
    QCOMPARE(f.Pieces(0), QStringLiteral("4+1 5+9 14+1 16+3"));
    QCOMPARE(f.memo->LinePieces(0)[1].ZOrder, ZOrders::kHotSpotText);

    QSignalSpy clicked(f.memo, &ColorMemo::HotSpotClick);
    const QPoint onTopic = f.CharRect(0, 8).center() + QPoint(2, 0);
    QTest::mouseMove(f.memo->viewport(), onTopic);
    QTRY_COMPARE(f.memo->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(f.memo->viewport(), Qt::LeftButton, {}, onTopic);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toString(), QStringLiteral("topic one"));

    QTest::mouseMove(f.memo->viewport(), f.CharRect(0, 1).center());
    QTRY_COMPARE(f.memo->viewport()->cursor().shape(), Qt::IBeamCursor);
}

void TestColorMemo::onDrawHandler() {
    Fixture f({"abcdef"});
    DrawRules rules;
    ColorRule& r = rules.Add();
    r.DrawingType = KeyDrawingType::EventDraw;
    f.memo->SetColorRules(rules);
    f.memo->SetOnDraw([](const ColorRule&, QByteArrayView from, KeyDescr* a, int) {
        const qsizetype at = from.indexOf("cd");
        a[0] = {int(at), int(at) + 1, VColors::kGreen, 0, 0};
        return 1;
    });
    f.Paint();
    QCOMPARE(f.Pieces(0), QString()); // no buffer: the handler is not asked
    f.memo->SetColorLimMax(4);
    f.memo->SetRuleEnabled(0, true);
    f.Paint();
    QCOMPARE(f.Pieces(0), QStringLiteral("2+2"));
}

QTEST_MAIN(TestColorMemo)
#include "tst_colormemo.moc"
