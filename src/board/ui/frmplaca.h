// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/simulatedboardprovider.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The "Placa simulada" window: the simulated AVR chip's ports B, C and D as rows of LEDs
// (bit 7 on the left) that follow the running program, each pin's direction under it, and
// the board's reset button. It reads the pins at most 30 times a second and repaints only
// what changed, so a fast program costs the window nothing more.
class frmPlaca : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 33;

    explicit frmPlaca(SimulatedBoardProvider* simulator, QWidget* parent = nullptr);

    // What the window shows now (the last pins read).
    const SimulatedBoardProvider::Pins& ShownPins() const { return m_pins; }

    // Reads the pins once (the timer does it while the window is shown).
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    SimulatedBoardProvider* m_simulator;
    SimulatedBoardProvider::Pins m_pins{};
    bool m_running = false;
    QTimer* m_timer = nullptr;
    QLabel* m_state = nullptr;      // lblEstado: running or stopped
    QPushButton* m_reset = nullptr; // cmdReset
    QWidget* m_leds = nullptr;
};
