// SPDX-License-Identifier: GPL-3.0-or-later
// The editor core under the source editor, without a window: the mapping between the editor's
// positions and the whole-text offsets (CR LF between lines), which lines a scan of the window
// reads, the bytes it hands to the rules, the pieces it keeps per line, and when an edit needs
// only the caret's line rescanned.
#include "editor/linemap.h"
#include "editor/visiblescan.h"

#include <QPoint>
#include <QtTest>

#include <limits>

namespace {

// Extreme values for the lookups and selections below, so that clamping is checked where adding to
// an offset or length would overflow an int.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// Lines held as an editor holds them: one separator position after each line but the last.
// Asking for a line the text lacks fails the test.
class TextLines final : public LineSource {
public:
    // Each line's start is the previous start plus its length plus one separator position; for
    // "abc", "de", "fgh" that gives starts 0, 4 and 7.
    explicit TextLines(const QStringList& lines) : m_lines(lines) {
        if (m_lines.isEmpty()) m_lines << QString(); // an editor always holds one line
        int at = 0;
        for (const QString& l : std::as_const(m_lines)) {
            m_starts << at;
            at += int(l.size()) + 1;
        }
    }
    // Every lookup goes through Has, so a line the text lacks records a test failure and yields 0
    // or an empty string instead of indexing out of range.
    int Count() const override { return int(m_lines.size()); }
    int Start(int n) const override { return Has(n) ? m_starts[n] : 0; }
    int Length(int n) const override { return Has(n) ? int(m_lines[n].size()) : 0; }
    QString Text(int n) const override { return Has(n) ? m_lines[n] : QString(); }

private:
    // Only reports the failure with the line asked and the line count, then returns false so the
    // caller can hand back a neutral value.
    bool Has(int n) const {
        if (n >= 0 && n < Count()) return true;
        QTest::qFail(qPrintable(QStringLiteral("line %1 asked of %2").arg(n).arg(Count())),
                     __FILE__, __LINE__);
        return false;
    }

    QStringList m_lines;
    QList<int> m_starts;
};

// A window `shown` lines high (a fraction: the next line shows in part) of lines 10 high,
// with `top` as its first line.
ScanWindow Window(int top, double shown, int first = -1, bool onlyFirst = false) {
    ScanWindow w;
    // By default the scan starts at the top line; a caret-line rescan passes its own first line
    // together with onlyFirst.
    w.First = first < 0 ? top : first;
    w.OnlyFirst = onlyFirst;
    w.Height = shown * 10;
    w.BandOf = [top](int n) { return LineBand{(n - top) * 10.0, 10.0}; };
    return w;
}

// One rule that reports the given runs (offsets from the scan's start, first to last
// character), each in its own colour, and spans `height` lines.
struct RunRules {
    // A single rule whose KeyMaxHeight sets how many lines the scan looks back over: height 2
    // reaches one line above the window, height 1 none.
    DrawRules rules;
    QList<QPoint> runs;
    // Storage the scan fills through the handler; its 16 entries are the capacity passed to it.
    std::vector<KeyDescr> buffer = std::vector<KeyDescr>(16);
    explicit RunRules(int height = 1) {
        ColorRule& r = rules.Add();
        r.DrawingType = KeyDrawingType::EventDraw;
        r.KeyMaxHeight = height;
    }
    DrawHandler Handler() const {
        // The rule and the bytes are ignored; up to capacity runs are written, each with its own
        // colour i + 1, and the count written is returned. The lambda reads runs at call time, so
        // changing runs between two scans changes what the second one reports.
        return [this](const ColorRule&, QByteArrayView, KeyDescr* a, int capacity) {
            const int n = qMin(int(runs.size()), capacity);
            for (int i = 0; i < n; ++i)
                a[i] = {runs[i].x(), runs[i].y(), VColor(i + 1), 1, 0};
            return n;
        };
    }
    // Returns a reference into the scan's own info; it stays valid only while that scan is alive
    // and not rerun.
    const VisibleScan::Info& Run(VisibleScan& scan, const LineSource& lines,
                                 const ScanWindow& window, const PassInput& in = {}) {
        return scan.Run(lines, window, rules, in, Handler(), &buffer);
    }
};

// "line:start+length" of every piece the scan keeps on lines 0 to count - 1.
QString Pieces(const VisibleScan& scan, int count) {
    // Gives "" when no line keeps a piece, and for example "0:2+1 1:0+1" for one run crossing the
    // first line end.
    QStringList out;
    for (int n = 0; n < count; ++n)
        for (const VisibleScan::Piece& p : scan.Pieces(n))
            out << QStringLiteral("%1:%2+%3").arg(n).arg(p.Start).arg(p.Length);
    return out.join(QLatin1Char(' '));
}

// Editor positions start the lines at 0, 4 and 7, whole-text offsets at 0, 5 and 9, and the whole
// text is 12 long because of the CR LF pairs.
const QStringList kThree = {"abc", "de", "fgh"};

} // namespace

