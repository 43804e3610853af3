// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include "board/resetstate.h"
#include "board/serialport.h"
#include "board/terminalsession.h"
#include "board/terminaltext.h"
#include "cli/simport.h"
#include "common/safewrite.h"
#include "common/settings.h"
#include "common/vortanerror.h"
#include "sim/inprocessboard.h"

#include <QDir>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <unistd.h>

namespace Cli {

int Terminal(const Options& o, QTextStream& out, QTextStream& err) {
    QString portName = o.Value(QStringLiteral("port"));
    if (portName.isEmpty())
        return Usage(err, QStringLiteral("indique a porta (--port COM1, /dev/... ou sim)"));
    if (const int code = CheckPortName(portName, err, &portName); code != kOk) return code;
    const QString baud = o.Value(QStringLiteral("baud"), QStringLiteral("19200"));
    const int rateIndex = TerminalText::RateNames().indexOf(baud + QStringLiteral(" bps"));
    if (rateIndex < 0)
        return Usage(err, QStringLiteral("--baud espera 2400, 4800, 9600 ou 19200: %1").arg(baud));

    // --log FILE: what the board sends also goes to FILE (appended), with --timestamps and
    // --hex as the terminal window's "Hora" and "Hex" views write their logs.
    const QString logPath = o.Value(QStringLiteral("log"));
    const bool hex = o.Flag(QStringLiteral("hex"));
    const bool times = o.Flag(QStringLiteral("timestamps"));
    if (logPath.isEmpty() && (hex || times))
        return Usage(err, QStringLiteral("--timestamps e --hex valem para o --log"));
    Settings settings(Settings::PathIn(o.dir));
    std::unique_ptr<InProcessBoard> sim;
    SerialPort port;
    ResetState reset(port);
    // The terminal window's session, its text handed on as each read comes.
    TerminalSession session(port, reset, TerminalSession::Display::Stream);
    session.SetHexView(hex);
    session.SetTimes(times);
    if (!logPath.isEmpty() && !session.StartLog(logPath)) {
        err << SafeWrite::ErrorText(logPath) << Qt::endl;
        return kFileOrPort;
    }
    port.SetPortMap(&settings);
    UsePort(port, portName, InProcessBoard::StoredBoard(o.dir), o.dir, sim);
    session.SelectRate(rateIndex);

    QEventLoop loop;
    int code = kOk;
    // Any failure inside the loop ends the session the same way: its text on stderr, the
    // reset held and the port closed.
    const auto fail = [&](const QString& text) {
        err << text << Qt::endl;
        code = kFileOrPort;
        loop.quit();
    };
    const auto guarded = [&](const std::function<void()>& work) {
        try {
            work();
        } catch (const VortanError& e) {
            fail(e.Text());
        }
    };

    QObject::connect(&session, &TerminalSession::Text, &loop, [&](const QString& text) {
        guarded([&] {
            out << text;
            out.flush();
            CheckOutput(out);
        });
    });
    QObject::connect(&session, &TerminalSession::PortFailed, &loop, fail);
    QObject::connect(&session, &TerminalSession::LogFailed, &loop, [&] {
        if (code == kOk) fail(SafeWrite::ErrorText(logPath));
    });
    session.SetReceiving(true);
    // What comes on stdin goes out as it comes, byte for byte; its end ends the session.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &loop, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n <= 0) {
            input.setEnabled(false);
            loop.quit();
            return;
        }
        // A full port makes the write wait in the event loop; stdin is not read meanwhile,
        // so its bytes go out in order.
        input.setEnabled(false);
        guarded([&] { port.WriteBytes(buf, int(n)); });
        input.setEnabled(true);
    });
    // Ctrl-C is a flag set by a signal handler; it is looked at 10 times a second.
    QTimer interrupt;
    QObject::connect(&interrupt, &QTimer::timeout, &loop, [&] {
        if (CancelRequested()) loop.quit();
    });
    interrupt.start(100);

    try {
        session.ReleaseReset();
    } catch (const VortanError& e) {
        err << e.Text() << Qt::endl;
        port.CloseQuietly();
        return kFileOrPort;
    }
    err << QStringLiteral("Reset liberado em %1 a %2 bps; fim da entrada ou Ctrl-C encerra.")
               .arg(portName, baud)
        << Qt::endl;
    loop.exec();
    // The hex view holds back a line until it is full: its last part, and the file's flush
    // to the disk, are checked like every other write.
    if (session.Logging() && !session.StopLog() && code == kOk) {
        err << SafeWrite::ErrorText(logPath) << Qt::endl;
        code = kFileOrPort;
    }
    try {
        session.HoldReset();
    } catch (const VortanError& e) {
        err << e.Text() << Qt::endl;
        code = kFileOrPort;
    }
    if (CancelRequested() && code == kOk) code = kCancelled;
    return code;
}

} // namespace Cli
