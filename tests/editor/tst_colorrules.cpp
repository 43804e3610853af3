// SPDX-License-Identifier: GPL-3.0-or-later
// The colouring rules: entry colours, the preparation of the three lists, the scan of each
// rule type, the merge by z-order, and the rule sets the board and language commands switch.
#include "editor/colorpass.h"
#include "editor/highlight.h"
#include "editor/rulesets.h"

#include <QtTest>

namespace {

// "start-end:$BBGGRR:z" per run, space-separated, in list order.
QString Describe(const std::vector<KeyDescr>& runs, int count = -1) {
    QStringList parts;
    // A negative count describes every slot; the scan tests pass the slot index ScanRule returns,
    // so slots it never wrote stay out.
    const int n = count < 0 ? int(runs.size()) : count;
    for (int i = 0; i < n; ++i) {
        const KeyDescr& r = runs[size_t(i)];
        // Ends are inclusive, as "0-2" for a three-letter keyword; the colour is padded to six
        // upper-case hex digits but never cut, so a wider value such as $80000005 prints whole.
        parts << QStringLiteral("%1-%2:$%3:%4")
                     .arg(r.StartPos)
                     .arg(r.EndPos)
                     .arg(
                         QString::number(r.Color, 16).toUpper().rightJustified(6, QLatin1Char('0')))
                     .arg(r.ZOrder);
    }
    return parts.join(QLatin1Char(' '));
}

// One "begin|end|colour" entry per active marker; a line-end marker has an empty end, giving
// "'||FF", and the colour is unpadded hex.
QString MarkerTable(const ColorRule& rule) {
    QStringList parts;
    for (const Marker& m : rule.ActiveMarkers())
        parts << QStringLiteral("%1|%2|%3")
                     .arg(QString::fromLatin1(m.BeginText), QString::fromLatin1(m.EndText),
                          QString::number(m.Color, 16).toUpper());
    return parts.join(QLatin1Char(' '));
}

// Latin-1 keeps an accented letter in one byte, so the byte offsets in the expected runs count it
// as one character: "até" spans 0-2.
QByteArray L1(const char* utf8) {
    return QString::fromUtf8(utf8).toLatin1();
}

} // namespace

class TestColorRules : public QObject {
    Q_OBJECT
private slots:
    void textToColor_data();
    void textToColor();
    void keywordPreparation();
    void keywordColourLimit();
    void markerPreparation_data();
    void markerPreparation();
    void scan_data();
    void scan();
    void scanFromOffset();
    void eventDrawRule();
    void mergeByZOrder();
    void controlRuns();
    void prepareRulesEverySecondScan();
    void ruleSets();
    void boardSwitches_data();
    void boardSwitches();
};

void TestColorRules::textToColor_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("color");
    QTest::newRow("name") << "Navy" << 0x800000u;
    QTest::newRow("name padded, any case") << "  rEd \t" << 0x0000FFu;
    // A prefixed or bare six-digit number is read as RRGGBB and stored with red in the low byte:
    // #FF0000 gives 0x0000FF, 123456 gives 0x563412.
    QTest::newRow("#RRGGBB red") << "#FF0000" << 0x0000FFu;
    QTest::newRow("$RRGGBB red") << "$FF0000" << 0x0000FFu;
    QTest::newRow("#RRGGBB green") << "#00FF00" << 0x00FF00u;
    QTest::newRow("bare hex") << "123456" << 0x563412u;
    QTest::newRow("# then $") << "#$0000FF" << 0xFF0000u;
    // Of the eight digits 7F102030 only the low six count: 102030 read as RRGGBB is 0x302010.
    QTest::newRow("top byte dropped") << "$7F102030" << 0x302010u;
    // Text that is neither a colour name nor a number, or holds a $ after its start, gives white.
    QTest::newRow("unreadable") << "xyz" << 0xFFFFFFu;
    QTest::newRow("dollar inside") << "12$34" << 0xFFFFFFu;
    // The text is cut to ten characters before it is read: $00000000F is 0x0F, which lands as blue
    // in the high byte.
    QTest::newRow("cut to 10 characters") << "$00000000FF" << 0x0F0000u;
    // Ten digits without a prefix are kept whole and read as no colour: white.
    QTest::newRow("too long a number") << "1234567890" << 0xFFFFFFu;
}