class TestLineMap : public QObject {
    Q_OBJECT
private slots:
    void lineOffsets_data();
    void lineOffsets();
    void offsetsToPositions_data();
    void offsetsToPositions();
    void clampedLookups_data();
    void clampedLookups();
    void selections_data();
    void selections();

    // The rest of the tests exercise VisibleScan: which lines a pass reads, the bytes it builds
    // and the pieces it keeps per line.
    void plan_data();
    void plan();
    void scannedText_data();
    void scannedText();
    void piecesPerLine_data();
    void piecesPerLine();
    void caretLineRescanKeepsOtherLines_data();
    void caretLineRescanKeepsOtherLines();
    void fullScanDropsLinesOutOfView();
    void oneCharacterAdded_data();
    void oneCharacterAdded();
    void blockMarkers_data();
    void blockMarkers();
};

void TestLineMap::lineOffsets_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<int>("total");
    QTest::newRow("empty text") << QStringList() << QList<int>{0} << 0;
    QTest::newRow("one line") << QStringList{"abc"} << QList<int>{0} << 3;
    QTest::newRow("three lines") << kThree << QList<int>{0, 5, 9} << 12;
    // Each empty line but the last is followed by two bytes of CR LF, so the starts are 0, 2 and
    // 4, and no line end follows the last.
    QTest::newRow("empty lines") << QStringList{"", "", ""} << QList<int>{0, 2, 4} << 4;
    QTest::newRow("last line empty") << QStringList{"ab", ""} << QList<int>{0, 4} << 4;
}

void TestLineMap::lineOffsets() {
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, offsets);
    QFETCH(int, total);
    const TextLines text(lines);
    const LineMap map(text);
    const int count = int(offsets.size());
    for (int n = 0; n < count; ++n)
        QCOMPARE(map.LineOffset(n), offsets[n]);
    // A line out of range gives offset 0, whereas ClampLine pulls the line number into 0 to count
    // - 1.
    QCOMPARE(map.LineOffset(-1), 0);
    QCOMPARE(map.LineOffset(count), 0); // a line the text lacks
    QCOMPARE(map.TotalLength(), total);
    QCOMPARE(map.ClampLine(-5), 0);
    QCOMPARE(map.ClampLine(count + 3), count - 1);
}

// Editor positions have one separator between lines where whole-text offsets have two bytes, so an
// offset on a LF has no position of its own and comes back one byte later.
void TestLineMap::offsetsToPositions_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("back"); // the offset of that position
    // "abc", "de", "fgh": offsets 0-2, CR LF 3-4, 5-6, CR LF 7-8, 9-11; editor positions 0-2,
    // separator 3, 4-5, separator 6, 7-9.
    QTest::newRow("start") << kThree << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("within a line") << kThree << 1 << 0 << 1 << 1 << 1;
    QTest::newRow("on the CR: end of its line") << kThree << 3 << 0 << 3 << 3 << 3;
    QTest::newRow("on the LF: start of the next") << kThree << 4 << 1 << 0 << 4 << 5;
    QTest::newRow("start of a middle line") << kThree << 5 << 1 << 0 << 4 << 5;
    QTest::newRow("end of a middle line") << kThree << 7 << 1 << 2 << 6 << 7;
    QTest::newRow("LF before the last line") << kThree << 8 << 2 << 0 << 7 << 9;
    QTest::newRow("last character") << kThree << 11 << 2 << 2 << 9 << 11;
    QTest::newRow("end, no line end after it") << kThree << 12 << 2 << 3 << 10 << 12;
    QTest::newRow("past the end") << kThree << 50 << 2 << 3 << 10 << 12;
    QTest::newRow("far past the end") << kThree << kIntMax << 2 << 3 << 10 << 12;
    QTest::newRow("before the start") << kThree << -3 << 0 << 0 << 0 << 0;
    QTest::newRow("empty text") << QStringList() << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("empty text, past the end") << QStringList() << 5 << 0 << 0 << 0 << 0;
    QTest::newRow("empty last line, its LF") << QStringList{"ab", ""} << 3 << 1 << 0 << 3 << 4;
    QTest::newRow("empty last line, past it") << QStringList{"ab", ""} << 9 << 1 << 0 << 3 << 4;
    QTest::newRow("between empty lines") << QStringList{"", "", ""} << 3 << 2 << 0 << 2 << 4;
}

