// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/numberline.h"
#include "board/numberplot.h"
#include "board/plotdata.h"
#include "board/resetstate.h"
#include "board/serialport.h"
#include "board/terminallog.h"
#include "board/terminalsession.h"
#include "board/terminaltext.h"
#include "board/vt1debug.h"
#include "common/vortanerror.h"
#include "sim/serialboardmodel.h"
#include "sim/simbackend.h"
#include "support/verifycmp.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using NumberLine::Value;
using Values = QList<Value>;

namespace {
// The board side of the line for the terminal session, driven by the test.
class TalkingBoard : public SerialBoardModel {
public:
    void Receive(quint8) override {}
    void Say(const QByteArray& bytes) { Send(bytes); }
};

// A terminal session on a simulated board, with what it hands on recorded: the receive
// area's text, the hex view as drawn (the unfinished line replaced in place), the failures.
struct Session {
    TalkingBoard board;
    SimBackend* backend = nullptr;
    SerialPort port;
    ResetState reset{port};
    TerminalSession session;
    QString text;
    QString hex;
    QStringList portErrors;
    int logFailures = 0;

    explicit Session(TerminalSession::Display display) : session(port, reset, display) {
        port.SetBackendFactory([this] {
            auto b = std::make_unique<SimBackend>(&board);
            backend = b.get();
            return b;
        });
        QObject::connect(&session, &TerminalSession::Text, [this](const QString& t) { text += t; });
        QObject::connect(&session, &TerminalSession::Hex, [this](const QString& t, bool replace) {
            if (replace) hex.truncate(hex.lastIndexOf(QLatin1Char('\n')) + 1);
            hex += t;
        });
        QObject::connect(&session, &TerminalSession::PortFailed,
                         [this](const QString& e) { portErrors << e; });
        QObject::connect(&session, &TerminalSession::LogFailed, [this] { ++logFailures; });
    }
};
} // namespace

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

    // --- the terminal session: what reaches the receive area, the hex view and the log for
    // the bytes of a few reads, all taken at 12:34:56.789.
    void terminalSession_data() {
        using Display = TerminalSession::Display;
        QTest::addColumn<Display>("display");
        QTest::addColumn<bool>("hexView");
        QTest::addColumn<bool>("times");
        QTest::addColumn<QByteArrayList>("reads");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("hexShown");
        QTest::addColumn<QByteArray>("log");
        const QByteArrayList abc{"A\r\n", "B\r", "\nC"};
        const QString t = QStringLiteral("12:34:56.789 ");
        const auto hexLine = [](const QByteArray& b) { return TerminalText::HexLayout::Line(b); };
        QTest::newRow("text") << Display::Window << false << false << abc << "A\nB\nC"
                              << "" << QByteArray("A\nB\nC\n");
        QTest::newRow("times") << Display::Window << false << true << abc
                               << t + "A\n" + t + "B\n" + t + "C"
                               << "" << (t + "A\n" + t + "B\n" + t + "C\n").toUtf8();
        QTest::newRow("hex: the text view goes on")
            << Display::Window << true << false << abc << "A\nB\nC" << hexLine("A\r\nB\r\nC")
            << (hexLine("A\r\nB\r\nC") + '\n').toUtf8();
        const QByteArray twenty = "0123456789abcdefghij";
        QTest::newRow("hex and times, a line and a half")
            << Display::Window << true << true << QByteArrayList{twenty.left(5), twenty.mid(5)}
            << t + twenty << t + hexLine(twenty.left(16)) + '\n' + t + hexLine(twenty.mid(16))
            << (t + hexLine(twenty.left(16)) + '\n' + t + hexLine(twenty.mid(16)) + '\n').toUtf8();
        QTest::newRow("stream: times to the log only")
            << Display::Stream << false << true << QByteArrayList{"A\r\n", "B"} << "A\nB"
            << "" << (t + "A\n" + t + "B\n").toUtf8();
        const int max = TerminalText::kMaxLineLength;
        const QByteArray longLine(max + 1, 'x');
        QTest::newRow("window: a long line wrapped")
            << Display::Window << false << false << QByteArrayList{longLine}
            << QString(max, 'x') + "\nx"
            << "" << longLine + '\n';
        QTest::newRow("stream: a long line whole")
            << Display::Stream << false << false << QByteArrayList{longLine}
            << QString(max + 1, 'x') << "" << longLine + '\n';
    }
    void terminalSession() {
        QFETCH(TerminalSession::Display, display);
        QFETCH(bool, hexView);
        QFETCH(bool, times);
        QFETCH(QByteArrayList, reads);
        QFETCH(QString, shown);
        QFETCH(QString, hexShown);
        QFETCH(QByteArray, log);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.log"));
        Session s(display);
        s.session.SetHexView(hexView);
        s.session.SetTimes(times);
        QVERIFY(s.session.StartLog(path));
        for (const QByteArray& bytes : reads)
            s.session.Receive(bytes, QTime(12, 34, 56, 789));
        s.session.Flush();
        QCOMPARE(s.text, shown);
        QCOMPARE(s.hex, hexShown);
        if (hexView) QCOMPARE(s.session.RebuildHex(), hexShown);
        QVERIFY(s.session.StopLog());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), log);
        QCOMPARE(s.logFailures, 0);
    }

    // The window's text comes in batches a short time after the bytes; the stream's at once.
    // "Apaga" drops what waits for its batch, and the next character starts a line.
    void terminalSessionBatches() {
        Session w(TerminalSession::Display::Window);
        QSignalSpy batches(&w.session, &TerminalSession::Text);
        w.session.Receive("A");
        w.session.Receive("B");
        QCOMPARE(batches.count(), 0);
        QTRY_COMPARE(batches.count(), 1);
        QCOMPARE(w.text, QStringLiteral("AB"));
        w.session.SetTimes(true);
        w.session.Receive("C");
        w.session.Clear();
        w.session.Receive("D", QTime(1, 2, 3, 4));
        w.session.Flush();
        QCOMPARE(w.text, QStringLiteral("AB01:02:03.004 D"));

        Session s(TerminalSession::Display::Stream);
        QSignalSpy each(&s.session, &TerminalSession::Text);
        s.session.Receive("A");
        s.session.Receive("B");
        QCOMPARE(each.count(), 2);
    }

    // The view changed while logging: the log goes on in the new format from a fresh line.
    // A log the disk refuses is closed and reported once.
    void terminalSessionLog() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.log"));
        Session s(TerminalSession::Display::Window);
        QVERIFY(s.session.StartLog(path));
        s.session.Receive("um\r\ndo");
        s.session.SetHexView(true);
        s.session.Receive("is\r\n");
        QVERIFY(s.session.StopLog());
        QVERIFY(!s.session.Logging());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(),
                 QByteArray("um\ndo\n") + TerminalText::HexLayout::Line("is\r\n").toUtf8() + '\n');

        QVERIFY(!s.session.StartLog(dir.path()));
        QVERIFY(!s.session.LogError().isEmpty());
        if (!QFile::exists(QStringLiteral("/dev/full"))) return;
        s.session.SetHexView(false);
        QVERIFY(s.session.StartLog(QStringLiteral("/dev/full")));
        s.session.Receive("perdido\r\n");
        s.session.Flush();
        QCOMPARE(s.logFailures, 1);
        QVERIFY(!s.session.Logging());
        s.session.Receive("mais\r\n");
        s.session.Flush();
        QCOMPARE(s.logFailures, 1);
    }

    // On the port: the rate, the reset state shared with whoever else follows it, reading
    // only while receiving, sending only while the port is open, and failures.
    void terminalSessionOnThePort() {
        Session s(TerminalSession::Display::Window);
        TerminalSession& t = s.session;
        QSignalSpy changes(&s.reset, &ResetState::Changed);
        t.SelectRate(0);
        QCOMPARE(s.port.Rate(), br2400);
        t.SendTyped("x"); // held: the port is closed, nothing goes
        QVERIFY(!t.SendLine(QStringLiteral("x"), 1));
        QVERIFY(!t.SendFile("x"));

        {
            // Another serial command holds the port: refused, and the state stays.
            PortClaim other(s.port, QStringLiteral("Download"));
            QVERIFY_THROWS_EXCEPTION(VortanError, t.ReleaseReset());
            QCOMPARE(changes.count(), 0);
        }
        t.ReleaseReset();
        QVERIFY(s.reset.Released() && s.port.IsOpen());
        QVERIFY(s.board.Dtr() && s.board.Rts());
        QCOMPARE(changes.count(), 1);
        t.SelectRate(3);
        QCOMPARE(s.board.Rate(), 19200);

        s.board.Say("xyz");
        QTRY_COMPARE(s.port.BytesWaiting(), 3); // not receiving: left for whoever reads
        QCOMPARE(s.text, QString());
        s.port.PurgeBuffers(true, false);
        t.SetReceiving(true);
        s.board.Say("ok\r\n");
        QTRY_COMPARE(s.text, QStringLiteral("ok\n"));

        t.SendTyped("a");
        QVERIFY(t.SendLine(QStringLiteral("liga"), 3));
        QCOMPARE(s.board.Received(), QByteArray("aliga\r\n"));

        // Another follower of the same state (the main window's buttons) holds the reset.
        s.reset.Hold(false);
        QVERIFY(!s.port.IsOpen());
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.last().first().toBool(), false);
        t.ReleaseReset();
        t.End();
        QVERIFY(!s.reset.Released() && !s.port.IsOpen() && !s.port.Busy());
        QVERIFY(!s.board.Dtr() && !s.board.Rts());

        // A device that goes away while bytes wait: the failure is reported, not thrown.
        t.ReleaseReset();
        s.backend->Unplug();
        t.ReadPort();
        QCOMPARE(s.portErrors.size(), 1);
        QVERIFY(!s.portErrors[0].isEmpty());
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