void TestColorRules::textToColor() {
    QFETCH(QString, text);
    QFETCH(uint, color);
    QCOMPARE(TextToColor(text), VColor(color));
}

void TestColorRules::keywordPreparation() {
    ColorRule r;
    r.DrawingType = KeyDrawingType::KeyShow;
    r.DefKeyColor = VColors::kBlue;
    r.SetKeywords({QStringLiteral("for"), QString::fromUtf8("até;Navy"), QStringLiteral("   "),
                   QStringLiteral(" ;red"), QStringLiteral("loop;#00FF00"), QStringLiteral("x;  "),
                   QStringLiteral("Next;navy")});
    // Only ASCII letters change case; blank lines and blank keywords are skipped; an empty
    // colour part takes the default; colours are numbered in order of first appearance.
    QCOMPARE(r.KeyIndex(),
             QByteArray("*FOR*+\x01*") + L1("ATé") + "*+\x02*LOOP*+\x03*X*+\x01*NEXT*+\x02*");
    // The default colour is number 1 and fills slot 0; Navy, first met on "até", is number 2, and
    // "Next;navy" reuses it whatever its case; the green is number 3.
    QCOMPARE(r.KeyColors(), (std::vector<VColor>{VColors::kBlue, 0x800000, 0x00FF00}));

    r.SetKeyCase(true); // takes effect at the next preparation
    QVERIFY(r.KeyIndex().startsWith("*FOR*"));
    // Setting the same keywords again prepares them with case kept, so "for" stays lower-case in
    // the index.
    r.SetKeywords(r.Keywords());
    QVERIFY(r.KeyIndex().startsWith("*for*+"));
}

void TestColorRules::keywordColourLimit() {
    ColorRule r;
    r.DrawingType = KeyDrawingType::KeyShow;
    QStringList lines;
    // Each of the 43 keywords asks for its own colour, $000001 to $00002B.
    for (int i = 0; i < 43; ++i)
        lines << QStringLiteral("k%1;$%2").arg(i).arg(i + 1, 6, 16, QLatin1Char('0'));
    r.SetKeywords(lines);
    // Colour numbers run from 1 in order of first appearance, so keyword k40 gets 41; the colour
    // table stops at kMaxColors entries.
    QCOMPARE(int(r.KeyColors().size()), ColorRule::kMaxColors);
    const std::vector<ColorRule::Keyword>& k = r.PreparedKeywords();
    QCOMPARE(k[40].ColorNumber, 41);
    // A 42nd and 43rd colour cannot be recorded: they keep the number of the keyword before.
    QCOMPARE(k[41].ColorNumber, 41);
    QCOMPARE(k[42].ColorNumber, 41);
}

void TestColorRules::markerPreparation_data() {
    QTest::addColumn<bool>("pairs");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("table");
    // Markers given no colour take a new rule's default, $0000FF, shown unpadded as FF; the third
    // marker's Blue is FF0000.
    QTest::newRow("line ends") << false << QStringList{"'", "rem", "//;Blue"}
                               << "'||FF rem||FF //||FF0000";
    QTest::newRow(";; is the semicolon") << false << QStringList{";;"} << ";||FF";
    QTest::newRow(";; with a colour") << false << QStringList{";;Green"} << ";||8000";
    QTest::newRow("one leading ; is text") << false << QStringList{";x"} << ";x||FF";
    // Marker texts are cut to six characters, for line ends and for both halves of a pair.
    QTest::newRow("cut to 6") << false << QStringList{"abcdefgh;navy"} << "abcdef||800000";
    QTest::newRow("empty line ends the table") << false << QStringList{"a", "", "b"} << "a||FF";
    QTest::newRow("pair with colour") << true << QStringList{"abc;def;Red"} << "abc|def|FF";
    QTest::newRow("pair without colour") << true << QStringList{"/*;*/"} << "/*|*/|FF";
    QTest::newRow("pair cut to 6") << true << QStringList{"1234567;abcdefgh"} << "123456|abcdef|FF";
    QTest::newRow("line without ; ends the pairs")
        << true << QStringList{"/*;*/", "abc", "x;y"} << "/*|*/|FF";
    // Lines without a ';', or with one in front, form no pair: the table stays empty.
    QTest::newRow("no pair at all") << true << QStringList{"#asm", "#endasm"} << "";
    QTest::newRow("leading ; gives no pair") << true << QStringList{";x;y"} << "";
}

