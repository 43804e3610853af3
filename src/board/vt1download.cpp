// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/vt1download.h"

#include "board/serialerror.h"
#include "board/serialhost.h"
#include "board/serialport.h"
#include "common/dialogs.h"
#include "common/vortanerror.h"

#include <QDir>
#include <QFile>

namespace Vt1Download {

QString VersionText(quint8 version) {
    const QString v = QString::number(version, 16).toUpper();
    return v.left(1) + QLatin1Char('.') + v.mid(1, 1);
}

int VersionNumber(quint8 version) {
    const QString v = QString::number(version, 16).toUpper();
    int n = 0;
    for (QChar c : v) {
        if (!c.isDigit()) break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

namespace {

QByteArray ReadImage(const QString& path, bool* shortFile) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw VortanError(QStringLiteral("Não foi possível abrir o arquivo %1.")
                              .arg(QDir::toNativeSeparators(path)));
    const QByteArray bytes = f.read(kImageSize);
    *shortFile = bytes.size() < 128;
    return bytes;
}

} // namespace

Outcome Run(SerialHost& host, SerialPort& port, const QString& dirPrograma,
            const std::function<bool()>& ensureBuilt) {
    Outcome out;
    if (ensureBuilt && !ensureBuilt()) {
        out.result = Result::NotBuilt;
        return out;
    }
    const QString path = QDir(dirPrograma).filePath(QStringLiteral("code.obj"));
    bool shortFile = false;
    // The image is read once, before the port is touched: a file of 128 to 255 bytes is
    // refused here rather than failing in the middle of the transfer with the port open.
    const QByteArray image = ReadImage(path, &shortFile);
    if (shortFile) {
        out.result = Result::NoImage;
        return out;
    }
    if (image.size() < kImageSize)
        throw VortanError(QStringLiteral("O arquivo %1 tem %2 bytes; a imagem do VT1 tem %3 bytes. "
                                         "Compile o programa de novo.")
                              .arg(QDir::toNativeSeparators(path))
                              .arg(image.size())
                              .arg(kImageSize));

    host.ShowPortStatus(QStringLiteral("Procurando VT, ESC cancela"));
    host.SetShowPercent(true);

    // Every way out (a port failure, an unplugged adapter) leaves the port closed.
    PortCloser closer(port);
    bool rateRaised = false;
    struct RateRestore {
        SerialPort& port;
        bool& raised;
        ~RateRestore() {
            if (!raised) return;
            port.CloseQuietly();
            try {
                port.SelectBaudRate(br4800);
            } catch (...) {
            }
        }
    } restore{port, rateRaised};

    const auto cancelled = [&host] { return host.Cancelado(); };
    const int poll = host.CancelPollMs();
    // A wait ends with the bytes there, with Escape, or with the port closed under it (the
    // window closing); the last two end the search the same way.
    bool portGone = false;
    const auto wait = [&](int count) {
        const SerialPort::WaitResult r = port.WaitForBytes(count, cancelled, -1, poll);
        portGone = r == SerialPort::WaitResult::Closed;
        return r == SerialPort::WaitResult::Ready;
    };
    const auto endSearch = [&] {
        port.ClosePort();
        host.ShowPortStatus(QString());
        host.SetShowPercent(false);
        out.result = Result::Cancelled;
        return out;
    };

    port.SetPortOpen(true);
    port.PurgeBuffers(true, true);
    port.SetBreakState(true);
    host.SetCancelado(false);

    // Search: the board answers the held break with 0xF0, possibly several; two bytes are
    // awaited so that a lone byte of line noise is not taken for the board.
    bool breakHeld = true;
    quint8 b = 0;
    for (;;) {
        if (!wait(2)) {
            if (breakHeld && !portGone) port.SetBreakState(false);
            return endSearch();
        }
        port.ReadByte(b);
        if (b != kAnnounce) continue;
        if (breakHeld) port.SetBreakState(false);
        breakHeld = false;
        // Confirmation: more 0xF0 may follow before 0xA6; anything else restarts the search.
        bool confirmed = false;
        for (;;) {
            if (!wait(2)) return endSearch();
            port.ReadByte(b);
            if (b == kAnnounce) continue;
            confirmed = b == kConfirm;
            break;
        }
        if (confirmed) break;
    }

    quint8 version = 0;
    port.ReadByte(version);
    out.version = version;
    host.ShowPortStatus(QStringLiteral(" Firmware versão ") + VersionText(version));
    rateRaised = true; // from here on every path ends at 4800 baud
    if (UsesFastRate(version)) port.SelectBaudRate(br9600);
    host.RepaintPortStatus();

    port.WriteByte(kStart);
    for (int n = kImageSize - 1; n >= 0; --n) {
        const quint8 sent = quint8(image[n]);
        port.WriteByte(sent);
        // The echo is awaited up to the read time-out; a missing echo is an error at this
        // position, never a comparison with whatever was read before.
        quint8 echo = 0;
        const SerialPort::WaitResult r =
            port.WaitForBytes(1, nullptr, SerialPort::ReadTimeoutMs(1));
        if (r == SerialPort::WaitResult::Closed) {
            out.cancelledInTransfer = true;
            break;
        }
        const bool got = r == SerialPort::WaitResult::Ready && port.ReadByte(echo);
        if (!got || echo != sent) {
            // Kept as the original does: the box offers OK and Cancel, and either ends the
            // transfer.
            host.Dialog().Message(QStringLiteral("Erro na EEPROM"),
                                  QStringLiteral("Erro na posição ") + QString::number(n),
                                  Dialogs::Critical, Dialogs::Ok | Dialogs::Cancel);
            host.SetProgress(0);
            host.SetShowPercent(false);
            port.ClosePort();
            port.SelectBaudRate(br4800);
            out.result = Result::EchoError;
            out.errorPosition = n;
            return out;
        }
        if (n % 10 == 0) host.SetProgress(kImageSize - 1 - n);
        if (host.Cancelado()) {
            out.cancelledInTransfer = true;
            break;
        }
    }
    host.SetProgress(0);
    host.SetShowPercent(false);
    port.ClosePort();
    port.SelectBaudRate(br4800);
    out.result = Result::Done;
    return out;
}

} // namespace Vt1Download
