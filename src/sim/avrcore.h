// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/simulatedboardprovider.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

// A simulated AVR chip (ATmega8, ATmega16, ATmega32) that runs a program image in real time on
// a thread of its own. The instruction-level simulation comes from libsimavr; this class loads
// the flash words and EEPROM bytes a boot loader received, keeps the simulated time in step
// with the wall clock, connects the chip's UART0 to the host's line and publishes its port
// pins. Every public call may be made from the owner's thread at any time.
class AvrCore : public QObject {
    Q_OBJECT
public:
    enum class Chip { M8, M16, M32 };
    // The clock the boards run at.
    static constexpr quint32 kDefaultClockHz = 8000000;

    // Ports B, C and D.
    using Pins = SimulatedBoardProvider::Pins;

    // Statistics for the benchmark: cycles simulated, simulated time and wall time since the
    // program last started.
    struct Stats {
        quint64 cycles = 0;
        double simSeconds = 0;
        double wallSeconds = 0;
    };

    explicit AvrCore(Chip chip, quint32 clockHz = kDefaultClockHz, QObject* parent = nullptr);
    ~AvrCore() override;

    // "atmega8", ... for a board name ("M8", "M16", "M32"); empty for another name.
    static bool ChipFor(const QString& board, Chip* chip);

    // Loads the images (flash low byte first; both may be shorter than the chip's memories,
    // the rest reads as erased) and starts the program from address 0. An empty flash leaves
    // the chip stopped: a board never programmed runs nothing.
    void Start(const QByteArray& flash, const QByteArray& eeprom);
    // Holds the chip in reset: nothing runs until the next Start.
    void Stop();
    bool Running() const;
    // Why the program stopped when it crashed (an illegal instruction, an access outside the
    // memory), in Portuguese; empty while it runs or after a Stop.
    QString CrashReason() const;

    // Bytes from the host to the program's receiver, taken as fast as the receiver can. The
    // host's rate decides whether they arrive intact.
    void Input(const QByteArray& bytes);
    void SetHostRate(int baud);
    // The rate the program set its UART to (0 before it did).
    int ProgramBaud() const;

    // The flash and EEPROM as the chip holds them (whole, erased cells 0xFF), with the number
    // of times the program has changed them since the chip was made. False while images given
    // to Start wait to be loaded: they replace what the chip holds.
    bool WrittenMemories(QByteArray* flash, QByteArray* eeprom, quint64* writes) const;
    // Ends the chip's thread for good; the memories stay readable.
    void Finish();

    Pins CurrentPins() const;
    Stats CurrentStats() const;
    // Off: the chip runs as fast as it can (for measurements).
    void SetPaced(bool paced);

signals:
    // Bytes the program sent on its UART, as the host receives them (garbled when the host
    // listens at another rate). Emitted on the owner's thread, and only for the run that
    // sent them: bytes still on their way at a Stop or Start are dropped.
    void Output(const QByteArray& bytes);
    // The program wrote its EEPROM or its flash (WrittenMemories has the result). Emitted on
    // the owner's thread.
    void MemoryWritten();
    // The program crashed; the reason as CrashReason gives it. Emitted on the owner's thread.
    void Crashed(const QString& reason);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