void TestLineMap::offsetsToPositions() {
    QFETCH(QStringList, lines);
    QFETCH(int, offset);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, position);
    QFETCH(int, back);
    const TextLines text(lines);
    const LineMap map(text);
    // Both ways back, from the position and from the line and column, must agree on the same
    // offset.
    QCOMPARE(map.At(offset), (LineMap::LineColumn{line, column}));
    QCOMPARE(map.Position(offset), position);
    QCOMPARE(map.OffsetAt(position), back);
    QCOMPARE(map.Offset({line, column}), back);
}

void TestLineMap::clampedLookups_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("lineColumnOffset");
    QTest::newRow("separator after a line") << 3 << 3 << 0 << 3 << 3;
    QTest::newRow("before the start") << -1 << 0 << -1 << -1 << 0;
    QTest::newRow("past the end") << 11 << 12 << 9 << 0 << 9;
    QTest::newRow("far past the end") << kIntMax << 12 << 1 << 99 << 7;
}

void TestLineMap::clampedLookups() {
    QFETCH(int, position);
    QFETCH(int, offset);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, lineColumnOffset);
    const TextLines text(kThree);
    const LineMap map(text);
    QCOMPARE(map.OffsetAt(position), offset);
    QCOMPARE(map.Offset({line, column}), lineColumnOffset);
}

// SelectionPositions turns whole-text offsets into editor anchor and caret positions, and
// SelectionOffsets turns positions back into offsets and a length.
void TestLineMap::selections_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    // Lines "abc", "de", "fgh" as above.
    QTest::newRow("within a line") << 1 << 2 << 1 << 3 << 1 << 2;
    QTest::newRow("across a line end") << 2 << 4 << 2 << 5 << 2 << 4;
    QTest::newRow("start on the CR") << 3 << 2 << 3 << 4 << 3 << 2;
    // Starting on the LF (offset 4) maps to position 4, the start of "de", so the offsets come
    // back as 5 with one character, the LF dropped.
    QTest::newRow("start on the LF") << 4 << 2 << 4 << 5 << 5 << 1;
    QTest::newRow("empty") << 6 << 0 << 5 << 5 << 6 << 0;
    // A negative length puts the caret before the anchor: offset 6 is position 5, offset 3 is
    // position 3, and the way back gives offsets 3 with length 3.
    QTest::newRow("backwards") << 6 << -3 << 5 << 3 << 3 << 3;
    QTest::newRow("past the end") << 10 << 50 << 8 << 10 << 10 << 2;
    // Start plus kIntMax would overflow an int; the result matches the plain "past the end" row,
    // clamped to position 10 and offset 12.
    QTest::newRow("length overflowing") << 10 << kIntMax << 8 << 10 << 10 << 2;
    // An underflowing length clamps both ends to the start of the text.
    QTest::newRow("length underflowing") << -10 << kIntMin << 0 << 0 << 0 << 0;
}

void TestLineMap::selections() {
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    const TextLines text(kThree);
    const LineMap map(text);
    const LineMap::Positions at = map.SelectionPositions(start, length);
    QCOMPARE(at, (LineMap::Positions{anchor, caret}));
    // SelectionOffsets takes positions in order, hence qMin and qMax over the anchor and caret.
    QCOMPARE(map.SelectionOffsets(qMin(anchor, caret), qMax(anchor, caret)),
             (LineMap::Offsets{selStart, selLength}));
}

