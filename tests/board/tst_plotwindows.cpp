// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/plotdata.h"
#include "board/resetstate.h"
#include "board/serialport.h"
#include "board/ui/debugplot.h"
#include "board/ui/frmterminal.h"
#include "board/ui/plotview.h"
#include "board/ui/terminalplot.h"
#include "sim/avrboard.h"
#include "sim/simbackend.h"
#include "support/scripteddialogs.h"
#include "support/verifycmp.h"
#include "support/windowparts.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QValueAxis>
#include <QtTest>

#include <cmath>

namespace {
// The chart a plot window draws.
QChart* ChartOf(const QWidget& window) {
    // Each plot window draws into the QChartView named chtGrafico, which Part looks up by name.
    return Part<QChartView>(window, "chtGrafico")->chart();
}

// A plot on the screen over its own data; "Limpar" empties the data, as the windows do.
struct ShownPlot {
    // The view draws from this data through a pointer, and the Limpar handler captures this, so a
    // ShownPlot must stay where it was made.
    PlotData data;
    PlotView view;
    ShownPlot() {
        view.SetData(&data);
        // The handler is connected with the view as context, so it stops when the view is
        // destroyed.
        QObject::connect(&view, &PlotView::ClearRequested, &view, [this] { data.Clear(true); });
        view.resize(640, 400);
        view.show();
    }
};
} // namespace

// The terminal's views and tools (hex, time, log, line and file sending, the plot) and the
// debug window's plot, on a simulated AVR board behind the port.
class TestPlotWindows : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    // These objects are held by pointer so that init can build a fresh set for each test and
    // cleanup can destroy them in a chosen order.
    std::unique_ptr<AvrBoard> m_board;
    std::unique_ptr<SerialPort> m_port;
    std::unique_ptr<ResetState> m_reset;
    std::unique_ptr<frmTerminal> m_terminal;
    // m_boardGot collects the bytes the board's program received over its UART (ProgramReceived),
    // that is, what the terminal actually sent.
    QByteArray m_boardGot;

    frmTerminal& Terminal() { return *m_terminal; }
    // The terminal's controls, found by their names.
    QToolButton* Tool(const char* name) { return Part<QToolButton>(*m_terminal, name); }
    QPlainTextEdit* Area(const char* name) { return Part<QPlainTextEdit>(*m_terminal, name); }
    QLineEdit* Line() { return Part<QLineEdit>(*m_terminal, "txtLinha"); }
    // Flush makes the session pass the bytes to the views before the caller looks at them.
    void Receive(const QByteArray& bytes) {
        m_terminal->Session().Receive(bytes);
        m_terminal->Session().Flush();
    }
    QByteArray FileText(const QString& name) {
        QFile f(m_dir.filePath(name));
        // A file that cannot be opened reads as "(sem arquivo)", so the comparison fails with a
        // readable value instead of an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(sem arquivo)");
    }

