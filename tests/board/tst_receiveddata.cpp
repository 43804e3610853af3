#include "board/numberline.h"
#include "board/numberplot.h"
#include "board/plotdata.h"
#include "board/terminallog.h"
#include "board/terminaltext.h"
#include "board/vt1debug.h"
#include "support/verifycmp.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using NumberLine::Value;
using Values = QList<Value>;

// What the terminal and the debug window make of received data besides showing it: numbers
// for the plots, CSV and log files, the time and hex views, the plots' bounded history.
class TestReceivedData : public QObject {
    Q_OBJECT

    static QByteArray Csv(CsvRecord& record) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        if (!record.Write(out)) return "(falhou)";
        return out.data();
    }

private slots:
    void numberLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Values>("values");
        const auto v = [](const char* name, double x) { return Value{QString::fromUtf8(name), x}; };
        QTest::newRow("spaces") << "12 -3.5 7"
                                << Values{v("valor1", 12), v("valor2", -3.5), v("valor3", 7)};
        QTest::newRow("comma, semicolon, tab, runs")
            << "1,2;3\t4 ,\t; 5"
            << Values{v("valor1", 1), v("valor2", 2), v("valor3", 3), v("valor4", 4),
                      v("valor5", 5)};
        QTest::newRow("decimals and signs")
            << "+.5 -0.25 1e3 2."
            << Values{v("valor1", 0.5), v("valor2", -0.25), v("valor3", 1000), v("valor4", 2)};
        QTest::newRow("named") << "temp:21.5 umid:-40" << Values{v("temp", 21.5), v("umid", -40)};
        QTest::newRow("name, then value")
            << "temp: 21.5, umid: 40" << Values{v("temp", 21.5), v("umid", 40)};
        QTest::newRow("names and columns mixed")
            << "a:1 7 b:2 8" << Values{v("a", 1), v("valor1", 7), v("b", 2), v("valor2", 8)};
        QTest::newRow("name repeated: the last counts") << "a:1 a:3" << Values{v("a", 3)};
        QTest::newRow("junk skipped, columns counted over numbers")
            << "Temp 23.5 C hum 40%" << Values{v("valor1", 23.5)};
        QTest::newRow("number glued to text is junk") << "12abc 0x10 5" << Values{v("valor1", 5)};
        QTest::newRow("nan and inf are not values") << "nan inf -inf 3" << Values{v("valor1", 3)};
        QTest::newRow("bad pairs") << ":5 a: b:x c:1:2" << Values{};
        QTest::newRow("decimal comma splits") << "1,5" << Values{v("valor1", 1), v("valor2", 5)};
        QTest::newRow("empty") << "" << Values{};
        QTest::newRow("only separators") << " ,;\t" << Values{};
    }
    void numberLine() {
        QFETCH(QString, line);
        QFETCH(Values, values);
        const Values got = NumberLine::Parse(line);
        QStringList shown;
        for (const Value& g : got)
            shown << QStringLiteral("%1=%2").arg(g.name).arg(g.value);
        QVERIFY2(got == values, qPrintable(shown.join(QLatin1Char(' '))));
    }

    void lineSplitter() {
        NumberLine::Splitter s;
        QCOMPARE(s.Feed("1 2\r\n3"), QStringList{QStringLiteral("1 2")});
        QCOMPARE(s.Feed(" 4\n\n5\r6\r"),
                 (QStringList{QStringLiteral("3 4"), QStringLiteral("5"), QStringLiteral("6")}));
        // A line without an end is cut at the bound.
        const QStringList cut = s.Feed(QByteArray(NumberLine::Splitter::kMaxLine + 10, '7'));
        QCOMPARE(cut.size(), 1);
        QCOMPARE(cut[0].size(), NumberLine::Splitter::kMaxLine);
        QCOMPARE(s.Feed("\r"), QStringList{QStringLiteral("7777777777")});
    }

    void timeView() {
        TerminalText::LineStamper s;
        const QTime t1(9, 5, 3, 7), t2(23, 59, 59, 999);
        QCOMPARE(TerminalText::TimePrefix(t1), QStringLiteral("09:05:03.007 "));
        QCOMPARE(s.Stamp(QStringLiteral("ab"), t1), QStringLiteral("09:05:03.007 ab"));
        // The line's rest comes later: no second time; the empty line takes its own.
        QCOMPARE(s.Stamp(QStringLiteral("c\n\nd"), t2),
                 QStringLiteral("c\n23:59:59.999 \n23:59:59.999 d"));
        // "Hora" off in mid-stream still follows the line starts for when it comes back.
        QCOMPARE(s.Stamp(QStringLiteral("e\n"), QTime()), QStringLiteral("e\n"));
        QCOMPARE(s.Stamp(QStringLiteral("f"), t1), QStringLiteral("09:05:03.007 f"));
    }

    void hexView() {
        using TerminalText::HexLayout;
        QByteArray sixteen = "ABC\r\nDEFGHIJKLM";
        sixteen.append(char(0xE9));
        const QString full = QStringLiteral("41 42 43 0D 0A 44 45 46 47 48 49 4A 4B 4C 4D E9  "
                                            "ABC..DEFGHIJKLM") +
                             QChar(0xE9);
        QCOMPARE(HexLayout::Line(sixteen), full);
        // A short line keeps the text column where a full line has it.
        const QString shortLine = HexLayout::Line(QByteArray("\x00\x7F"
                                                             "z",
                                                             3));
        QCOMPARE(shortLine, QStringLiteral("00 7F 7A") + QString(41, QLatin1Char(' ')) +
                                QStringLiteral("..z"));
        QCOMPARE(shortLine.indexOf(QLatin1Char('z'), 9), full.indexOf(QLatin1Char('A'), 48) + 2);

        HexLayout h;
        QCOMPARE(h.Append(sixteen.left(10), QStringLiteral("T1 ")), QString());
        QCOMPARE(h.Partial(), QStringLiteral("T1 ") + HexLayout::Line(sixteen.left(10)));
        // The line keeps the prefix of its first byte; the next line takes the new one.
        QCOMPARE(h.Append(sixteen.mid(10) + "xy", QStringLiteral("T2 ")),
                 QStringLiteral("T1 ") + full + QLatin1Char('\n'));
        QCOMPARE(h.Partial(), QStringLiteral("T2 ") + HexLayout::Line("xy"));
        h.Reset();
        QCOMPARE(h.Partial(), QString());
    }

    void historyBound() {
        SeriesHistory h(1000);
        for (int i = 0; i < 2500; ++i)
            h.Append(i, i % 7);
        QCOMPARE(h.Size(), 1000);
        QCOMPARE(h.At(0).x(), 1500.0);
        QCOMPARE(h.At(999).x(), 2499.0);

        PlotData data;
        const int a = data.SeriesIndex(QStringLiteral("a"));
        for (int i = 0; i < 3 * SeriesHistory::kDefaultCapacity; ++i)
            data.Append(a, i / 1000.0, i);
        QCOMPARE(data.Series(a).Size(), SeriesHistory::kDefaultCapacity);
        QCOMPARE(data.FirstTime(), 2.0 * SeriesHistory::kDefaultCapacity / 1000.0);
        // Names are bounded too.
        for (int i = 0; i < 2 * PlotData::kMaxSeries; ++i)
            data.SeriesIndex(QString::number(i));
        QCOMPARE(data.Count(), PlotData::kMaxSeries);
        QCOMPARE(data.SeriesIndex(QStringLiteral("nova")), -1);
    }

    void envelopeKeepsPeaks() {
        SeriesHistory h;
        for (int i = 0; i < 10000; ++i)
            h.Append(i, i == 4321 ? 500 : (i == 8000 ? -500 : i % 10));
        const QList<QPointF> p = Envelope(h, 0, 9999, 100);
        VERIFY_CMP(p.size(), <=, 200);
        VERIFY_CMP(p.size(), >=, 100);
        QVERIFY(std::is_sorted(p.cbegin(), p.cend(),
                               [](QPointF a, QPointF b) { return a.x() < b.x(); }));
        QVERIFY(p.contains(QPointF(4321, 500)));
        QVERIFY(p.contains(QPointF(8000, -500)));
        // A short range is drawn point for point, outside points left out.
        const QList<QPointF> few = Envelope(h, 100, 104.5, 100);
        QCOMPARE(few, (QList<QPointF>{{100, 0}, {101, 1}, {102, 2}, {103, 3}, {104, 4}}));
    }

    void terminalCsv() {
        NumberPlot plot;
        plot.Feed("ola\r\n1 2\r", 1000);
        plot.Feed("\nt:5 3", 1100);
        plot.Feed("\r\n", 1250);
        plot.Feed("1.5,-2e-3\r\n", 2000);
        QCOMPARE(plot.Record().Rows(), 3);
        QCOMPARE(Csv(plot.Record()), QByteArray("tempo_ms,valor1,valor2,t\n"
                                                "0,1,2,\n"
                                                "250,3,,5\n"
                                                "1000,1.5,-0.002,\n"));
        // Rows after a save go on from where it ended; "Limpar" empties the plot only.
        plot.ClearPlot();
        QVERIFY(plot.Data().Empty());
        plot.Feed("9\r\n", 2500);
        QVERIFY(Csv(plot.Record()).endsWith("1000,1.5,-0.002,\n1500,9,,\n"));
        QCOMPARE(plot.Data().Series(0).At(0), QPointF(1.5, 9));
        plot.Reset();
        QCOMPARE(Csv(plot.Record()), QByteArray("tempo_ms\n"));
    }

    // Column names come from the board: quoted as RFC 4180 has it where they need it, and a
    // name a spreadsheet would run as a formula starts with a ' instead.
    void csvColumnNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << "seno"
                               << "seno";
        QTest::newRow("quote") << "a\"b"
                               << "\"a\"\"b\"";
        QTest::newRow("comma") << "a,b"
                               << "\"a,b\"";
        QTest::newRow("line break") << "a\nb"
                                    << "\"a\nb\"";
        QTest::newRow("formula") << "=SUM(A1)"
                                 << "'=SUM(A1)";
        QTest::newRow("plus") << "+1"
                              << "'+1";
        QTest::newRow("minus") << "-x"
                               << "'-x";
        QTest::newRow("at") << "@cmd"
                            << "'@cmd";
        QTest::newRow("formula with a quote") << "=\"x\""
                                              << "\"'=\"\"x\"\"\"";
        QTest::newRow("sign inside") << "a=b"
                                     << "a=b";
    }
    void csvColumnNames() {
        QFETCH(QString, name);
        QFETCH(QString, cell);
        QCOMPARE(CsvText(name), cell);
    }
    void terminalCsvQuotesNames() {
        NumberPlot plot;
        plot.Feed("=HYPERLINK(x):1 a\"b:2 @s:3\r\n", 0);
        QCOMPARE(Csv(plot.Record()),
                 QByteArray("tempo_ms,'=HYPERLINK(x),\"a\"\"b\",'@s\n0,1,2,3\n"));
    }

    void debugCsv() {
        QByteArray vars;
        for (int i = 1; i <= 14; ++i)
            vars.append(char(i == 14 ? 255 : i));
        QCOMPARE(Vt1Debug::CsvHeader(false),
                 QStringLiteral("tempo_ms,b0,b1,b2,b3,b4,b5,b6,b7,b8,b9,b10,b11,b12,b13"));
        QCOMPARE(Vt1Debug::CsvRow(42, vars, false),
                 QStringLiteral("42,1,2,3,4,5,6,7,8,9,10,11,12,13,255"));
        QCOMPARE(Vt1Debug::CsvHeader(true), QStringLiteral("tempo_ms,w0,w1,w2,w3,w4,w5,w6"));
        // w0 = b0 + 256 x b1 ... w6 = 13 + 256 x 255.
        QCOMPARE(Vt1Debug::CsvRow(0, vars, true),
                 QStringLiteral("0,513,1027,1541,2055,2569,3083,65293"));
    }

    void terminalLog() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.log"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("antes\n");
        }
        TerminalLog log;
        QVERIFY(log.Open(path));
        QVERIFY(log.Write(QStringLiteral("09:05:03.007 ol") + QChar(0xE1) + QLatin1Char('\n')));
        // Written through while the log is still open: a crash loses nothing shown.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("antes\n09:05:03.007 ol\xC3\xA1\n"));
        log.Close();

        QVERIFY(!log.Open(dir.path()));
        QVERIFY(!log.Error().isEmpty());
        QVERIFY(!log.Write(QStringLiteral("x")));
    }
};

QTEST_MAIN(TestReceivedData)
#include "tst_receiveddata.moc"
