// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/serialboardmodel.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTimer>

class AvrCore;

struct AvrBoardOptions {
    // The boot loader's answer to 0x54 (ten bytes starting "VT" on a sound board).
    QByteArray identification = QByteArrayLiteral("VT AVR 1.0");
    // This many identification requests after each entry into the boot loader are answered
    // with ten other bytes first.
    int wrongIds = 0;
    // Sent before the acknowledgement of the command byte ackTextOn (-1: of every command).
    QByteArray ackText;
    int ackTextOn = -1;
    // Once the full stop of this flash word (counted from 0) is acknowledged, the boot loader
    // answers nothing more until the next reset (-1: never).
    int stopAfterWord = -1;
    // What the running program sends on its UART, every uartIntervalMs, at uartBaud; at any
    // other line rate it arrives garbled.
    QByteArray uartText;
    int uartIntervalMs = 1000;
    int uartBaud = 19200;
    // The running program sends this many numbered value lines a second (0: none), for the
    // terminal's plot: "n:<number> seno:<sine> serra:<sawtooth>" ending in CR LF.
    int uartValuesPerSecond = 0;
    // The running program sends back every byte it receives.
    bool echo = false;
    // A boot loader that hears no command for this long gives up and starts the program;
    // what it received so far is final.
    int sessionIdleMs = 500;
};

// An AVR board with the Vortan boot loader. Both modem lines raised release its reset; any
// other combination holds it (a low pulse on RTS alone resets it once). Shortly after a reset
// the boot loader answers 0x54 with its identification and then takes the images: data bytes
// unmasked, flash words gathered into a 32-word page buffer that each 0x22 writes, EEPROM
// bytes written one by one, every command answered with a carriage return. Otherwise the
// board runs its program, which talks on the UART.
//
// On a pseudo-terminal the modem lines are not seen: there a 0x54 that follows a quiet line
// (nothing received for a moment, as after the host's reset pause) starts the boot loader.
class AvrBoard : public SerialBoardModel {
    Q_OBJECT
public:
    enum class State { Reset, Running, Boot };
    struct LineChange {
        bool dtr, rts;
        qint64 atMs; // since the board was made
    };

    explicit AvrBoard(const AvrBoardOptions& options = {}, QObject* parent = nullptr);

    void Receive(quint8 byte) override;
    void SetLines(bool dtr, bool rts) override;
    void HostClosed() override;
    void HostFlushed() override;
    void SetRate(int baud) override;

    State CurrentState() const { return m_state; }
    int Resets() const { return m_resets; }
    const QList<LineChange>& LineChanges() const { return m_lineChanges; }

    // The images written in the last finished session (the current one while it runs):
    // flash words 0 to the highest written, low byte first, words never written as 0xFFFF;
    // EEPROM bytes 0 to the highest written, gaps 0xFF.
    QByteArray Flash() const;
    QByteArray Eeprom() const;
    int Sessions() const { return m_sessions; }
    // Departures from the protocol the boot loader noticed (empty for a clean dialogue).
    const QStringList& Problems() const { return m_problems; }

    // The reset button on the board: the program starts over (a board the host holds in
    // reset stays held).
    void PressReset();
    // The n-th value line (from 0) of uartValuesPerSecond.
    static QByteArray ValueLine(qint64 n);
    // The program that runs is the one the boot loader received, on this simulated chip (not
    // owned), in place of the scripted text and echo.
    void SetCore(AvrCore* core);
    // Images programmed earlier (a board that kept its memories between runs).
    void SetImages(const QByteArray& flash, const QByteArray& eeprom);

signals:
    // A boot loader session that received data ended (idle, reset or host gone): Flash()
    // and Eeprom() hold its result.
    void SessionEnded();
    // Bytes the running program received (the terminal's typing).
    void ProgramReceived(const QByteArray& bytes);

private:
    void EnterBoot();
    void EndSession();
    void MarkData();
    void StartProgram();
    void BootByte(quint8 byte);
    void Ack(quint8 command);
    void ToProgram(quint8 byte);
    void SendValues();
    void Problem(const QString& text);
    bool Garbled(int expectedBaud) const { return Rate() != expectedBaud; }

    AvrBoardOptions m_opt;
    State m_state = State::Running;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceReset;
    QElapsedTimer m_sinceProgramByte;
    bool m_linesSeen = false;
    int m_resets = 0;
    QList<LineChange> m_lineChanges;
    QTimer m_uart;
    QTimer m_idle;
    // Value lines: sent on a coarse timer, as many as are due since the program started.
    QTimer m_values;
    QElapsedTimer m_valuesClock;
    qint64 m_valuesSent = 0;

    // Boot loader session.
    quint8 m_command = 0; // a command waiting for its data bytes
    QByteArray m_args;
    int m_wrongLeft = 0;
    bool m_silent = false;
    bool m_hasData = false;
    int m_address = 0;
    int m_wordsDone = 0;
    int m_low = -1, m_high = -1;
    QMap<int, quint16> m_page; // index in the page -> word
    QMap<int, quint16> m_flash;
    QMap<int, quint8> m_eeprom;
    int m_sessions = 0;
    QStringList m_problems;
    AvrCore* m_core = nullptr;
};
