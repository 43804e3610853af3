// SPDX-License-Identifier: GPL-3.0-or-later
// The colouring engine over every rule set: the first input byte picks the output pane's
// rules or the source editor's for one language and board, the rest is a source file. The
// painted runs lie inside the text in text order, and the editor's visible-range pass with a
// selection and hot spots runs on the same text.
#include "fuzzsupport.h"

#include "common/sourcefile.h"
#include "editor/highlight.h"

namespace {

constexpr const char* kBoards[] = {"LT", "1", "M8", "M16", "M32"};
constexpr const char* kLanguages[] = {"BASIC", "C"};
constexpr int kSourceSets = 2 * 5;

DrawRules RulesFor(int which) {
    if (which == kSourceSets) return Highlight::PaneRules(Highlight::Pane::Output, {}, {});
    return Highlight::PaneRules(Highlight::Pane::Source, QLatin1String(kLanguages[which / 5]),
                                QLatin1String(kBoards[which % 5]));
}

void CheckRuns(const std::vector<KeyDescr>& runs, qsizetype from, qsizetype end) {
    qint64 previousEnd = from - 1;
    for (const KeyDescr& r : runs) {
        Fuzz::Require(r.StartPos > previousEnd, "runs in text order, apart");
        Fuzz::Require(r.StartPos <= r.EndPos, "run not empty");
        Fuzz::Require(r.EndPos < end, "run inside the text");
        previousEnd = r.EndPos;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Fuzz::App();
    DrawRules rules = RulesFor(data[0] % (kSourceSets + 1));
    const QByteArray text =
        Highlight::JoinedText(SourceFile::ParseLines(Fuzz::Bytes(data + 1, size - 1)));

    const std::vector<KeyDescr> runs = Highlight::PaintedRuns(rules, text);
    CheckRuns(runs, 0, text.size());
    Highlight::FormatRuns(runs);
    Highlight::FormatAnsi(text, runs);
    Highlight::FormatHtml(text, runs, QStringLiteral("x.bas"));

    // The editor colours the visible lines only, from a line start, with its own runs.
    const qsizetype secondLine = text.indexOf("\r\n");
    const int from = secondLine < 0 ? 0 : int(secondLine + 2);
    HotSpotSettings hot;
    hot.Active = true;
    PassInput in;
    in.Text = QByteArrayView(text).sliced(from);
    in.From = from;
    in.HotSpot = &hot;
    in.WantTabs = true;
    in.RedrawAlways = data[0] & 0x80;
    in.CaretLineStart = from;
    // A selection inside the text, as the editor keeps it.
    in.SelStart = int(qMin<qsizetype>(from + (data[0] & 0x0F), text.size()));
    in.SelLength = int(qMin<qsizetype>(data[0] >> 4, text.size() - in.SelStart));
    ColorPass pass;
    std::vector<KeyDescr> visible;
    for (const KeyDescr& r : pass.Run(rules, in))
        if (IsPaintedRun(r)) visible.push_back(r);
    CheckRuns(visible, from, text.size());
    return 0;
}