// The expected ScanLines are first line and limit, the limit excluded; only lines wholly inside
// the window height count.
void TestLineMap::plan_data() {
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("top");
    QTest::addColumn<double>("shown");
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("onlyFirst");
    QTest::addColumn<int>("lookBack");
    QTest::addColumn<ScanLines>("expected");
    QTest::newRow("every line fits") << 3 << 0 << 10.5 << 0 << false << 0 << ScanLines{0, 3};
    QTest::newRow("one line, empty text") << 1 << 0 << 10.5 << 0 << false << 0 << ScanLines{0, 1};
    QTest::newRow("line ending at the bottom")
        << 40 << 0 << 10.0 << 0 << false << 0 << ScanLines{0, 10};
    QTest::newRow("line cut by the bottom")
        << 40 << 0 << 10.5 << 0 << false << 0 << ScanLines{0, 10};
    QTest::newRow("window at the end") << 40 << 35 << 10.5 << 35 << false << 0 << ScanLines{35, 40};
    // Half a line of height holds no whole line, so nothing is scanned.
    QTest::newRow("window too short") << 40 << 0 << 0.5 << 0 << false << 0 << ScanLines{0, 0};
    // Three lines of look-back move the first line from 20 to 17; the limit still follows the
    // window, 20 + 10.
    QTest::newRow("look back") << 40 << 20 << 10.5 << 20 << false << 3 << ScanLines{17, 30};
    QTest::newRow("look back at the start")
        << 40 << 1 << 10.5 << 1 << false << 3 << ScanLines{0, 11};
    QTest::newRow("caret line") << 40 << 0 << 10.5 << 5 << true << 0 << ScanLines{5, 6};
    QTest::newRow("caret line, look back") << 40 << 0 << 10.5 << 5 << true << 2 << ScanLines{3, 6};
    // A caret line that does not fit in the window gives an empty range starting at that line.
    QTest::newRow("caret line below the window")
        << 40 << 0 << 10.5 << 15 << true << 0 << ScanLines{15, 15};
    QTest::newRow("caret line cut by the bottom")
        << 40 << 0 << 10.5 << 10 << true << 1 << ScanLines{9, 10};
    QTest::newRow("caret line above the window")
        << 40 << 10 << 10.5 << 4 << true << 0 << ScanLines{4, 4};
    QTest::newRow("caret on the last line") << 6 << 0 << 10.5 << 5 << true << 0 << ScanLines{5, 6};
}

void TestLineMap::plan() {
    QFETCH(int, lineCount);
    QFETCH(int, top);
    QFETCH(double, shown);
    QFETCH(int, first);
    QFETCH(bool, onlyFirst);
    QFETCH(int, lookBack);
    QFETCH(ScanLines, expected);
    ScanWindow window = Window(top, shown, first, onlyFirst);
    // The original BandOf is copied first; calling window.BandOf inside the new lambda would call
    // the wrapper itself.
    const auto band = window.BandOf;
    window.BandOf = [&](int n) {
        // Fails the test if Plan asks for the band of a line outside 0 to lineCount - 1.
        if (n < 0 || n >= lineCount) QTest::qFail("a line the text lacks", __FILE__, __LINE__);
        return band(n);
    };
    const ScanLines got = VisibleScan::Plan(lineCount, window, lookBack);
    QVERIFY2(got == expected, qPrintable(QStringLiteral("lines %1 to %2, expected %3 to %4")
                                             .arg(got.First)
                                             .arg(got.Limit)
                                             .arg(expected.First)
                                             .arg(expected.Limit)));
}

// The text is the bytes handed to the rules, with CR LF between lines; From is its whole-text
// offset and Limit is From plus its size.
void TestLineMap::scannedText_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("height"); // the first rule's key height
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("lineCount");
    QTest::newRow("empty text") << QStringList() << 0 << 10 << 1 << QByteArray() << 0 << 0 << 1;
    QTest::newRow("no line end after the last line")
        << QStringList{"ab", "cd"} << 0 << 10 << 1 << QByteArray("ab\r\ncd") << 0 << 0 << 2;
    QTest::newRow("range ends before a line: its CR LF stays")
        << kThree << 0 << 2 << 1 << QByteArray("abc\r\nde\r\n") << 0 << 0 << 2;
    QTest::newRow("range starts at a middle line")
        << kThree << 1 << 10 << 1 << QByteArray("de\r\nfgh") << 1 << 5 << 2;
    // Height 2 looks back one line above top 2, so the scan starts at "de", offset 5.
    QTest::newRow("look back above the window")
        << kThree << 2 << 10 << 2 << QByteArray("de\r\nfgh") << 1 << 5 << 2;
    QTest::newRow("look back before the text")
        << kThree << 1 << 1 << 4 << QByteArray("abc\r\nde\r\n") << 0 << 0 << 2;
    QTest::newRow("empty lines") << QStringList{"", "", ""} << 0 << 10 << 1
                                 << QByteArray("\r\n\r\n") << 0 << 0 << 3;
    // Characters in the code page become their single byte (the euro 0x80, é 0xE9), Ω becomes '?',
    // and a bare LF inside a line passes through unchanged.
    QTest::newRow("code page characters, one beyond it, a bare LF")
        << QStringList{QString::fromUtf8("a\u20ACb\u03A9\nc\u00E9")} << 0 << 10 << 1
        << QByteArray("a\x80"
                      "b?\nc\xE9")
        << 0 << 0 << 1;
}

