// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/avrboard.h"

#include "board/avrprogram.h"
#include "sim/avrcore.h"

#include <cmath>

using namespace AvrProgram;

namespace {
// After a reset the boot loader waits this long for 0x54 before it starts the program.
constexpr int kBootWindowMs = 1000;
// Without modem lines: a 0x54 after this much quiet is taken for the host's reset pause.
constexpr int kQuietMs = 200;
// The boot loader's own rate; bytes at any other rate reach it garbled.
constexpr int kBootBaud = 19200;

// Gives the number of argument bytes that follow a command byte in the boot loader dialogue. A 0
// marks a command that acts alone, which BootByte carries out at once or reports as unknown.
int DataBytes(quint8 command) {
    switch (command) {
    case kAddress:
        return 2;
    case kLowByte:
    case kHighByte:
    case kEepromByte:
        return 1;
    default:
        return 0;
    }
}

} // namespace

// The board comes up running. StartProgram at the end arms the text and value timers, while a core
// set later by SetCore takes over the output. The idle timer's only effect is to end a boot loader
// session that has gone quiet.
AvrBoard::AvrBoard(const AvrBoardOptions& options, QObject* parent)
    : SerialBoardModel(parent), m_opt(options) {
    m_clock.start();
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (m_state == State::Boot) StartProgram();
    });
    connect(&m_uart, &QTimer::timeout, this, [this] {
        if (m_state != State::Running || m_opt.uartText.isEmpty()) return;
        QByteArray text = m_opt.uartText;
        // When Garbled holds for the program's rate, each byte is XORed with 0x5A, the same mask
        // Receive and ToProgram apply.
        if (Garbled(m_opt.uartBaud))
            for (char& c : text)
                c = char(c ^ 0x5A);
        Send(text);
    });
    connect(&m_values, &QTimer::timeout, this, &AvrBoard::SendValues);
    StartProgram();
}

// For n = 50, the sine is 100·sin(2π·50/200) = 100.0 and the sawtooth is 50 % 200 / 2 = 25. That
// gives "n:50 seno:100.0 serra:25". The sawtooth runs from 0 to 99.
QByteArray AvrBoard::ValueLine(qint64 n) {
    // One sine period and one sawtooth ramp every 200 lines.
    const double sine = 100.0 * std::sin(2 * M_PI * double(n % 200) / 200.0);
    return QStringLiteral("n:%1 seno:%2 serra:%3\r\n")
        .arg(n)
        .arg(sine, 0, 'f', 1)
        .arg(n % 200 / 2)
        .toLatin1();
}

void AvrBoard::SendValues() {
    if (m_state != State::Running) return;
    const qint64 due = m_valuesClock.elapsed() * m_opt.uartValuesPerSecond / 1000;
    QByteArray text;
    for (; m_valuesSent < due; ++m_valuesSent)
        text += ValueLine(m_valuesSent);
    if (text.isEmpty()) return;
    if (Garbled(m_opt.uartBaud))
        for (char& c : text)
            c = char(c ^ 0x5A);
    Send(text);
}

void AvrBoard::Problem(const QString& text) {
    m_problems << text;
}

// The board is held in reset unless both DTR and RTS are set. Once lines have been seen, Receive
// uses the boot window after a release instead of the quiet rule.
void AvrBoard::SetLines(bool dtr, bool rts) {
    SerialBoardModel::SetLines(dtr, rts);
    m_linesSeen = true;
    m_lineChanges.append({dtr, rts, m_clock.elapsed()});
    const bool held = !(dtr && rts);
    if (held && m_state != State::Reset) {
        // EndSession runs while the state is still Boot; once the state has changed it would do
        // nothing and the session would not be counted.
        EndSession();
        m_state = State::Reset;
        m_uart.stop();
        m_values.stop();
        if (m_core) m_core->Stop();
    } else if (!held && m_state == State::Reset) {
        ++m_resets;
        // This opens the boot window that Receive checks for the identify byte.
        m_sinceReset.start();
        StartProgram();
    }
}

// Without modem lines, closing the port ends a boot session by starting the program.
void AvrBoard::HostClosed() {
    // Closing the port drops both modem lines: the board is held in reset.
    if (m_linesSeen)
        SetLines(false, false);
    else if (m_state == State::Boot)
        StartProgram();
}

void AvrBoard::StartProgram() {
    // EndSession has to come before the state changes, because it only counts a session while the
    // state is still Boot.
    EndSession();
    m_state = State::Running;
    m_idle.stop();
    // Left invalid, so the first byte the program receives counts as arriving after quiet.
    m_sinceProgramByte.invalidate();
    if (m_core) {
        m_core->Start(Flash(), Eeprom());
        return;
    }
    if (m_opt.uartIntervalMs > 0) m_uart.start(m_opt.uartIntervalMs);
    if (m_opt.uartValuesPerSecond > 0) {
        m_valuesClock.start();
        m_valuesSent = 0;
        m_values.start(10);
    }
}