void TestColorRules::markerPreparation() {
    QFETCH(bool, pairs);
    QFETCH(QStringList, lines);
    QFETCH(QString, table);
    ColorRule r;
    if (pairs) {
        r.SetKeyBegEndLst(lines);
    } else {
        r.DrawingType = KeyDrawingType::BeginLineEnd;
        r.SetKeyLineEndLst(lines);
    }
    QCOMPARE(MarkerTable(r), table);
    // PrepareRule reports true whenever the list has lines, even when, as with "no pair at all",
    // they yield no marker.
    QCOMPARE(r.PrepareRule(), !lines.isEmpty());
    // Preparing again leaves the table as it was, so setting the list already builds it.
    QCOMPARE(MarkerTable(r), table);
}

void TestColorRules::scan_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<bool>("partWord");
    QTest::addColumn<bool>("keyCase");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("runs");
    const int key = int(KeyDrawingType::KeyShow);
    const int line = int(KeyDrawingType::BeginLineEnd);
    const int pair = int(KeyDrawingType::BeginEnd);
    // Whole words only: "fora" and "xfor" are skipped, and without key case "For" and "FOR" both
    // match.
    QTest::newRow("whole words, any case")
        << key << QStringList{"for"} << false << false << QByteArray("For fora FOR xfor for")
        << "0-2:$0000FF:0 9-11:$0000FF:0 18-20:$0000FF:0";
    QTest::newRow("exact case") << key << QStringList{"for"} << false << true
                                << QByteArray("For for") << "4-6:$0000FF:0";
    QTest::newRow("part words") << key << QStringList{"for"} << true << false << QByteArray("fora")
                                << "0-2:$0000FF:0";
    // '@' counts as a letter, so "@for" is not a word; '_' and digits do not, so "_for" and "for1"
    // both give a run.
    QTest::newRow("@ is a letter, _ and digits not")
        << key << QStringList{"for"} << false << false << QByteArray("@for _for for1")
        << "6-8:$0000FF:0 10-12:$0000FF:0";
    QTest::newRow("accented letters are not letters")
        << key << QStringList{"for"} << false << false << L1("éfor") << "1-3:$0000FF:0";
    QTest::newRow("accented keyword keeps its case")
        << key << QStringList{QString::fromUtf8("até")} << false << false << L1("até Até ATé ATÉ")
        << "0-2:$0000FF:0 4-6:$0000FF:0 8-10:$0000FF:0";
    QTest::newRow("overlapping occurrences") << key << QStringList{"aa"} << true << false
                                             << QByteArray("aaa") << "0-1:$0000FF:0 1-2:$0000FF:0";
    // Runs come keyword by keyword in list order, each keyword's runs in text order: "b" at 2
    // before both "a"s.
    QTest::newRow("keyword order, then position")
        << key << QStringList{"b", "a"} << false << false << QByteArray("a b a")
        << "2-2:$0000FF:0 0-0:$0000FF:0 4-4:$0000FF:0";
    QTest::newRow("own colours") << key << QStringList{"loop;#00FF00", "x;Navy", "y;xyz"} << false
                                 << false << QByteArray("loop x y")
                                 << "0-3:$00FF00:0 5-5:$800000:0 7-7:$FFFFFF:0";
    // A line-end run goes from the marker to the character before the CR: "' b" is 2-4, and the
    // second line's comment, 9-11, runs to the text end.
    QTest::newRow("line comment to CR LF")
        << line << QStringList{"'"} << false << false << QByteArray("a ' b\r\nc ' d")
        << "2-4:$0000FF:0 9-11:$0000FF:0";
    // Line-end markers match inside words ("premio" gives 1-5) and, as the upper-case REM shows,
    // only in their listed case.
    QTest::newRow("rem inside a word") << line << QStringList{"rem"} << false << false
                                       << QByteArray("premio\r\nREM Rem") << "1-5:$0000FF:0";
    // "/" and "//" both start at 2; the one listed first wins, so the run is green.
    QTest::newRow("earlier marker wins a tie") << line << QStringList{"/;Green", "//;Red"} << false
                                               << false << QByteArray("x // y") << "2-5:$008000:0";
    QTest::newRow(";; marker") << line << QStringList{";;"} << false << false << QByteArray("a ; b")
                               << "2-4:$0000FF:0";
    // A bare LF is text, so the run crosses it and stops before the CR at 5.
    QTest::newRow("bare LF is no line end") << line << QStringList{"'"} << false << false
                                            << QByteArray("' a\nb\r\nc") << "0-4:$0000FF:0";
    QTest::newRow("block across lines")
        << pair << QStringList{"/*;*/"} << false << false << QByteArray("a /* b\r\nc */ d /**/")
        << "2-11:$0000FF:0 15-18:$0000FF:0";
    QTest::newRow("end searched after the begin's first character")
        << pair << QStringList{"/*;*/"} << false << false << QByteArray("/*/") << "0-2:$0000FF:0";
    // The "(" at 4 never closes and the rule stops there, so "[b]" is not coloured.
    QTest::newRow("unclosed block ends the rule")
        << pair << QStringList{"(;)", "[;]"} << false << false << QByteArray("[a] ( [b]")
        << "0-2:$0000FF:0";
    // Pairs come in text order, not list order: the red "(a)" before the green "{b}".
    QTest::newRow("two pairs, earliest first")
        << pair << QStringList{"{;};Green", "(;)"} << false << false << QByteArray("(a) {b}")
        << "0-2:$0000FF:0 4-6:$008000:0";
    // Each marker's next place is remembered; one the scan passed inside a run is looked
    // for again after it.
    QTest::newRow("markers passed inside a line run")
        << line << QStringList{"'", "rem"} << false << false
        << QByteArray("' rem '\r\nrem x ' y\r\nz") << "0-6:$0000FF:0 9-17:$0000FF:0";
    // The "{" at 1 lies inside "({)"; it is searched again after that run and found at 4, giving
    // "{x}".
    QTest::newRow("marker passed inside a block")
        << pair << QStringList{"(;)", "{;}"} << false << false << QByteArray("({) {x} (")
        << "0-2:$0000FF:0 4-6:$0000FF:0";
    QTest::newRow("pair without end text")
        << pair << QStringList{"abc;"} << false << false << QByteArray("abc abc") << "";
}