void TestLineMap::scannedText() {
    QFETCH(QStringList, lines);
    QFETCH(int, top);
    QFETCH(int, shown);
    QFETCH(int, height);
    QFETCH(QByteArray, text);
    QFETCH(int, firstLine);
    QFETCH(int, from);
    QFETCH(int, lineCount);
    const TextLines editor(lines);
    RunRules rules(height);
    VisibleScan scan;
    const VisibleScan::Info& info = rules.Run(scan, editor, Window(top, shown));
    QCOMPARE(scan.Text().toByteArray(), text);
    QCOMPARE(info.FirstLine, firstLine);
    QCOMPARE(info.From, from);
    // The limit must equal From plus the byte count, so the range and the text agree on their
    // length.
    QCOMPARE(info.Limit, from + int(text.size()));
    QCOMPARE(info.LineCount, lineCount);
    QCOMPARE(info.Passes, 1);
}

// Runs count from the scan's start, first and last character included; the pieces are editor
// columns per line, with the line ends left out.
void TestLineMap::piecesPerLine_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<QList<QPoint>>("runs"); // first and last character, from the scan's start
    QTest::addColumn<int>("selStart");       // whole-text offsets
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("pieces");
    // Lines "abc", "de", "fgh" as above.
    QTest::newRow("within a line") << 0 << QList<QPoint>{{1, 2}} << 0 << 0 << "0:1+2";
    QTest::newRow("across a line end") << 0 << QList<QPoint>{{2, 5}} << 0 << 0 << "0:2+1 1:0+1";
    QTest::newRow("only a CR LF") << 0 << QList<QPoint>{{3, 4}} << 0 << 0 << "";
    QTest::newRow("from the LF on") << 0 << QList<QPoint>{{4, 6}} << 0 << 0 << "1:0+2";
    QTest::newRow("the whole text") << 0 << QList<QPoint>{{0, 11}} << 0 << 0 << "0:0+3 1:0+2 2:0+3";
    QTest::newRow("two runs on a line")
        << 0 << QList<QPoint>{{0, 0}, {2, 2}} << 0 << 0 << "0:0+1 0:2+1";
    // The selection, offsets 1 to 5, covers "bc", the CR LF and "d", so these are cut out of the
    // run and only "a", "e" and "fgh" keep pieces.
    QTest::newRow("the selection is not painted")
        << 0 << QList<QPoint>{{0, 11}} << 1 << 5 << "0:0+1 1:1+1 2:0+3";
    // From top 1 the scan starts at offset 5, so run 0 to 1 is "de" and run 4 to 4 is the "f" at
    // offset 9.
    QTest::newRow("scan from a middle line")
        << 1 << QList<QPoint>{{0, 1}, {4, 4}} << 0 << 0 << "1:0+2 2:0+1";
    // The run from 5 (offset 10) to 40 is cut at the end of the scanned text, leaving "gh".
    QTest::newRow("past the scanned range") << 1 << QList<QPoint>{{5, 40}} << 0 << 0 << "2:1+2";
}

void TestLineMap::piecesPerLine() {
    QFETCH(int, top);
    QFETCH(QList<QPoint>, runs);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, pieces);
    const TextLines editor(kThree);
    RunRules rules;
    rules.runs = runs;
    PassInput in;
    in.SelStart = selStart;
    in.SelLength = selLength;
    VisibleScan scan;
    rules.Run(scan, editor, Window(top, 10), in);
    QCOMPARE(Pieces(scan, 3), pieces);
}