private slots:
    void init() {
        m_dialogs = ScriptedDialogs();
        AvrBoardOptions o;
        // uartIntervalMs is 0 for the board's UART, so the tests' waits are on the sending side.
        o.uartIntervalMs = 0;
        m_board = std::make_unique<AvrBoard>(o);
        m_boardGot.clear();
        connect(m_board.get(), &AvrBoard::ProgramReceived, this,
                [this](const QByteArray& b) { m_boardGot += b; });
        m_port = std::make_unique<SerialPort>();
        m_port->SetBackendFactory([this] { return std::make_unique<SimBackend>(m_board.get()); });
        m_reset = std::make_unique<ResetState>(*m_port);
        m_terminal = std::make_unique<frmTerminal>(*m_port, *m_reset, &m_dialogs);
        m_terminal->show();
        // Pressing the release button opens the port, which the check below confirms; every test
        // starts with the board running and the port open.
        m_terminal->cmdResetOnClick();
        QVERIFY(m_port->IsOpen());
    }
    // Destruction runs from the terminal down to the board: the terminal uses the port and the
    // reset state, the reset state uses the port, and the port's backend points at the board.
    void cleanup() {
        m_terminal.reset();
        m_reset.reset();
        m_port.reset();
        m_board.reset();
    }

    void timeAndHexViews() {
        frmTerminal& t = Terminal();
        Receive("A\r\n");
        // Time stamps start only with the lines that follow, so A stays bare.
        Tool("cmdHora")->setChecked(true);
        Receive("B\r\nC");
        const QStringList lines = Area("Memo1")->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("A"));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d B$"))
                     .match(lines[1])
                     .hasMatch(),
                 qPrintable(lines[1]));
        // The stamp is "hh:mm:ss.mmm " (13 characters), so mid(13) leaves the text of the
        // unfinished line.
        QCOMPARE(lines[2].mid(13), QStringLiteral("C"));

        // The hex view shows what came before it was switched on, and the unfinished line
        // grows in place.
        Tool("cmdHora")->setChecked(false);
        Tool("cmdHex")->click();
        QVERIFY(Area("MemoHex")->isVisibleTo(&t));
        QVERIFY(!Area("Memo1")->isVisibleTo(&t));
        // Seven bytes are shown on a line of sixteen: the nine missing bytes take three columns
        // each (27 spaces) before the text column, where CR and LF show as dots.
        QVERIFY2(Area("MemoHex")->toPlainText().endsWith(QStringLiteral("0D 0A 43  ") +
                                                         QString(27, QLatin1Char(' ')) +
                                                         QStringLiteral("A..B..C")),
                 qPrintable(Area("MemoHex")->toPlainText()));
        Receive("0123456789");
        // "A\r\nB\r\nC" and "012345678" make 16 bytes and fill the first line, so "9" starts a
        // second block.
        QCOMPARE(Area("MemoHex")->document()->blockCount(), 2);
        QCOMPARE(Area("MemoHex")->toPlainText().split(QLatin1Char('\n')),
                 (QStringList{TerminalText::HexLayout::Line("A\r\nB\r\nC012345678"),
                              TerminalText::HexLayout::Line("9")}));
        // The text view goes on meanwhile.
        QVERIFY(Area("Memo1")->toPlainText().endsWith(QStringLiteral("C0123456789")));
        // SpeedButton1Click empties the hex area.
        t.SpeedButton1Click();
        QCOMPARE(Area("MemoHex")->toPlainText(), QString());
    }

    void logFollowsTheView() {
        frmTerminal& t = Terminal();
        const QString path = m_dir.filePath(QStringLiteral("a.log"));
        QFile::remove(path);
        // "antes" comes before the log is started and must not be in the file.
        Receive("antes\r\n");
        m_dialogs.SaveNames << path;
        Tool("cmdLog")->click();
        QVERIFY(t.Logging());
        QCOMPARE(Tool("cmdLog")->text(), QStringLiteral("Parar log"));
        Receive("um\r\ndo");
        // In the text view the log takes lines with LF only, and the unfinished "do" is written as
        // it arrives.
        QCOMPARE(FileText(QStringLiteral("a.log")), QByteArray("um\ndo"));
        Tool("cmdHex")->click();
        Receive("is\r\n");
        Tool("cmdLog")->click();
        QVERIFY(!t.Logging());
        // In the hex view the log takes hex lines; the one unfinished goes out at the stop.
        QCOMPARE(FileText(QStringLiteral("a.log")),
                 QByteArray("um\ndo\n") + TerminalText::HexLayout::Line("is\r\n").toUtf8() + '\n');
        // A second log on the same file appends.
        m_dialogs.SaveNames << path;
        Tool("cmdLog")->click();
        Tool("cmdHex")->click();
        Receive("fim\r\n");
        Tool("cmdLog")->click();
        QVERIFY(FileText(QStringLiteral("a.log")).endsWith("\nfim\n"));

        // A folder chosen as the log file shows "Erro gravando o arquivo", and logging stays off.
        m_dialogs.SaveNames << m_dir.path(); // a folder: cannot be a log
        Tool("cmdLog")->click();
        QVERIFY(!t.Logging());
        QCOMPARE(m_dialogs.Texts(), QStringList{QStringLiteral("Erro gravando o arquivo")});
    }

    void sendLine_data() {
        QTest::addColumn<int>("end");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nenhum") << 0 << QByteArray("liga 5");
        QTest::newRow("CR") << 1 << QByteArray("liga 5\r");
        QTest::newRow("LF") << 2 << QByteArray("liga 5\n");
        QTest::newRow("CR LF") << 3 << QByteArray("liga 5\r\n");
    }
    void sendLine() {
        QFETCH(int, end);
        QFETCH(QByteArray, sent);
        frmTerminal& t = Terminal();
        // The row's index is also the combo item for that line ending, in the order nenhum, CR,
        // LF, CR LF.
        QCOMPARE(Part<QComboBox>(t, "cboFimLinha")->itemText(end),
                 (QStringList{"nenhum", "CR", "LF", "CR LF"}[end]));
        Part<QComboBox>(t, "cboFimLinha")->setCurrentIndex(end);
        Line()->setText(QStringLiteral("liga 5"));
        QTest::keyClick(Line(), Qt::Key_Return);
        QTRY_COMPARE(m_boardGot, sent);
        // A sent line empties the input field.
        QCOMPARE(Line()->text(), QString());
        // Reset held: the port is closed and nothing goes.
        t.cmdResetOffClick();
        Line()->setText(QStringLiteral("x"));
        t.cmdEnviarClick();
        // Released again, a second line arrives right after the first: nothing went between.
        t.cmdResetOnClick();
        Line()->setText(QStringLiteral("liga 5"));
        t.cmdEnviarClick();
        // Exactly two copies arrive, so nothing was sent between them: the "x" was dropped, not
        // queued.
        QTRY_COMPARE(m_boardGot, sent + sent);
    }

    void sendFile() {
        frmTerminal& t = Terminal();
        QByteArray data;
        for (int i = 0; i < 200; ++i)
            data.append(char('a' + i % 26));
        QElapsedTimer clock;
        clock.start();
        t.SendFile(data);
        QVERIFY(t.SendingFile());
        QVERIFY(Part<QProgressBar>(t, "barEnvio")->isVisibleTo(&t));
        QTRY_VERIFY(!t.SendingFile());
        // 200 bytes at 19200 baud take about 104 ms on the line.
        VERIFY_CMP(clock.elapsed(), >=, 90);
        QTRY_COMPARE(m_boardGot, data);
        QVERIFY(!Part<QProgressBar>(t, "barEnvio")->isVisibleTo(&t));

        // Escape stops a long one and is not sent.
        m_boardGot.clear();
        t.SendFile(QByteArray(20000, 'z'));
        QTRY_VERIFY(!m_boardGot.isEmpty());
        // Escape in the send area (Memo2) stops the file at once and unchecks its button.
        QTest::keyClick(Area("Memo2"), Qt::Key_Escape);
        QVERIFY(!t.SendingFile());
        QVERIFY(!Tool("cmdEnviarArquivo")->isChecked());
        // A line sent now arrives last: the file's bytes stopped before it.
        Line()->setText(QStringLiteral("fim"));
        t.cmdEnviarClick();
        QTRY_VERIFY(m_boardGot.contains("fim"));
        // No z comes after "fim", so the file's bytes stopped before the line went out.
        QCOMPARE(m_boardGot.mid(m_boardGot.indexOf("fim")).count('z'), 0);
        VERIFY_CMP(m_boardGot.size(), <, 2000);
        // The Escape key is not sent as a byte (0x1B), and the window stays open.
        QVERIFY(!m_boardGot.contains('\x1B'));
        QVERIFY(t.isVisible());
    }

    void terminalPlot() {
        frmTerminal& t = Terminal();
        Receive("Iniciando...\r\n");
        // The values go in without Flush; the plot is opened afterwards and still shows all 50.
        for (int i = 0; i < 50; ++i)
            m_terminal->Session().Receive(AvrBoard::ValueLine(i));
        Tool("cmdGrafico")->click();
        TerminalPlot& g = *Part<TerminalPlot>(t, "TerminalPlot");
        QVERIFY(g.isVisible());
        const QList<QAbstractSeries*> curves = ChartOf(g)->series();
        // Three curves, of which the second is named seno and the first has one point per value
        // line.
        QCOMPARE(curves.size(), 3);
        QCOMPARE(curves[1]->name(), QStringLiteral("seno"));
        QCOMPARE(static_cast<QLineSeries*>(curves[0])->count(), 50);

        m_dialogs.SaveNames << m_dir.filePath(QStringLiteral("g.png"))
                            << m_dir.filePath(QStringLiteral("g.csv"));
        g.cmdSalvarImagemClick();
        QImage image(m_dir.filePath(QStringLiteral("g.png")));
        VERIFY_CMP(image.width(), >=, 320);
        g.cmdSalvarCsvClick();
        const QList<QByteArray> rows = FileText(QStringLiteral("g.csv")).split('\n');
        QCOMPARE(rows[0], QByteArray("tempo_ms,n,seno,serra"));
        // The CSV has a header, 50 rows and the empty piece after the last line end.
        QCOMPARE(rows.size(), 52); // header, 50 rows, the empty piece after the last line end
        QVERIFY(rows[2].endsWith(",1,3.1,0"));

        // "Limpar" empties the plot, not the record.
        Part<QPushButton>(g, "cmdLimpar")->click();
        QCOMPARE(ChartOf(g)->series().size(), 0);
        QCOMPARE(t.Numbers().Data().Count(), 0);
        QCOMPARE(t.Numbers().Record().Rows(), 50);
        QVERIFY(m_dialogs.Messages.isEmpty());
    }

    void debugPlot() {
        DebugPlot plot(&m_dialogs);
        plot.show();
        // Each packet has 14 bytes: byte 0 is i * 10, byte 1 is 1 and the rest are 0.
        QByteArray vars(14, '\0');
        for (int i = 0; i < 5; ++i) {
            vars[0] = char(i * 10);
            vars[1] = char(1);
            plot.Add(vars);
        }
        Part<PlotView>(plot, "Grafico")->Refresh();
        const auto shown = [&plot] {
            int n = 0;
            for (QAbstractSeries* s : ChartOf(plot)->series())
                n += s->isVisible();
            return n;
        };
        // There are 14 series, one per byte, and only the first is shown until chkVar13 is
        // checked.
        QCOMPARE(ChartOf(plot)->series().size(), 14);
        QCOMPARE(shown(), 1);
        Part<QCheckBox>(plot, "chkVar13")->setChecked(true);
        QCOMPARE(shown(), 2);

        // In word mode the bytes are read in pairs as w0 to w6. The eighth check box and every
        // series after the seventh go away.
        plot.SetWord(true);
        QCOMPARE(Part<QCheckBox>(plot, "chkVar0")->text(), QStringLiteral("w0"));
        QVERIFY(!Part<QCheckBox>(plot, "chkVar7")->isVisibleTo(&plot));
        QCOMPARE(ChartOf(plot)->series().size(), 7);
        const auto* w0 = static_cast<QLineSeries*>(ChartOf(plot)->series()[0]);
        // w0 of packet 4 is low byte 40 plus high byte 1 times 256, that is 296.
        QCOMPARE(w0->at(4).y(), 40.0 + 256);

        // "Limpar" leaves the CSV whole; its columns follow the view.
        Part<QPushButton>(plot, "cmdLimpar")->click();
        QCOMPARE(w0->count(), 0);
        m_dialogs.SaveNames << m_dir.filePath(QStringLiteral("d.csv"));
        plot.cmdSalvarCsvClick();
        const QList<QByteArray> rows = FileText(QStringLiteral("d.csv")).split('\n');
        // The CSV has a header, five packets and the empty piece after the last line end. Its
        // columns are the seven words, because the CSV follows the current view.
        QCOMPARE(rows.size(), 7);
        QCOMPARE(rows[0], QByteArray("tempo_ms,w0,w1,w2,w3,w4,w5,w6"));
        // rows[5] is packet 4, w0 is 296 and the other words are 0; Limpar did not shorten the
        // record.
        QVERIFY2(rows[5].endsWith(",296,0,0,0,0,0,0"), rows[5].constData());
        QVERIFY(rows[1].startsWith("0,"));
        // Restart sets the packet count back to zero.
        plot.Restart();
        QCOMPARE(plot.Packets(), 0);
    }

    // A user who scrolled back keeps his place while text arrives; at the end, the view
    // follows the new text. The hex view does the same.
    void receiveViewFollowsOnlyAtTheEnd() {
        QByteArray lines;
        // 300 lines are enough to give both views a scroll bar.
        for (int i = 0; i < 300; ++i)
            lines += "linha " + QByteArray::number(i) + "\r\n";
        for (QPlainTextEdit* view : {Area("Memo1"), Area("MemoHex")}) {
            // The hex view is visible only when switched on, so its pass switches it on first.
            if (view == Area("MemoHex")) Tool("cmdHex")->click();
            Receive(lines);
            QScrollBar* bar = view->verticalScrollBar();
            VERIFY_CMP(bar->maximum(), >, 0);
            QCOMPARE(bar->value(), bar->maximum());
            bar->setValue(0);
            Receive("mais\r\n");
            // A view scrolled back to the top stays there while text arrives.
            QCOMPARE(bar->value(), 0);
            bar->setValue(bar->maximum());
            Receive(lines);
            // Back at the end, the view follows the new text again.
            QCOMPARE(bar->value(), bar->maximum());
        }
    }

    void niceStep_data() {
        QTest::addColumn<double>("span");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<double>("step");
        // The expected step is span / ticks rounded up to 1, 2 or 5 times a power of ten: 454.4 /
        // 5 = 90.88 gives 100, 7 / 5 = 1.4 gives 2, and 0.03 / 4 = 0.0075 gives 0.01.
        QTest::newRow("454.4 in 5") << 454.4 << 5 << 100.0;
        QTest::newRow("1 in 5") << 1.0 << 5 << 0.2;
        QTest::newRow("7 in 5") << 7.0 << 5 << 2.0;
        QTest::newRow("3 in 10") << 3.0 << 10 << 0.5;
        // An exact 1, 2 or 5 value, here 1000 / 10 = 100, stays as it is.
        QTest::newRow("exactly 1000 in 10") << 1000.0 << 10 << 100.0;
        QTest::newRow("0.03 in 4") << 0.03 << 4 << 0.01;
        // A span of zero gets the step 1.
        QTest::newRow("empty range") << 0.0 << 5 << 1.0;
    }
    void niceStep() {
        QFETCH(double, span);
        QFETCH(int, ticks);
        QFETCH(double, step);
        QCOMPARE(PlotView::NiceStep(span, ticks), step);
    }

    // The ticks stand at round values, the pause button says what a click does, and after
    // "Limpar" new data shows also without autoescala.
    void plotControls() {
        ShownPlot shown;
        PlotData& data = shown.data;
        PlotView& view = shown.view;
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (int i = 0; i < 50; ++i)
            data.Append(data.SeriesIndex(QStringLiteral("v")), i * 0.1, 17 + i * 9.27);
        view.Refresh();
        auto* x = static_cast<QValueAxis*>(ChartOf(view)->axes(Qt::Horizontal).first());
        auto* y = static_cast<QValueAxis*>(ChartOf(view)->axes(Qt::Vertical).first());
        for (QValueAxis* axis : {x, y}) {
            QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
            const double step = axis->tickInterval();
            // Dividing by the power of ten below the step leaves its leading figure: a step of 20
            // gives 2, and 0.5 gives 5.
            const double leading = step / std::pow(10.0, std::floor(std::log10(step)));
            QVERIFY2(qFuzzyCompare(leading, 1.0) || qFuzzyCompare(leading, 2.0) ||
                         qFuzzyCompare(leading, 5.0),
                     qPrintable(QString::number(step)));
            // With the anchor at 0 the ticks stand at whole multiples of the step.
            QCOMPARE(axis->tickAnchor(), 0.0);
        }

        QCOMPARE(Part<QPushButton>(view, "cmdPausar")->text(), QStringLiteral("Pausar"));
        Part<QPushButton>(view, "cmdPausar")->click();
        QCOMPARE(Part<QPushButton>(view, "cmdPausar")->text(), QStringLiteral("Continuar"));
        Part<QPushButton>(view, "cmdPausar")->click();
        QCOMPARE(Part<QPushButton>(view, "cmdPausar")->text(), QStringLiteral("Pausar"));

        // With autoescala off and the data cleared, the first data after Limpar must still be
        // fitted once, or the new points far from the old range would be off the chart.
        Part<QCheckBox>(view, "chkAutoescala")->setChecked(false);
        Part<QPushButton>(view, "cmdLimpar")->click();
        view.Refresh();
        for (int i = 0; i < 50; ++i)
            data.Append(0, 100 + i * 0.1, 5000 + i);
        view.Refresh();
        VERIFY_CMP(x->min(), <=, 100.0);
        VERIFY_CMP(x->max(), >=, 104.9);
        VERIFY_CMP(y->min(), <=, 5000.0);
        VERIFY_CMP(y->max(), >=, 5049.0);
        // Fitted once: from then on the axes stay where the user keeps them.
        data.Append(0, 200, 0);
        view.Refresh();
        // After that one fit the axes keep their range, so the point at x = 200 stays outside it.
        VERIFY_CMP(x->max(), <, 200.0);
    }

    // Zoomed without autoescala, cleared, then autoescala again: the plot on the screen is
    // the plot as drawn afresh, with nothing left of the old labels and grid lines.
    void noRemnantsOnTheScreen() {
        ShownPlot shown;
        PlotData& data = shown.data;
        PlotView& view = shown.view;
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        for (int i = 0; i < 100; ++i)
            data.Append(data.SeriesIndex(QStringLiteral("v")), i * 0.1, 1000 + (i * 37) % 500);
        view.Refresh();
        QTest::qWait(100);
        Part<QCheckBox>(view, "chkAutoescala")->setChecked(false);
        ChartOf(view)->zoomIn(QRectF(ChartOf(view)->plotArea().adjusted(40, 30, -60, -50)));
        QTest::qWait(100);
        Part<QPushButton>(view, "cmdLimpar")->click();
        Part<QCheckBox>(view, "chkAutoescala")->setChecked(true);
        for (int i = 0; i < 10; ++i)
            data.Append(0, i * 0.1, i);
        view.Refresh();
        QChartView* chart = Part<QChartView>(view, "chtGrafico");
        const auto onScreen = [chart] {
            // onScreen takes the window's pixels from the screen and cuts out the chart's
            // rectangle. Both images are converted to RGB32 so that only pixels are compared.
            return chart->screen()
                ->grabWindow(chart->window()->winId())
                .copy(QRect(chart->mapTo(chart->window(), QPoint(0, 0)), chart->size()))
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const QImage drawn = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // QTRY_COMPARE retries because the screen may show the new drawing only after later
        // repaints.
        QTRY_COMPARE(onScreen(), drawn);
    }
};

// The test needs a full application object, since it shows windows and grabs the screen.
QTEST_MAIN(TestPlotWindows)
#include "tst_plotwindows.moc"
