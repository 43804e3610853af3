// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include "board/serialport.h"
#include "board/vt1debug.h"
#include "board/vt1debugloop.h"
#include "cli/simport.h"
#include "common/settings.h"
#include "sim/inprocessboard.h"

#include <QDir>
#include <QElapsedTimer>

#include <memory>

namespace Cli {

namespace {

// Prints each packet as the debug window shows it: its 14 panels, then the caption.
class PrintView : public Vt1Debug::View {
public:
    // Each panel starts as Vt1Debug::ByteText(i, 0), so the first packet prints every panel even
    // where no SetPanel arrived.
    PrintView(QTextStream& out, bool word) : m_out(out), m_word(word) {
        for (int i = 0; i < Vt1Debug::kPanels; ++i)
            m_panels << Vt1Debug::ByteText(i, 0);
    }
    // Indexes m_panels directly, so i must be below Vt1Debug::kPanels.
    void SetPanel(int i, const QString& text) override { m_panels[i] = text; }
    void SetCaption(const QString& text) override { m_caption = text; }
    bool WordView() const override { return m_word; }
    // Prints the panels kept from every earlier packet, one per line, then the caption; Qt::endl
    // flushes and CheckOutput throws if stdout has failed, which ends the loop.
    void PacketDone(int) override {
        for (const QString& p : m_panels)
            m_out << p << '\n';
        m_out << m_caption << Qt::endl;
        CheckOutput(m_out);
    }

private:
    QTextStream& m_out;
    bool m_word;
    QStringList m_panels;
    QString m_caption;
};

// Prints the CSV the debug window saves: its header, then one row per packet as it comes.
class CsvView : public Vt1Debug::View {
public:
    // The header goes out before any packet, so it is printed even when no packet arrives.
    CsvView(QTextStream& out, bool word) : m_out(out), m_word(word) {
        m_out << Vt1Debug::CsvHeader(m_word) << Qt::endl;
    }
    void SetPanel(int, const QString&) override {}
    void SetCaption(const QString&) override {}
    bool WordView() const override { return m_word; }
    void PacketValues(const QByteArray& vars) override {
        // The clock starts at the first packet, so the first row's time is 0 and later rows count
        // milliseconds from it.
        if (!m_clock.isValid()) m_clock.start();
        m_out << Vt1Debug::CsvRow(m_clock.elapsed(), vars, m_word) << Qt::endl;
        CheckOutput(m_out);
    }

private:
    QTextStream& m_out;
    bool m_word;
    QElapsedTimer m_clock;
};

} // namespace

int Debug(const Options& o, QTextStream& out, QTextStream& err) {
    QString portName = o.Value(QStringLiteral("port"));
    if (portName.isEmpty())
        return Usage(err, QStringLiteral("indique a porta (--port COM1, /dev/... ou sim)"));
    // CheckPortName may rewrite the name, so the later steps use its result.
    if (const int code = CheckPortName(portName, err, &portName); code != kOk) return code;
    bool ok = true;
    // The default of 0 is passed to the loop unchanged; a non-number or a negative value is a
    // usage error.
    const int count = o.Value(QStringLiteral("count"), QStringLiteral("0")).toInt(&ok);
    if (!ok || count < 0) return Usage(err, QStringLiteral("--count espera um número de pacotes"));

    Settings settings(Settings::PathIn(o.dir));
    std::unique_ptr<InProcessBoard> sim;
    SerialPort port;
    port.SetPortMap(&settings);
    UsePort(port, portName, Board::VT1, o.dir, sim);
    const bool word = o.Flag(QStringLiteral("word"));
    PrintView print(out, word);
    std::unique_ptr<CsvView> csv;
    if (o.Flag(QStringLiteral("csv"))) csv = std::make_unique<CsvView>(out, word);
    // With --csv the CSV view takes the packets and the print view stays unused.
    Vt1Debug::View& view = csv ? static_cast<Vt1Debug::View&>(*csv) : print;
    Vt1DebugLoop loop(port);
    const Vt1DebugLoop::Outcome run = loop.Run(
        view, [] { return CancelRequested(); }, nullptr, 100, count);
    // Only run.failed turns into an error code; any other outcome ends with kOk.
    if (run.failed) {
        err << run.error << Qt::endl;
        return kFileOrPort;
    }
    return kOk;
}

} // namespace Cli