void TestColorRules::scan() {
    QFETCH(int, type);
    QFETCH(QStringList, lists);
    QFETCH(bool, partWord);
    QFETCH(bool, keyCase);
    QFETCH(QByteArray, text);
    QFETCH(QString, runs);
    ColorRule r;
    r.DrawingType = KeyDrawingType(type);
    r.PartWord = partWord;
    r.SetKeyCase(keyCase);
    if (r.DrawingType == KeyDrawingType::KeyShow)
        r.SetKeywords(lists);
    else if (r.DrawingType == KeyDrawingType::BeginLineEnd)
        r.SetKeyLineEndLst(lists);
    else
        r.SetKeyBegEndLst(lists);
    RunSink sink;
    // ScanRule writes from slot 0 and returns the next free slot, which Describe takes as the
    // count.
    const int next = RuleScanner::ScanRule(r, 0, text, 0, sink);
    QCOMPARE(Describe(sink.Runs, next), runs);
}

void TestColorRules::scanFromOffset() {
    // A rule appends after the slots of the rules before it; offsets count in the whole
    // text, and the covered range follows what was written.
    ColorRule r;
    r.DrawingType = KeyDrawingType::KeyShow;
    r.SetKeywords({QStringLiteral("if")});
    RunSink sink;
    sink.Runs.resize(3);
    // Starting at slot 2, the two "if" runs land in slots 2 and 3, moved by the offset 100.
    const int next = RuleScanner::ScanRule(r, 2, "if x if", 100, sink);
    QCOMPARE(next, 4);
    // Fields 0 and 1 are the untouched default slots; the rest are the new runs.
    QCOMPARE(Describe(sink.Runs).section(QLatin1Char(' '), 2),
             QStringLiteral("100-101:$0000FF:0 105-106:$0000FF:0"));
    QCOMPARE(sink.CoveredStart, 100);
    QCOMPARE(sink.CoveredEnd, 106);
    QCOMPARE(RuleScanner::ScanRule(r, next, "nothing", 0, sink), next);
}

