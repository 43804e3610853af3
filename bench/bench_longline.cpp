// SPDX-License-Identifier: GPL-3.0-or-later
// A source that is one long line (a file of another system's line ends read whole, a
// generated table): the time to open it in the source editor (the lines set and the first
// coloured paint) and the time of one typed character (the key, the edit, the rescan and the
// paint) near the start, in the middle and at the end of the line, for lines of 64 KB to
// 10 MB, with and without bare LFs inside the line; and the same for a source of 2,000
// ordinary lines. Up to 1 MB each is set beside a plain QPlainTextEdit given the same text.
// VORTAN_BENCH_PLAIN=0 leaves the plain editor out. Minimum and median over repeats
// (VORTAN_BENCH_REPEATS, default 5), in milliseconds.
#include "benchcommon.h"
#include "benchwire.h"
#include "editor/highlight.h"
#include "editor/ui/colormemo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// One line of `bytes` characters: the benchmark's BASIC lines joined by LF (range(1) = 1) or
// by a blank.
QString LongLine(int bytes, bool bareLf) {
    QString line;
    line.reserve(bytes + 100);
    for (int i = 0; line.size() < bytes; ++i)
        line += SourceLine(i) + (bareLf ? QLatin1Char('\n') : QLatin1Char(' '));
    line.truncate(bytes);
    return line;
}

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

struct Window {
    QWidget top;
    QPlainTextEdit* edit;
    ColorMemo* memo = nullptr;
    explicit Window(bool coloured) {
        if (coloured) {
            memo = new ColorMemo(&top);
            memo->SetColorRules(Highlight::PaneRules(Highlight::Pane::Source,
                                                     QStringLiteral("BASIC"), QStringLiteral("1")));
            memo->SetWantTabs(true);
            edit = memo;
        } else {
            edit = new QPlainTextEdit(&top);
            edit->setLineWrapMode(QPlainTextEdit::NoWrap);
            edit->setFont(ColorMemo().font());
        }
        edit->setGeometry(0, 0, 700, 500);
        top.resize(720, 520);
        top.show();
        QApplication::processEvents();
    }
    // The lines set and painted once.
    double Open(const QStringList& lines) {
        const auto t0 = std::chrono::steady_clock::now();
        if (memo) {
            memo->SetLines(lines);
        } else {
            QStringList held = lines;
            held.replaceInStrings(QStringLiteral("\n"), QString(QChar(0x240A)));
            edit->setPlainText(held.join(QLatin1Char('\n')));
        }
        edit->viewport()->repaint();
        QApplication::processEvents();
        return Since(t0);
    }
    // One character typed at a position (scrolled into view first), painted.
    double Type(int position) {
        QTextCursor c = edit->textCursor();
        c.setPosition(qMin(position, edit->document()->characterCount() - 1));
        edit->setTextCursor(c);
        edit->ensureCursorVisible();
        edit->setFocus();
        edit->viewport()->repaint();
        QApplication::processEvents();
        const auto t0 = std::chrono::steady_clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(edit, &release);
        edit->viewport()->repaint();
        QApplication::processEvents();
        return Since(t0);
    }
};

// Opens `text` and types twice at the start, in the middle and at the end.
struct Costs {
    std::vector<double> Open, Start, Middle, End;
    void Measure(bool coloured, const QStringList& text) {
        Window w(coloured);
        Open.push_back(w.Open(text));
        const int length = w.edit->document()->characterCount() - 1;
        for (int i = 0; i < 2; ++i) {
            Start.push_back(w.Type(40));
            Middle.push_back(w.Type(length / 2));
            End.push_back(w.Type(length));
        }
    }
    void Report(benchmark::State& state, const std::string& prefix) const {
        BenchWire::Report(state, prefix + "open_ms", Open);
        BenchWire::Report(state, prefix + "key_start_ms", Start);
        BenchWire::Report(state, prefix + "key_mid_ms", Middle);
        BenchWire::Report(state, prefix + "key_end_ms", End);
    }
};

void Run(benchmark::State& state, const QStringList& text, bool withPlain) {
    Costs memo, plain;
    withPlain = withPlain && qEnvironmentVariable("VORTAN_BENCH_PLAIN") != QStringLiteral("0");
    for (auto _ : state) {
        for (int r = 0; r < BenchWire::Repeats(5); ++r) {
            memo.Measure(true, text);
            if (withPlain) plain.Measure(false, text);
        }
        state.SetIterationTime(BenchWire::Median(memo.Open) / 1000);
    }
    memo.Report(state, "");
    if (withPlain) plain.Report(state, "plain_");
}

void LongLineCost(benchmark::State& state) {
    const int bytes = int(state.range(0));
    Run(state, {LongLine(bytes, state.range(1) != 0)}, bytes <= 1024 * 1024);
}

// An ordinary source of 2,000 lines of 80 columns.
void ManyLinesCost(benchmark::State& state) {
    QStringList lines;
    for (int i = 0; i < state.range(0); ++i)
        lines << SourceLine(i);
    Run(state, lines, true);
}

BENCHMARK(LongLineCost)
    ->Name("Editor/LongLine")
    ->ArgNames({"bytes", "lf"})
    ->Args({64 * 1024, 1})
    ->Args({100 * 1024, 1})
    ->Args({100 * 1024, 0})
    ->Args({1024 * 1024, 1})
    ->Args({1024 * 1024, 0})
    ->Args({10 * 1024 * 1024, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(ManyLinesCost)
    ->Name("Editor/ManyLines")
    ->ArgNames({"lines"})
    ->Args({2000})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

VORTAN_BENCH_MAIN()