// The core gets the current host rate. If the program is already running, the core starts at once
// with the current images.
void AvrBoard::SetCore(AvrCore* core) {
    m_core = core;
    m_uart.stop();
    connect(core, &AvrCore::Output, this, [this](const QByteArray& bytes) {
        // Bytes already on their way when the reset came are not the program's talk any more.
        if (m_state == State::Running) Send(bytes);
    });
    core->SetHostRate(Rate());
    if (m_state == State::Running) core->Start(Flash(), Eeprom());
}

void AvrBoard::SetImages(const QByteArray& flash, const QByteArray& eeprom) {
    m_flash.clear();
    m_eeprom.clear();
    // Byte pairs become words, low byte first. An odd final byte is skipped: 5 bytes give words 0
    // and 1.
    for (int k = 0; 2 * k + 1 < flash.size(); ++k)
        m_flash[k] = quint16(quint8(flash[2 * k]) | quint8(flash[2 * k + 1]) << 8);
    for (int a = 0; a < eeprom.size(); ++a)
        m_eeprom[a] = quint8(eeprom[a]);
    if (m_core && m_state == State::Running) m_core->Start(Flash(), Eeprom());
}

void AvrBoard::SetRate(int baud) {
    SerialBoardModel::SetRate(baud);
    if (m_core) m_core->SetHostRate(baud);
}

// This is ignored while the lines hold the board in reset; otherwise it counts as a reset followed
// by a fresh program start.
void AvrBoard::PressReset() {
    if (m_state == State::Reset) return;
    ++m_resets;
    m_sinceReset.start();
    StartProgram();
}

void AvrBoard::HostFlushed() {
    // Without modem lines the host's flush after its reset pulse (or after opening the port)
    // is the only sign of a reset; during a boot loader session flushes are part of the
    // dialogue.
    if (!m_linesSeen && m_state == State::Running) PressReset();
}

void AvrBoard::EnterBoot() {
    m_state = State::Boot;
    m_uart.stop();
    m_values.stop();
    if (m_core) m_core->Stop();
    // The first m_wrongLeft identify answers of the session carry a wrong identification. m_low
    // and m_high at -1 mean that no byte has arrived yet.
    m_wrongLeft = m_opt.wrongIds;
    m_silent = false;
    m_command = 0;
    m_args.clear();
    m_hasData = false;
    m_address = 0;
    m_wordsDone = 0;
    m_low = m_high = -1;
    m_page.clear();
}

// The images are cleared at the first data, not at EnterBoot, so a session that only identifies
// keeps the previous images.
void AvrBoard::MarkData() {
    if (m_hasData) return;
    // The first data of a session: the images it builds replace the last session's.
    m_hasData = true;
    m_flash.clear();
    m_eeprom.clear();
}

// Only a boot session that stored data is counted and signalled. Words left in the page buffer
// without a block end are reported and discarded.
void AvrBoard::EndSession() {
    if (m_state != State::Boot || !m_hasData) return;
    if (!m_page.isEmpty())
        Problem(QStringLiteral("%1 palavras no buffer de página sem 0x22").arg(m_page.size()));
    m_page.clear();
    m_hasData = false;
    ++m_sessions;
    emit SessionEnded();
}

void AvrBoard::Receive(quint8 byte) {
    switch (m_state) {
    case State::Reset:
        return;
    case State::Running: {
        // Every byte restarts m_sinceProgramByte, so an identify byte in the middle of a stream is
        // not quiet. For example, with bytes at 0 ms and 150 ms, the second one goes to the
        // program.
        const bool quiet =
            !m_sinceProgramByte.isValid() || m_sinceProgramByte.elapsed() >= kQuietMs;
        const bool afterReset = m_sinceReset.isValid() && m_sinceReset.elapsed() < kBootWindowMs;
        m_sinceProgramByte.start();
        if (byte == kIdentify && !Garbled(kBootBaud) && (m_linesSeen ? afterReset : quiet)) {
            EnterBoot();
            BootByte(byte);
        } else {
            ToProgram(byte);
        }
        return;
    }
    case State::Boot:
        // Each boot byte restarts the idle timer, so it only fires after sessionIdleMs without
        // input.
        if (m_opt.sessionIdleMs > 0) m_idle.start(m_opt.sessionIdleMs);
        if (Garbled(kBootBaud)) byte = quint8(byte ^ 0x5A);
        BootByte(byte);
        return;
    }
}

void AvrBoard::ToProgram(quint8 byte) {
    // With a core, the raw byte goes to it unmasked. Without one, the model shows the byte
    // (unmasked when the rate is garbled) and optionally echoes it.
    if (m_core) {
        emit ProgramReceived(QByteArray(1, char(byte)));
        m_core->Input(QByteArray(1, char(byte)));
        return;
    }
    const quint8 seen = Garbled(m_opt.uartBaud) ? quint8(byte ^ 0x5A) : byte;
    emit ProgramReceived(QByteArray(1, char(seen)));
    if (m_opt.echo) Send(seen);
}

