// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/boardlink.h"

#include "board/portbackend.h"
#include "board/portmap.h"
#include "board/resetcontrol.h"
#include "board/serialport.h"
#include "board/simulatedboardprovider.h"
#include "common/dialogs.h"
#include "common/safewrite.h"
#include "common/settings.h"
#include "common/targetmodel.h"
#include "common/vortanerror.h"
#include "workspace/commandrunner.h"
#include "workspace/workspaceview.h"

namespace {
// The name of the port menu's item i (from 0).
QString ComName(int i) {
    return QStringLiteral("COM%1").arg(i + 1);
}
} // namespace

BoardLink::BoardLink(const QString& dirPrograma, Dialogs& dialogs, WorkspaceView& view,
                     Settings& settings, const TargetModel& target, CommandRunner& runner)
    : m_dirPrograma(dirPrograma), m_dialogs(dialogs), m_view(view), m_settings(settings),
      m_target(target), m_runner(runner), m_port(std::make_unique<SerialPort>()), m_reset(*m_port) {
    m_port->SetPortMap(&m_settings);
    QObject::connect(&m_reset, &ResetState::Changed,
                     [this](bool released) { m_view.ShowResetReleased(released); });
}

BoardLink::~BoardLink() {
    m_port->CloseQuietly();
}

std::array<bool, BoardLink::kPortMenuItems>
BoardLink::ScanPorts(std::array<bool, kPortMenuItems> enabled) {
    const QString saved = m_settings.Port();
    const QStringList names = m_port->ListPorts();
    for (int i = 0; i < kPortMenuItems; ++i)
        if (names.contains(ComName(i))) enabled[i] = true;
    for (int i = 0; i < kPortCommands; ++i)
        if (enabled[i] && !PortMap::TryOpen(PortMap::DeviceFor(ComName(i), &m_settings)))
            enabled[i] = false;
    for (int i = 0; i < kPortCommands; ++i) {
        if (saved == ComName(i) && enabled[i]) {
            m_view.CheckPort(saved);
            m_port->SetPortName(saved);
        }
    }
    if (saved == SimulatedPortName() && m_simulator) {
        UseSimulator(true);
        m_view.CheckPort(saved);
    }
    return enabled;
}

bool BoardLink::RefuseWhileBusy() {
    // Switching ports under a running command would cut its transfer in the middle.
    if (!m_port->Busy()) return false;
    m_view.CheckPort(m_simulated ? SimulatedPortName() : m_port->PortName());
    m_dialogs.Failure(SerialPort::BusyMessage(m_port->Owner()));
    return true;
}

void BoardLink::UseSimulator(bool on) {
    // Another board behind the port: what was built is built again for it before it is sent.
    if (on != m_simulated && m_boardChanged) m_boardChanged();
    m_simulated = on;
    if (!on) {
        m_port->SetBackendFactory(nullptr);
        return;
    }
    // Asked at every opening, so the board follows the board menu.
    m_port->SetBackendFactory([this] { return m_simulator->Backend(m_target.SelectedBoard()); });
    m_port->SetPortName(QStringLiteral("/") + SimulatedPortName());
}

void BoardLink::SelectPort(int n) {
    if (RefuseWhileBusy()) return;
    const QString name = ComName(n - 1);
    m_runner.Run(name, CommandRunner::Kind::Other, [this, &name] {
        m_port->SetPortOpen(false);
        UseSimulator(false);
        m_port->SetPortName(name);
        m_view.CheckPort(name);
        m_settings.SetPort(name);
    });
}

void BoardLink::SelectSimulatedBoard() {
    if (!m_simulator || RefuseWhileBusy()) return;
    const QString name = SimulatedPortName();
    m_runner.Run(name, CommandRunner::Kind::Other, [this, &name] {
        m_port->SetPortOpen(false);
        UseSimulator(true);
        m_view.CheckPort(name);
        m_settings.SetPort(name);
    });
}

// --- reset

void BoardLink::ReleaseReset() {
    m_runner.Run(ResetControl::Owner(), CommandRunner::Kind::Port, [this] { m_reset.Release(); });
}

void BoardLink::HoldReset() {
    m_runner.Run(ResetControl::Owner(), CommandRunner::Kind::Port, [this] { m_reset.Hold(false); });
}

void BoardLink::PulseReset() {
    m_runner.Run(ResetControl::Owner(), CommandRunner::Kind::Port, [this] { m_reset.Pulse(); });
}

// --- transfers

Vt1Download::Outcome BoardLink::Download(const std::function<bool()>& ensureBuilt) {
    // The build and the transfer of what it built are one step for the folder.
    const CommandRunner::FolderHold hold(m_runner);
    if (!hold) {
        Vt1Download::Outcome cancelled;
        cancelled.result = Vt1Download::Result::Cancelled;
        return cancelled;
    }
    PortClaim claim(*m_port, DownloadName());
    return Vt1Download::Run(*this, *m_port, m_dirPrograma, ensureBuilt);
}

AvrProgram::Outcome BoardLink::Program(const MemoryImages& images,
                                       const std::function<bool()>& ensureBuilt) {
    if (ResetControl::BusyElsewhere(*m_port))
        throw VortanError(SerialPort::BusyMessage(m_port->Owner()));
    // The released reset is ended first; the run resets the board itself.
    if (m_reset.Released() || m_port->Busy()) m_reset.Hold(false);
    const CommandRunner::FolderHold hold(m_runner);
    if (!hold) {
        AvrProgram::Outcome cancelled;
        cancelled.result = AvrProgram::Result::Cancelled;
        return cancelled;
    }
    PortClaim claim(*m_port, ProgramName());
    AvrProgram::Steps steps;
    steps.ensureBuilt = ensureBuilt;
    const AvrProgram::Outcome outcome = AvrProgram::Run(*this, *m_port, images, steps);
    // The simulated board keeps what it received in the program directory, as a real board
    // keeps its flash; one that could not (a full disk) has lost it at its next start.
    if (m_simulated && m_simulator) {
        const QString lost = m_simulator->TakeSaveError();
        if (!lost.isEmpty()) throw VortanError(SafeWrite::ErrorText(lost));
    }
    return outcome;
}

// --- SerialHost

void BoardLink::ShowPortStatus(const QString& text) {
    m_view.ShowPortStatus(text);
}

QString BoardLink::PortStatus() const {
    return m_view.PortStatus();
}

void BoardLink::RepaintPortStatus() {
    m_view.RepaintPortStatus();
}

void BoardLink::SetProgress(int position) {
    m_view.SetProgress(position);
}

void BoardLink::SetProgressMax(int maxValue) {
    m_view.SetProgressMax(maxValue);
}

void BoardLink::SetShowPercent(bool on) {
    m_view.SetShowPercent(on);
}

bool BoardLink::Cancelado() const {
    return m_runner.Cancelado();
}

void BoardLink::SetCancelado(bool on) {
    m_runner.SetCancelado(on);
}

int BoardLink::CancelPollMs() const {
    return m_runner.CancelPollMs();
}
