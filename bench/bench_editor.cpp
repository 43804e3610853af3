// SPDX-License-Identifier: GPL-3.0-or-later
// The source editor's colouring cost: one full repaint of the visible lines and one typed
// character, for files of 1,000 to 1,000,000 lines in a window of about 40 lines. The cost
// should follow the visible lines, not the file. The same with the line numbers and the find
// bar's highlights on screen, and "Substituir tudo". Editor/RepaintRatio sets a coloured
// repaint beside a plain QPlainTextEdit's (repeats: VORTAN_BENCH_REPEATS, default 15).
#include "benchcommon.h"
#include "benchwire.h"
#include "editor/highlight.h"
#include "editor/ui/colormemo.h"
#include "editor/ui/findbar.h"
#include "editor/ui/linenumbergutter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

QStringList MakeSource(int lines) {
    QStringList out;
    out.reserve(lines);
    for (int i = 0; i < lines; ++i)
        out << SourceLine(i);
    return out;
}

struct Editor {
    QWidget top;
    ColorMemo* memo;
    explicit Editor(int lines, bool coloured = true) {
        memo = new ColorMemo(&top);
        if (coloured)
            memo->SetColorRules(Highlight::PaneRules(Highlight::Pane::Source,
                                                     QStringLiteral("BASIC"), QStringLiteral("1")));
        memo->SetWantTabs(true);
        const int lh = memo->fontMetrics().height();
        memo->setGeometry(0, 0, 700,
                          40 * lh + 2 * int(memo->document()->documentMargin()) +
                              2 * memo->frameWidth());
        top.resize(720, memo->height() + 40);
        memo->SetLines(MakeSource(lines));
        top.show();
        QApplication::processEvents();
        // Work in the middle of the file.
        memo->ScrollLines(lines / 2);
        memo->SetCaretOffset(memo->LineOffset(memo->TopLine() + 20) + 40);
        memo->setFocus();
        memo->viewport()->repaint();
    }
    // One character typed per iteration; taking it back again is not timed.
    void TypeCharacters(benchmark::State& state) {
        for (auto _ : state) {
            Key(Qt::Key_X, QStringLiteral("x"));
            QApplication::processEvents();
            state.PauseTiming();
            Key(Qt::Key_Backspace, QString(QChar(8)));
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    void Key(int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(memo, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(memo, &release);
    }
};

void BM_FullRepaint(benchmark::State& state) {
    Editor e(int(state.range(0)));
    for (auto _ : state) {
        e.memo->RepaintColors(false);
        e.memo->viewport()->repaint();
    }
    state.counters["lines_scanned"] = e.memo->LastScan().LineCount;
}

// The colouring layer alone: scanning and merging the visible lines, no drawing.
void BM_FullRescan(benchmark::State& state) {
    Editor e(int(state.range(0)));
    for (auto _ : state)
        e.memo->RepaintColors(false);
}

// The same window without colouring rules, for reference: what the editor's own drawing costs.
void BM_PlainRepaint(benchmark::State& state) {
    Editor e(int(state.range(0)), false);
    for (auto _ : state)
        e.memo->viewport()->repaint();
}

// A typed character as the window sees it: the key, the editor's edit, the rescan of the
// line and the paint of what changed.
void BM_TypedCharacter(benchmark::State& state) {
    Editor e(int(state.range(0)));
    e.TypeCharacters(state);
    state.counters["lines_scanned"] = e.memo->LastScan().LineCount;
}

// A typed character with the line numbers shown and about 50 matches of the find bar
// highlighted on screen.
void BM_TypedCharacterGutterFind(benchmark::State& state) {
    Editor e(int(state.range(0)));
    auto* gutter = new LineNumberGutter(e.memo);
    auto* bar = new FindBar(e.memo, &e.top);
    bar->setGeometry(0, e.memo->height(), 700, bar->sizeHint().height());
    bar->Open(false);
    bar->SetOptions(
        {QStringLiteral("pause|next|goto|serout|toggle|lookup|sound"), false, true, true});
    e.memo->setFocus();
    // The count of the whole text follows a pause after the pattern changed; it is not part
    // of a keystroke.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 400)
        QApplication::processEvents();
    e.TypeCharacters(state);
    state.counters["highlighted"] = bar->HighlightCount();
    state.counters["gutter_width"] = gutter->GutterWidth();
}

// "Substituir tudo" of 10,000 matches in a 100,000-line file: one in ten lines holds the word.
void BM_ReplaceAll(benchmark::State& state) {
    Editor e(100000);
    QStringList lines = MakeSource(100000);
    for (int i = 0; i < lines.size(); i += 10)
        lines[i].replace(0, 5, QStringLiteral("marca"));
    auto* bar = new FindBar(e.memo, &e.top);
    bar->Open(true);
    bar->SetOptions({QStringLiteral("marca"), false, false, false});
    bar->SetReplaceText(QStringLiteral("troca"));
    int replaced = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.memo->SetLines(lines);
        QApplication::processEvents();
        state.ResumeTiming();
        replaced = bar->ReplaceAll();
        QApplication::processEvents(); // the repaint and the highlights that follow
    }
    state.counters["replaced"] = replaced;
}

// A coloured full repaint over a plain QPlainTextEdit's repaint of the same text in the same
// window, taking turns: minimum and median per repaint over batches of repaints.
void RepaintRatio(benchmark::State& state) {
    const int lines = int(state.range(0));
    Editor coloured(lines);
    QWidget plainTop;
    auto* plain = new QPlainTextEdit(&plainTop);
    plain->setFont(coloured.memo->font());
    plain->setGeometry(coloured.memo->geometry());
    plainTop.resize(coloured.top.size());
    plain->setPlainText(MakeSource(lines).join(QLatin1Char('\n')));
    plainTop.show();
    QApplication::processEvents();
    plain->verticalScrollBar()->setValue(lines / 2);
    plain->viewport()->repaint();
    const auto batch = [](auto repaint) {
        constexpr int kRepaints = 50;
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kRepaints; ++i)
            repaint();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
               kRepaints;
    };
    std::vector<double> c, p;
    for (auto _ : state) {
        for (int r = 0; r < BenchWire::Repeats(15); ++r) {
            c.push_back(batch([&] {
                coloured.memo->RepaintColors(false);
                coloured.memo->viewport()->repaint();
            }));
            p.push_back(batch([&] { plain->viewport()->repaint(); }));
        }
        state.SetIterationTime(BenchWire::Median(c));
    }
    state.counters["coloured_us_min"] = 1e6 * BenchWire::Min(c);
    state.counters["coloured_us_med"] = 1e6 * BenchWire::Median(c);
    state.counters["plain_us_min"] = 1e6 * BenchWire::Min(p);
    state.counters["plain_us_med"] = 1e6 * BenchWire::Median(p);
    state.counters["ratio_min"] = BenchWire::Min(c) / BenchWire::Min(p);
    state.counters["ratio_med"] = BenchWire::Median(c) / BenchWire::Median(p);
}

BENCHMARK(RepaintRatio)
    ->Name("Editor/RepaintRatio")
    ->Arg(1000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRescan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRepaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedCharacter)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypedCharacterGutterFind)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

VORTAN_BENCH_MAIN()
