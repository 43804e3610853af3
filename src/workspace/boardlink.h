// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/avrprogram.h"
#include "board/resetstate.h"
#include "board/serialhost.h"
#include "board/vt1download.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class SimulatedBoardProvider;
class CommandRunner;
class Dialogs;
class SerialPort;
class Settings;
class TargetModel;
class WorkspaceView;
struct MemoryImages;

// The board behind the port: the port and its choice in the port menu, the simulated board,
// the AVR board's reset state and the transfers to the board. It is the serial host of the
// protocols it runs; its commands run through the command runner.
class BoardLink : public SerialHost {
public:
    // The port menu lists COM1 to COM15; the commands stand behind the first four only, the
    // others show which further ports the machine has.
    static constexpr int kPortMenuItems = 15;
    static constexpr int kPortCommands = 4;
    // The port item that stands for the simulated board (the name VT.INI keeps as well).
    static QString SimulatedPortName() { return QStringLiteral("Placa simulada"); }
    // The transfers' names, as they claim the port and as a refused command names them.
    static QString DownloadName() { return QStringLiteral("Download"); }
    static QString ProgramName() { return QStringLiteral("Compila e Grava"); }

    BoardLink(const QString& dirPrograma, Dialogs& dialogs, WorkspaceView& view, Settings& settings,
              const TargetModel& target, CommandRunner& runner);
    ~BoardLink() override;

    SerialPort& Port() { return *m_port; }

    // Which port menu items are enabled: items of ports the machine has, the first four
    // only when their device opens. The saved port, when enabled, becomes the port's name and
    // gets the check mark. Throws VortanError when the ports cannot be listed.
    std::array<bool, kPortMenuItems> ScanPorts(std::array<bool, kPortMenuItems> enabled);
    // The port menu's commands (1 to kPortCommands).
    void SelectPort(int n);
    // The simulated board the application provides (not owned; null: none, the port menu
    // has no "Placa simulada").
    void SetSimulator(SimulatedBoardProvider* simulator) { m_simulator = simulator; }
    SimulatedBoardProvider* Simulator() const { return m_simulator; }
    // "Placa simulada": the port reaches a simulated board of the selected kind.
    void SelectSimulatedBoard();
    bool SimulatedBoardSelected() const { return m_simulated; }
    // Runs when another board comes behind the port: what was built is built again for it.
    void SetBoardChangedHook(std::function<void()> hook) { m_boardChanged = std::move(hook); }

    // The AVR board's reset buttons.
    bool ResetReleased() const { return m_reset.Released(); }
    // The board's one reset state; the terminal and the reset buttons follow it.
    ResetState& Reset() { return m_reset; }
    void ReleaseReset();
    void HoldReset();
    void PulseReset();

    // The transfers, each building first through ensureBuilt (true when the source is built)
    // and holding the program folder and the port while they run. Throw what the protocol or
    // the build throws. The VT1 download of code.obj:
    Vt1Download::Outcome Download(const std::function<bool()>& ensureBuilt);
    // The AVR programming of `images` (read once ensureBuilt has run). A released reset is
    // ended first; the run resets the board itself.
    AvrProgram::Outcome Program(const MemoryImages& images,
                                const std::function<bool()>& ensureBuilt);

    // --- SerialHost: the view's port status and progress, the runner's cancel flag.
    void ShowPortStatus(const QString& text) override;
    QString PortStatus() const override;
    void RepaintPortStatus() override;
    void SetProgress(int position) override;
    void SetProgressMax(int maxValue) override;
    void SetShowPercent(bool on) override;
    bool Cancelado() const override;
    void SetCancelado(bool on) override;
    int CancelPollMs() const override;
    Dialogs& Dialog() override { return m_dialogs; }

private:
    bool RefuseWhileBusy();
    void UseSimulator(bool on);

    QString m_dirPrograma;
    Dialogs& m_dialogs;
    WorkspaceView& m_view;
    Settings& m_settings;
    const TargetModel& m_target;
    CommandRunner& m_runner;
    std::unique_ptr<SerialPort> m_port;
    ResetState m_reset;
    SimulatedBoardProvider* m_simulator = nullptr;
    bool m_simulated = false;
    std::function<void()> m_boardChanged;
};
