// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/avrprogram.h"

#include "board/serialhost.h"
#include "board/serialport.h"
#include "common/cp1252.h"
#include "common/eventwait.h"
#include "common/vortanerror.h"
#include "image/memoryimages.h"

namespace AvrProgram {

namespace {

// The end of every run that got as far as the port: closed, back at the rate the other
// commands expect, and the progress bar as it was before the run. The status text is cleared
// only when the user cancelled; after a success it keeps the identification.
class RunEnd {
public:
    RunEnd(SerialHost& host, SerialPort& port) : m_host(host), m_port(port) {}
    ~RunEnd() {
        if (m_done) return;
        // Left by a failure: nothing here may throw over it.
        m_port.CloseQuietly();
        try {
            m_port.SelectBaudRate(br4800);
        } catch (...) {
        }
        ResetDisplay();
    }
    RunEnd(const RunEnd&) = delete;
    RunEnd& operator=(const RunEnd&) = delete;

    void Finish() {
        m_port.ClosePort();
        m_port.SelectBaudRate(br4800);
        m_done = true;
        ResetDisplay();
    }

private:
    void ResetDisplay() {
        if (m_host.Cancelado()) m_host.ShowPortStatus(QString());
        m_host.SetShowPercent(false);
        m_host.SetProgressMax(255);
        m_host.SetProgress(0);
    }

    SerialHost& m_host;
    SerialPort& m_port;
    bool m_done = false;
};

QByteArray Pair(quint8 command, quint8 data) {
    QByteArray bytes(2, '\0');
    bytes[0] = char(command);
    bytes[1] = char(data);
    return bytes;
}

QByteArray Masked(quint8 command, quint8 value) {
    return Pair(command, quint8(value ^ kMask));
}

// The section opener carries the address 0, masked like any data byte.
QByteArray AddressZero() {
    QByteArray bytes = Masked(kAddress, 0);
    bytes.append(char(kMask));
    return bytes;
}

} // namespace

Outcome Run(SerialHost& host, SerialPort& port, const MemoryImages& built, const Steps& steps) {
    Outcome out;
    if (steps.ensureBuilt && !steps.ensureBuilt()) {
        out.result = Result::NotBuilt;
        return out;
    }
    // The window stays usable while the run waits, and a build started meanwhile rewrites the
    // images: the board gets the program as it was when the run began, never a mixture.
    const MemoryImages images = built;
    // The loaders never store past the images; an end marker beyond them would send memory
    // that is not the program.
    if (images.FimFlash >= images.MemFlash.size() || images.FimEEPROM >= images.MemEEPROM.size())
        throw VortanError(QStringLiteral(
            "A imagem da memória passa do tamanho da placa. Compile o programa de novo."));

    host.ShowPortStatus(QStringLiteral("Procurando VT, ESC cancela"));
    host.SetShowPercent(true);

    RunEnd end(host, port);
    const auto pause = [&steps](int ms) {
        if (steps.pause)
            steps.pause(ms);
        else
            EventWait::For(ms);
    };
    const auto cancelled = [&host] { return host.Cancelado(); };
    const int poll = host.CancelPollMs();
    const auto send = [&port](const QByteArray& bytes) {
        port.WriteBytes(bytes.constData(), int(bytes.size()));
    };
    // The acknowledgement (Espera0D): bytes other than the carriage return are the boot
    // loader's chatter and are dropped. Escape, or the port closed under the wait by the
    // window going away, ends the run.
    const auto acknowledged = [&] {
        for (;;) {
            if (port.WaitForBytes(1, cancelled, -1, poll) != SerialPort::WaitResult::Ready)
                return false;
            quint8 b = 0;
            port.ReadByte(b);
            if (b == kAck) return true;
        }
    };
    const auto stop = [&] {
        host.SetCancelado(true);
        end.Finish();
        out.result = Result::Cancelled;
        return out;
    };

    port.SelectBaudRate(br19200);
    port.SetPortOpen(true);
    port.PurgeBuffers(true, true);
    // A low pulse on RTS resets the board; its boot loader listens shortly after the reset.
    port.SetDtrLine(true);
    port.SetRtsLine(false);
    pause(kResetPulseMs);
    port.SetRtsLine(true);
    pause(kBootDelayMs);
    host.SetCancelado(false);

    for (;;) {
        port.PurgeBuffers(true, true);
        port.WriteByte(kIdentify);
        if (port.WaitForBytes(kIdLength, cancelled, -1, poll) != SerialPort::WaitResult::Ready)
            return stop();
        // Everything waiting is read, however much more than the identification it is; only
        // its first ten bytes count.
        QByteArray reply(port.BytesWaiting(), '\0');
        reply.truncate(port.ReadBytes(reply.data(), int(reply.size())));
        if (reply.startsWith(kIdPrefix)) {
            out.identification = reply.left(kIdLength);
            break;
        }
    }
    host.ShowPortStatus(QString());
    host.ShowPortStatus(Cp1252::Decode(out.identification));
    host.RepaintPortStatus();

    port.PurgeBuffers(true, true);
    port.WriteByte(kBegin);
    if (!acknowledged()) return stop();
    port.PurgeBuffers(true, true);
    send(AddressZero());
    if (!acknowledged()) return stop();

    host.SetProgressMax(images.FimFlash);
    int block = 0;
    for (int k = 0; k <= images.FimFlash; ++k) {
        const quint16 word = images.MemFlash[size_t(k)];
        send(Masked(kLowByte, quint8(word & 0xFF)));
        if (!acknowledged()) return stop();
        send(Masked(kHighByte, quint8(word >> 8)));
        if (!acknowledged()) return stop();
        // The boot loader writes its page buffer to flash at the end of every 32 words.
        if (block == kBlockWords - 1) {
            port.WriteByte(kBlockEnd);
            if (!acknowledged()) return stop();
        }
        port.WriteByte(kWordEnd);
        if (!acknowledged()) return stop();
        block = block == kBlockWords - 1 ? 0 : block + 1;
        out.wordsDone = k + 1;
        host.SetProgress(k);
    }
    // The last, partly filled page is written too. Kept as the original does: after a full
    // last page this is a second 0x22 in a row, for an empty page.
    port.WriteByte(kBlockEnd);
    if (!acknowledged()) return stop();

    if (images.HasEepromData) {
        port.PurgeBuffers(true, true);
        send(AddressZero());
        if (!acknowledged()) return stop();
        for (int a = 0; a <= images.FimEEPROM; ++a) {
            send(Masked(kEepromByte, images.MemEEPROM[size_t(a)]));
            if (!acknowledged()) return stop();
        }
        out.eepromDone = true;
    }

    end.Finish();
    out.result = Result::Done;
    return out;
}

} // namespace AvrProgram