void AvrBoard::Ack(quint8 command) {
    // After stopAfterWord nothing more is answered. The extra text goes before the ack, either for
    // every command (ackTextOn negative) or only for the one it names.
    if (m_silent) return;
    if (!m_opt.ackText.isEmpty() && (m_opt.ackTextOn < 0 || m_opt.ackTextOn == command))
        Send(m_opt.ackText);
    Send(kAck);
}

// This works in two phases: with m_command at 0 a command byte is awaited; otherwise argument
// bytes are collected until DataBytes of the command is reached.
void AvrBoard::BootByte(quint8 byte) {
    if (m_command == 0) {
        if (byte == kIdentify) {
            // Identifying again after data has arrived closes that data as a session of its own
            // and starts a fresh one.
            if (m_hasData) {
                // The host starts over: what came so far is a finished (partial) session.
                EndSession();
                EnterBoot();
            }
            if (m_silent) return;
            QByteArray id = m_opt.identification;
            if (m_wrongLeft > 0) {
                --m_wrongLeft;
                // The first two bytes of the identification are replaced by "OK".
                id = QByteArrayLiteral("OK") + id.mid(2);
            }
            Send(id);
            return;
        }
        if (DataBytes(byte) == 0) {
            switch (byte) {
            case kBegin:
                break;
            case kWordEnd:
                if (m_low < 0 || m_high < 0)
                    Problem(
                        QStringLiteral("ponto sem palavra completa na palavra %1").arg(m_address));
                m_low = m_high = -1;
                ++m_address;
                ++m_wordsDone;
                break;
            case kBlockEnd: {
                // Page keys are word offsets within a block, so the buffer is written into the
                // block that holds the current address.
                const int base = m_address / kBlockWords * kBlockWords;
                for (auto it = m_page.cbegin(); it != m_page.cend(); ++it)
                    m_flash[base + it.key()] = it.value();
                m_page.clear();
                break;
            }
            default:
                Problem(
                    QStringLiteral("comando desconhecido 0x%1").arg(byte, 2, 16, QLatin1Char('0')));
                return;
            }
            Ack(byte);
            // m_wordsDone already counts this word. With stopAfterWord 0, the first full stop is
            // still acked, and then the board falls silent.
            if (byte == kWordEnd && m_wordsDone - 1 == m_opt.stopAfterWord) m_silent = true;
            return;
        }
        m_command = byte;
        m_args.clear();
        return;
    }
    // Each argument byte is unmasked with kMask as it arrives.
    m_args.append(char(byte ^ kMask));
    if (m_args.size() < DataBytes(m_command)) return;
    const quint8 command = m_command;
    const quint8 value = quint8(m_args[0]);
    m_command = 0;
    switch (command) {
    case kAddress:
        // The address arrives low byte first.
        m_address = value | (quint8(m_args[1]) << 8);
        if (!m_page.isEmpty())
            Problem(QStringLiteral("endereço mudado com palavras no buffer de página"));
        break;
    case kLowByte:
        m_low = value;
        break;
    case kHighByte:
        if (m_low < 0)
            Problem(QStringLiteral("byte alto sem byte baixo na palavra %1").arg(m_address));
        m_high = value;
        // The page buffer is filled here; the full stop moves the address on.
        MarkData();
        // A missing low byte is stored as 0 after being reported. The address only moves on at the
        // full stop.
        m_page[m_address % kBlockWords] = quint16(qMax(m_low, 0) | (value << 8));
        break;
    case kEepromByte:
        MarkData();
        // The EEPROM address moves on by itself after each byte.
        m_eeprom[m_address] = value;
        ++m_address;
        break;
    }
    Ack(command);
}

// Gaps between stored words read as 0xFF, up to the highest word. Words 0 and 3 give 8 bytes, with
// words 1 and 2 all 0xFF.
QByteArray AvrBoard::Flash() const {
    if (m_flash.isEmpty()) return {};
    QByteArray bytes(2 * (m_flash.lastKey() + 1), char(0xFF));
    for (auto it = m_flash.cbegin(); it != m_flash.cend(); ++it) {
        bytes[2 * it.key()] = char(it.value() & 0xFF);
        bytes[2 * it.key() + 1] = char(it.value() >> 8);
    }
    return bytes;
}

// This covers bytes 0 to the highest stored address, with unstored ones as 0xFF; it is empty when
// nothing is stored.
QByteArray AvrBoard::Eeprom() const {
    if (m_eeprom.isEmpty()) return {};
    QByteArray bytes(m_eeprom.lastKey() + 1, char(0xFF));
    for (auto it = m_eeprom.cbegin(); it != m_eeprom.cend(); ++it)
        bytes[it.key()] = char(it.value());
    return bytes;
}