void TestColorRules::eventDrawRule() {
    ColorRule r;
    r.DrawingType = KeyDrawingType::EventDraw;
    r.ZOrder = 5;
    QByteArray seen;
    const DrawHandler handler = [&](const ColorRule&, QByteArrayView from, KeyDescr* a,
                                    int capacity) {
        seen = from.toByteArray();
        a[0] = {0, 1, 0x123456, 0, 0};
        a[1] = {3, 3, 0x654321, 9, 0};
        return capacity + 5; // more than the buffer holds: only the buffer is read
    };
    std::vector<KeyDescr> buffer(2);
    RunSink sink;
    // The runs are moved by the offset 10; a run whose z-order is 0 takes the rule's 5, while the
    // handler's 9 is kept.
    const int next = RuleScanner::ScanRule(r, 0, "abcd", 10, sink, handler, &buffer);
    QCOMPARE(seen, QByteArray("abcd"));
    QCOMPARE(Describe(sink.Runs, next), QStringLiteral("10-11:$123456:5 13-13:$654321:9"));
    std::vector<KeyDescr> none;
    QCOMPARE(RuleScanner::ScanRule(r, 0, "abcd", 0, sink, handler, &none), 0);
}

void TestColorRules::mergeByZOrder() {
    DrawRules rules;
    ColorRule& words = rules.Add();
    words.DrawingType = KeyDrawingType::KeyShow;
    words.DefKeyColor = VColors::kBlue;
    words.SetKeywords({QStringLiteral("if"), QStringLiteral("x")});
    ColorRule& comments = rules.Add();
    comments.DrawingType = KeyDrawingType::BeginLineEnd;
    comments.ZOrder = 3;
    comments.DefKeyColor = VColors::kGray;
    comments.SetKeyLineEndLst({QStringLiteral("'")});
    ColorRule& blocks = rules.Add();
    blocks.DefKeyColor = VColors::kGray;
    blocks.SetKeyBegEndLst({QStringLiteral("{;}")});

    ColorPass pass;
    PassInput in;
    // Offsets: "if" 0-1, "x" 3, the comment 5-8 over "if" at 7-8, the block 11-14 over "if" at
    // 12-13, and "x" at 16.
    const QByteArray text = "if x ' if\r\n{if} x";
    in.Text = text;
    // Higher z-order wins (the comment over "if"); equal z-orders go to the later rule (the
    // block over "if").
    QCOMPARE(Describe(pass.Run(rules, in)),
             QStringLiteral(
                 "0-1:$FF0000:0 3-3:$FF0000:0 5-8:$808080:3 11-14:$808080:0 16-16:$FF0000:0"));
    // Keyword runs carry IsKeyword; the comment run, third in the merged list, does not.
    QCOMPARE(pass.Painted()[2].IsKeyword, std::uint8_t(0));
    QCOMPARE(pass.Painted()[0].IsKeyword, std::uint8_t(1));

    // A disabled rule is skipped; a rule's z-order can change between scans.
    rules[1].Enabled = false;
    rules[2].ZOrder = 1;
    // Without the comment rule, "if" at 7-8 shows again, and the block at z-order 1 still hides
    // the "if" inside it.
    QCOMPARE(Describe(pass.Run(rules, in)),
             QStringLiteral(
                 "0-1:$FF0000:0 3-3:$FF0000:0 7-8:$FF0000:0 11-14:$808080:1 16-16:$FF0000:0"));
}

