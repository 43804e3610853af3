// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/vt1debug.h"

#include "board/serialport.h"

namespace Vt1Debug {

// Writes `digits` binary digits, most significant first, by subtracting each power of two that
// fits. For value 5 with 4 digits: 8 does not fit ('0'), 4 fits ('1', leaving 1), 2 does not
// ('0'), 1 fits ('1'), giving "0101".
QString dectobin(int value, int digits) {
    QString out;
    for (int k = digits - 1; k >= 0; --k) {
        const int bit = 1 << k;
        if (bit <= value) {
            out += QLatin1Char('1');
            value -= bit;
        } else {
            out += QLatin1Char('0');
        }
    }
    return out;
}

QString ByteText(int i, quint8 value) {
    // The two-digit names have no blank before "=".
    const QString prefix =
        i < 10 ? QStringLiteral(" b%1 =").arg(i) : QStringLiteral(" b%1=").arg(i);
    // For i 3 and value 10 this gives " b3 =010 $0A %00001010".
    return prefix + QString::asprintf("%3.3d $%2.2X %%", value, value) + dectobin(value, 8);
}

QString WordText(int j, quint16 value) {
    // For j 2 and value 300 this gives " w2 = 00300 $012C ", with a trailing blank.
    return QStringLiteral(" w%1 = ").arg(j) + QString::asprintf("%5.5d $%4.4X ", value, value);
}

QString WordBinText(int j, quint16 value) {
    // For j 2 and value 300 this gives " w2 =%0000000100101100".
    return QStringLiteral(" w%1 =%").arg(j) + dectobin(value, 16);
}

QStringList Panels(const QByteArray& vars, bool word) {
    QStringList out;
    // The input is cut or zero-padded to exactly kPanels bytes. In word view, each word takes byte
    // i as its low half and byte i+1 as its high half, and gives two lines: decimal with hex, then
    // binary.
    const QByteArray v = vars.left(kPanels).leftJustified(kPanels, '\0');
    for (int i = 0; i < kPanels; ++i) {
        if (!word) {
            out << ByteText(i, quint8(v[i]));
        } else if (i % 2 == 0) {
            const quint16 w = quint16(quint8(v[i]) | (quint8(v[i + 1]) << 8));
            out << WordText(i / 2, w) << WordBinText(i / 2, w);
        }
    }
    return out;
}

// The same byte or word values the panels show, as numbers for the CSV. For example, the bytes
// 0x2C and 0x01 give the word 300.
QList<int> Values(const QByteArray& vars, bool word) {
    QList<int> out;
    const QByteArray v = vars.left(kPanels).leftJustified(kPanels, '\0');
    for (int i = 0; i < kPanels; i += word ? 2 : 1)
        out << (word ? quint8(v[i]) | (quint8(v[i + 1]) << 8) : quint8(v[i]));
    return out;
}

// Column names in the same order and count as Values gives numbers.
QStringList Names(bool word) {
    QStringList out;
    for (int i = 0; i < (word ? kPanels / 2 : kPanels); ++i)
        out << (word ? QStringLiteral("w%1") : QStringLiteral("b%1")).arg(i);
    return out;
}

QString CsvHeader(bool word) {
    return QStringLiteral("tempo_ms,") + Names(word).join(QLatin1Char(','));
}

// The row starts with the time in milliseconds, followed by one number per byte or word, matching
// CsvHeader's columns.
QString CsvRow(qint64 ms, const QByteArray& vars, bool word) {
    QString row = QString::number(ms);
    for (int v : Values(vars, word))
        row += QLatin1Char(',') + QString::number(v);
    return row;
}

namespace {

// Thrown inside the loop to leave it from any byte wait.
struct Stop {
    // What Run returns once this is caught.
    End how;
};
// A packet whose bytes stopped coming.
struct Dropped {};

} // namespace

// Reads packets made of a kStart byte, any bytes up to kMarker, kSkipped ignored bytes, then
// kPanels variable bytes. Bytes before a kStart are dropped. The wait for kStart has no time-out.
// It returns AtWait when that wait ends other than ready, AfterPacket when cancelled after a
// packet, and Limit at maxPackets when maxPackets is above 0.
End Run(SerialPort& port, View& view, const std::function<bool()>& cancelled,
        const std::function<void()>& clearCancel, int pollMs, int maxPackets) {
    PortCloser closer(port);
    port.SetPortOpen(true);
    // Purged so bytes left from before the port opened cannot start a false packet.
    port.PurgeBuffers(true, true);
    // Cleared after opening, so a cancel left over from before does not end the first wait.
    if (clearCancel) clearCancel();

    // A byte inside a packet: awaited up to the read time-out, and Escape ends the loop
    // here too, so a board that stops in mid-packet never holds the window.
    const auto next = [&]() -> quint8 {
        switch (port.WaitForBytes(1, cancelled, SerialPort::ReadTimeoutMs(1), pollMs)) {
        case SerialPort::WaitResult::Ready:
            break;
        case SerialPort::WaitResult::TimedOut:
            throw Dropped{};
        default:
            throw Stop{End::AtWait};
        }
        quint8 b = 0;
        port.ReadByte(b);
        return b;
    };

    int count = 0;
    try {
        for (;;) {
            if (port.WaitForBytes(1, cancelled, -1, pollMs) != SerialPort::WaitResult::Ready)
                return End::AtWait;
            quint8 b = 0;
            port.ReadByte(b);
            if (b != kStart) continue;
            QByteArray vars;
            try {
                while (next() != kMarker) {
                }
                // Read once per packet, after the marker, so a change of view applies from the
                // next packet.
                const bool word = view.WordView();
                for (int i = 0; i < kSkipped; ++i)
                    next();
                // Panels update as each byte arrives. In word view, a pair is complete at each odd
                // i: at i 1, panels 0 and 1 show w0.
                for (int i = 0; i < kPanels; ++i) {
                    vars.append(char(next()));
                    if (!word)
                        view.SetPanel(i, ByteText(i, quint8(vars[i])));
                    else if (i % 2 == 1) {
                        const quint16 w = quint16(quint8(vars[i - 1]) | (quint8(vars[i]) << 8));
                        view.SetPanel(i - 1, WordText(i / 2, w));
                        view.SetPanel(i, WordBinText(i / 2, w));
                    }
                }
            } catch (const Dropped&) {
                continue;
            }
            ++count;
            view.PacketValues(vars);
            view.SetCaption(QStringLiteral("Debug (%1)").arg(count));
            view.PacketDone(count);
            // Cancel is checked after each complete packet, so a board that sends steadily still
            // stops between packets.
            if (cancelled && cancelled()) return End::AfterPacket;
            if (maxPackets > 0 && count >= maxPackets) return End::Limit;
        }
    } catch (const Stop& s) {
        return s.how;
    }
}

} // namespace Vt1Debug
