// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/target.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>

class PortBackend;

// A simulated board inside the program, for the port "Placa simulada": the application
// provides it (the core layers know only this interface), the workspace puts it behind the
// serial port, and its window shows the AVR chip's pins.
class SimulatedBoardProvider {
public:
    // One I/O port of the chip: direction (1 = output), output latch, pin levels.
    struct PortPins {
        quint8 ddr = 0, latch = 0, level = 0;
        bool Output(int bit) const { return ddr & (1u << bit); }
        // What an LED on the pin shows: the latch on an output, the pin's level otherwise.
        bool Lit(int bit) const { return ((Output(bit) ? latch : level) >> bit) & 1u; }
    };
    // Ports B, C and D.
    using Pins = std::array<PortPins, 3>;

    virtual ~SimulatedBoardProvider() = default;

    // A backend reaching the simulated board of this kind; a board of another kind than the
    // last one replaces it.
    virtual std::unique_ptr<PortBackend> Backend(Board board) = 0;
    // The pins of the AVR board's chip; false when there is no AVR board.
    virtual bool ReadPins(Pins& pins) const = 0;
    // The board's program is running (not held in reset, not stopped).
    virtual bool Running() const = 0;
    // Why the board's program stopped when it crashed, in Portuguese; empty otherwise.
    virtual QString CrashReason() const = 0;
    // The first memory file the board could not keep since the last call (a full disk), empty
    // while every save succeeded; the call forgets it.
    virtual QString TakeSaveError() { return {}; }
    // The reset button on the board: the program starts over.
    virtual void PressReset() = 0;
};