void TestColorRules::controlRuns() {
    DrawRules rules;
    ColorRule& words = rules.Add();
    words.DrawingType = KeyDrawingType::KeyShow;
    words.SetKeywords({QStringLiteral("for")});
    HotSpotSettings hs;
    hs.Active = true;
    ColorPass pass;
    PassInput in;
    const QByteArray text = "for\tfor \x1E"
                            "for\x1F for \x1E"
                            "open";
    in.Text = text;
    in.From = 50;
    in.HotSpot = &hs;
    in.WantTabs = true;
    in.SelStart = 50 + 17;
    in.SelLength = 2;
    // With From at 50, the tab sits at 53, the hot-spot markers at 58 and 62, and the selection
    // covers 67-68; z-orders run tab 255, selection 254, markers 253, hot-spot text 252.
    pass.Run(rules, in);
    // The tab and the selection hold their characters (never painted); the hot spot's markers
    // and text outrank keywords; a begin character without its end colours nothing.
    QCOMPARE(Describe(pass.Painted()),
             QStringLiteral("50-52:$0000FF:0 53-53:$80000005:255 54-56:$0000FF:0 "
                            "58-58:$80000005:253 59-61:$FF0000:252 62-62:$80000005:253 "
                            "64-66:$0000FF:0 67-68:$000000:254"));
    // IsPaintedRun leaves out the tab and the selection, so six of the eight runs are painted.
    QCOMPARE(std::count_if(pass.Painted().begin(), pass.Painted().end(), IsPaintedRun), 6);

    // The caret-line run paints up to the selection start in the font colour.
    in.HotSpot = nullptr;
    in.WantTabs = false;
    in.SelLength = 0;
    in.RedrawAlways = true;
    in.CaretLineStart = 50;
    in.SelStart = 51;
    in.FontColor = 0x010203;
    QVERIFY(Describe(pass.Run(rules, in)).startsWith(QStringLiteral("50-52:$0000FF:0")));
    rules[0].Enabled = false;
    // With no rule enabled only the caret-line run is left, from CaretLineStart 50 to SelStart 51
    // in FontColor.
    QCOMPARE(Describe(pass.Run(rules, in)), QStringLiteral("50-51:$010203:0"));
}

void TestColorRules::prepareRulesEverySecondScan() {
    DrawRules rules;
    ColorRule& r = rules.Add();
    r.DrawingType = KeyDrawingType::KeyShow;
    r.SetKeywords({QStringLiteral("go")});
    QVERIFY(rules.NeedPrepare);
    rules.PrepareRules();
    QVERIFY(!rules.NeedPrepare);
    // A default colour changed without its list being set again reaches the prepared list at
    // the next preparation, which comes every second scan.
    rules[0].DefKeyColor = VColors::kGreen;
    rules.PrepareRules();
    // The scan right after a preparation does not prepare, so the old red stays.
    QCOMPARE(rules[0].KeyColors().front(), VColors::kRed);
    rules.PrepareRules();
    QCOMPARE(rules[0].KeyColors().front(), VColors::kGreen);

    DrawRules empty;
    empty.Add().DrawingType = KeyDrawingType::KeyShow;
    empty.PrepareRules();
    QVERIFY(empty.NeedPrepare); // no rule has entries: prepared at every scan
}

