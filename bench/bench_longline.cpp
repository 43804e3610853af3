// A source that is one long line (a file of another system's line ends read whole, a
// generated table): the time to open it in the source editor (the lines set and the first
// coloured paint) and the time of one typed character (the key, the edit, the rescan and the
// paint), for lines of 64 KB to 1 MB, with and without bare LFs inside the line. Each is set
// beside a plain QPlainTextEdit given the same text. Minimum and median over repeats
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
    double Open(const QString& line) {
        const auto t0 = std::chrono::steady_clock::now();
        if (memo)
            memo->SetLines({line});
        else
            edit->setPlainText(QString(line).replace(QLatin1Char('\n'), QChar(0x240A)));
        edit->viewport()->repaint();
        QApplication::processEvents();
        return Since(t0);
    }
    // One character typed in the visible part of the line, painted.
    double Type() {
        QTextCursor c = edit->textCursor();
        c.setPosition(40);
        edit->setTextCursor(c);
        edit->setFocus();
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

void LongLineCost(benchmark::State& state) {
    const QString line = LongLine(int(state.range(0)), state.range(1) != 0);
    std::vector<double> open, type, plainOpen, plainType;
    for (auto _ : state) {
        for (int r = 0; r < BenchWire::Repeats(5); ++r) {
            {
                Window w(true);
                open.push_back(w.Open(line));
                type.push_back(w.Type());
                type.push_back(w.Type());
            }
            {
                Window w(false);
                plainOpen.push_back(w.Open(line));
                plainType.push_back(w.Type());
                plainType.push_back(w.Type());
            }
        }
        state.SetIterationTime(BenchWire::Median(open) / 1000);
    }
    BenchWire::Report(state, "open_ms", open);
    BenchWire::Report(state, "key_ms", type);
    BenchWire::Report(state, "plain_open_ms", plainOpen);
    BenchWire::Report(state, "plain_key_ms", plainType);
}

BENCHMARK(LongLineCost)
    ->Name("Editor/LongLine")
    ->ArgNames({"bytes", "lf"})
    ->Args({64 * 1024, 1})
    ->Args({64 * 1024, 0})
    ->Args({256 * 1024, 1})
    ->Args({1024 * 1024, 1})
    ->Args({1024 * 1024, 0})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

VORTAN_BENCH_MAIN()
