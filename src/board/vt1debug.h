// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class SerialPort;

// The VT1 debug packets: a running VT1 program reports its 14 byte variables b0..b13.
// A packet is 0xF0, any bytes up to and including the marker 0x5A, 18 bytes not shown, then
// b0..b13. The window shows them as 14 bytes or as the 7 words w0..w6 (w0 = b0 + 256 x b1).
namespace Vt1Debug {

inline constexpr int kPanels = 14;
inline constexpr quint8 kStart = 0xF0;
inline constexpr quint8 kMarker = 0x5A;
inline constexpr int kSkipped = 18;

// The value's binary digits, most significant first.
QString dectobin(int value, int digits);
// " b0 =065 $41 %01000001"
QString ByteText(int i, quint8 value);
// " w0 = 04660 $1234 " (panel 2j) and " w0 =%0001001000110100" (panel 2j+1)
QString WordText(int j, quint16 value);
QString WordBinText(int j, quint16 value);
// The 14 panel texts for the variables in either view.
QStringList Panels(const QByteArray& vars, bool word);

// The variables of a packet as numbers: b0..b13, or w0..w6 in the Word view, and their names.
QList<int> Values(const QByteArray& vars, bool word);
QStringList Names(bool word);
// The debug CSV: "tempo_ms,b0,...,b13" (or w0..w6), then "ms,v0,v1,..." per packet, the time
// counted from the first packet. Neither carries the line end.
QString CsvHeader(bool word);
QString CsvRow(qint64 ms, const QByteArray& vars, bool word);

// What the receive loop shows: the main window's debug window, the CLI, the tests.
class View {
public:
    virtual ~View() = default;
    virtual void SetPanel(int i, const QString& text) = 0;
    virtual void SetCaption(const QString& text) = 0;
    // Read once per packet, when its marker has been read.
    virtual bool WordView() const = 0;
    // A packet is complete (the CLI prints it).
    virtual void PacketDone(int count) { Q_UNUSED(count); }
    // The 14 variable bytes of a complete packet (the plot and the CSV take them).
    virtual void PacketValues(const QByteArray& vars) { Q_UNUSED(vars); }
};

enum class End {
    AtWait,      // cancelled (or the port closed) while waiting for a byte
    AfterPacket, // cancelled during a packet: it was finished first
    Limit,       // the requested number of packets arrived
};

// The receive loop. Opens the port, discards both queues, clears the cancel flag through
// clearCancel, then decodes packets until cancelled() or maxPackets (0: no limit). Every byte
// wait can be cancelled; a packet whose bytes stop coming for the read time-out is dropped
// and the loop looks for the next 0xF0. Port errors throw SerialPortError. The port is
// closed at the end, whatever the end.
End Run(SerialPort& port, View& view, const std::function<bool()>& cancelled,
        const std::function<void()>& clearCancel, int pollMs = 0, int maxPackets = 0);

} // namespace Vt1Debug