void TestColorRules::ruleSets() {
    const DrawRules src = RuleSets::SourceRules();
    const DrawRules out = RuleSets::OutputRules();
    // Nine source rules and six output rules; the output set's first six share the source set's
    // types.
    QCOMPARE(src.Count(), 9);
    QCOMPARE(out.Count(), 6);
    const KeyDrawingType types[] = {
        KeyDrawingType::KeyShow, KeyDrawingType::KeyShow,  KeyDrawingType::BeginLineEnd,
        KeyDrawingType::KeyShow, KeyDrawingType::KeyShow,  KeyDrawingType::KeyShow,
        KeyDrawingType::KeyShow, KeyDrawingType::BeginEnd, KeyDrawingType::BeginEnd};
    const VColor colors[] = {VColors::kBlue,  VColors::kRed,  VColors::kGray,
                             VColors::kGreen, VColors::kBlue, VColors::kBlue,
                             VColors::kBlue,  VColors::kGray, VColors::kRed};
    // Keyword counts per rule; the marker rules 2, 7 and 8 hold no keywords.
    const int counts[] = {92, 55, 0, 15, 23, 127, 84, 0, 0};
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(src[i].DrawingType, types[i]);
        QCOMPARE(src[i].DefKeyColor, colors[i]);
        QCOMPARE(src[i].ZOrder, std::uint8_t(i == 2 ? 3 : 0));
        QCOMPARE(int(src[i].Keywords().size()), counts[i]);
        QVERIFY(src[i].Enabled && !src[i].KeyCase() && !src[i].PartWord &&
                src[i].KeyMaxHeight == 1);
        if (i < 6) QCOMPARE(out[i].DrawingType, types[i]);
    }
    QCOMPARE(src[2].KeyLineEndLst(), (QStringList{"'", "rem", "//", "/*"}));
    QCOMPARE(out[2].KeyLineEndLst(), (QStringList{"'", "rem"}));
    QCOMPARE(src[3].Keywords().last(), QStringLiteral("0x"));
    QCOMPARE(out[3].Keywords().last(), QStringLiteral("&B"));
    QCOMPARE(MarkerTable(src[7]), QStringLiteral("/*|*/|808080"));
    QVERIFY(src[8].ActiveMarkers().empty());
    QVERIFY(src[1].Keywords().contains(QString::fromUtf8("POTENCIÔMETRO")));
    QCOMPARE(src[5].Keywords().count(QStringLiteral("END")), 2);
}

void TestColorRules::boardSwitches_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<int>("numberZ");
    // Each row applies its commands in order and gives the enabled rule indices and the numbers
    // rule's z-order; the VT1 board "1" enables 0, 2, 3, 7 and 8.
    QTest::newRow("start-up, VT1") << QStringList{"BASIC", "1"} << "0 2 3 7 8" << 0;
    QTest::newRow("AVR board, BASIC") << QStringList{"BASIC", "M8"} << "2 3 4 5 7 8" << 2;
    QTest::newRow("AVR board, C") << QStringList{"C", "M16"} << "2 3 4 5 6 7 8" << 2;
    // Going back to VT1 restores its rules but leaves the numbers rule at z-order 2.
    QTest::newRow("back to VT1 after AVR") << QStringList{"C", "M32", "1"} << "0 2 3 7 8" << 2;
    QTest::newRow("C then BASIC") << QStringList{"C", "M8", "BASIC"} << "2 3 4 5 7 8" << 2;
    // A language alone, with no board chosen, leaves all nine rules on.
    QTest::newRow("language only") << QStringList{"C"} << "0 1 2 3 4 5 6 7 8" << 0;
}

void TestColorRules::boardSwitches() {
    QFETCH(QStringList, commands);
    QFETCH(QString, enabled);
    QFETCH(int, numberZ);
    DrawRules rules = RuleSets::SourceRules();
    // The switches act on rules, and the target passes each language and board choice to them.
    Highlight::RuleListSwitches switches(&rules);
    TargetModel target(nullptr, &switches);
    for (const QString& c : commands) {
        if (c == QLatin1String("BASIC") || c == QLatin1String("C"))
            target.SelectLanguage(c == QLatin1String("BASIC"));
        else
            target.SelectBoard(TargetModel::BoardFromTipo(c));
    }
    QStringList on;
    for (int i = 0; i < rules.Count(); ++i)
        if (rules[i].Enabled) on << QString::number(i);
    QCOMPARE(on.join(QLatin1Char(' ')), enabled);
    QCOMPARE(int(rules[RuleSets::kNumbers].ZOrder), numberZ);
}

QTEST_MAIN(TestColorRules)
#include "tst_colorrules.moc"