void TestLineMap::caretLineRescanKeepsOtherLines_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("kept");
    QTest::newRow("the caret's line alone") << 1 << "0:0+3 2:0+3";
    QTest::newRow("with the line looked back over") << 2 << "2:0+3";
}

void TestLineMap::caretLineRescanKeepsOtherLines() {
    QFETCH(int, height);
    QFETCH(QString, kept);
    const TextLines editor(kThree);
    RunRules rules(height);
    rules.runs = {{0, 11}};
    VisibleScan scan;
    rules.Run(scan, editor, Window(0, 10));
    // The first, full scan colours every character on all three lines.
    QCOMPARE(Pieces(scan, 3), QStringLiteral("0:0+3 1:0+2 2:0+3"));
    // The rescan reports no runs, so every line it covers loses its pieces and any line it skips
    // keeps them.
    rules.runs.clear();
    const VisibleScan::Info& info = rules.Run(scan, editor, Window(0, 10, 1, true));
    QCOMPARE(info.Passes, 2);
    QCOMPARE(Pieces(scan, 3), kept);
}

void TestLineMap::fullScanDropsLinesOutOfView() {
    const TextLines editor(kThree);
    RunRules rules;
    rules.runs = {{0, 11}};
    VisibleScan scan;
    rules.Run(scan, editor, Window(0, 10));
    // Relative to the second scan's start at offset 5, run 0 to 1 is "de".
    rules.runs = {{0, 1}};
    rules.Run(scan, editor, Window(1, 10));
    QCOMPARE(Pieces(scan, 3), QStringLiteral("1:0+2"));
}

void TestLineMap::oneCharacterAdded_data() {
    // The x of each point is the line count and the y the text length.
    QTest::addColumn<QPoint>("before"); // line count, length
    QTest::addColumn<QPoint>("after");
    QTest::addColumn<bool>("one");
    QTest::newRow("one character typed") << QPoint(3, 10) << QPoint(3, 11) << true;
    QTest::newRow("two characters") << QPoint(3, 10) << QPoint(3, 12) << false;
    QTest::newRow("a character deleted") << QPoint(3, 10) << QPoint(3, 9) << false;
    QTest::newRow("a line break") << QPoint(3, 10) << QPoint(4, 12) << false;
    // The length grows by one, but the line count changes, so this is not one character added.
    QTest::newRow("a line joined, one more character") << QPoint(3, 10) << QPoint(2, 11) << false;
}

void TestLineMap::oneCharacterAdded() {
    QFETCH(QPoint, before);
    QFETCH(QPoint, after);
    QFETCH(bool, one);
    VisibleScan scan;
    // The first call only records the state, so its result is not checked.
    scan.OneCharacterAdded(before.x(), before.y());
    QCOMPARE(scan.OneCharacterAdded(after.x(), after.y()), one);
    // Each edit is measured from the one before.
    QCOMPARE(scan.OneCharacterAdded(after.x(), after.y() + 1), true);
}

// A line counts when it holds even one character of an enabled block rule's begin or end marker.
void TestLineMap::blockMarkers_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("touches");
    QTest::newRow("plain") << "let x = 1" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("half a begin marker") << "a / b" << true;
    QTest::newRow("half an end marker") << "a * b" << true;
    QTest::newRow("a disabled rule's marker") << "{ x }" << false;
    QTest::newRow("a keyword rule's list") << "<x>" << false;
}

void TestLineMap::blockMarkers() {
    QFETCH(QString, line);
    QFETCH(bool, touches);
    DrawRules rules;
    rules.Add().SetKeyBegEndLst({QStringLiteral("/*;*/")});
    ColorRule& off = rules.Add();
    off.SetKeyBegEndLst({QStringLiteral("{;}")});
    // A disabled rule's markers must not count, so "{ x }" is expected to touch none.
    off.Enabled = false;
    ColorRule& keys = rules.Add();
    // KeyShow makes this a keyword rule, whose list is not taken as block markers.
    keys.DrawingType = KeyDrawingType::KeyShow;
    keys.SetKeyBegEndLst({QStringLiteral("<;>")});
    QCOMPARE(TouchesBlockMarker(rules, line), touches);
}

QTEST_MAIN(TestLineMap)
#include "tst_linemap.moc"
