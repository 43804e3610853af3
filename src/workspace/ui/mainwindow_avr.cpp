// The AVR board commands of the main window: programming, reset control and terminal.
#include "workspace/ui/mainwindow.h"

#include "board/avrprogram.h"
#include "board/resetcontrol.h"
#include "board/serialport.h"
#include "board/ui/frmterminal.h"
#include "toolchain/avrbasicbuild.h"
#include "toolchain/cbuild.h"
#include "common/vortanerror.h"

#include <QToolButton>

namespace {
const QString kProgramOwner = QStringLiteral("Compila e Grava");
}

void MainWindow::CreateAvrBoardParts() {
    // The board starts held in reset: only "Libera Reset" can be pressed.
    cmdResetOff->setEnabled(false);
    cmdReset->setEnabled(false);
    m_frmTerminal = new frmTerminal(ComPort1, m_dialogs, this);
    connect(ComPort1, &SerialPort::OnRxChar, this, &MainWindow::ComPort1RxChar);
}

void MainWindow::cmdGravaM8Click() {
    Guard([this] {
        if (ResetControl::BusyElsewhere(*ComPort1))
            throw VortanError(SerialPort::BusyMessage(ComPort1->Owner()));
        // The released reset is ended first; the run resets the board itself.
        if (cmdResetOff->isEnabled())
            ResetOff();
        else if (ComPort1->Busy())
            ResetControl::Hold(*ComPort1, false); // left released by the terminal
        PortClaim claim(*ComPort1, kProgramOwner);
        AvrProgram::Steps steps;
        steps.ensureBuilt = [this] {
            if (!m_compilado) {
                if (m_target.BasicChecked())
                    AvrBasicBuild::Run(*this, m_runner, m_dirPrograma, m_debugMode, m_images);
                else
                    CBuild::Run(*this, m_runner, m_dirPrograma, m_debugMode, m_images);
            }
            return m_compilado;
        };
        AvrProgram::Run(*this, *ComPort1, m_images, steps);
    });
}

void MainWindow::cmdResetOnClick() {
    Guard([this] {
        // A refusal changes nothing; otherwise the buttons change first, as the port may fail.
        if (ResetControl::BusyElsewhere(*ComPort1))
            throw VortanError(SerialPort::BusyMessage(ComPort1->Owner()));
        cmdResetOn->setEnabled(false);
        cmdResetOff->setEnabled(true);
        cmdReset->setEnabled(true);
        ResetControl::Release(*ComPort1);
    });
}

void MainWindow::ResetOff() {
    cmdResetOn->setEnabled(true);
    cmdResetOff->setEnabled(false);
    cmdReset->setEnabled(false);
    ResetControl::Hold(*ComPort1, false);
}

void MainWindow::cmdResetOffClick() {
    Guard([this] { ResetOff(); });
}

void MainWindow::cmdResetClick() {
    Guard([this] { ResetControl::Pulse(*ComPort1); });
}

void MainWindow::cmdTerminalClick() {
    if (ResetControl::BusyElsewhere(*ComPort1)) {
        m_dialogs->Failure(SerialPort::BusyMessage(ComPort1->Owner()));
        return;
    }
    m_frmTerminal->exec();
}

// "Executa" is never shown and does nothing.
void MainWindow::cmdRunClick() {}

void MainWindow::ComPort1RxChar(int) {
    // The download, debug and programming loops read the port themselves.
    if (!m_frmTerminal->isVisible()) return;
    Guard([this] {
        const int n = ComPort1->BytesWaiting();
        if (n <= 0) return;
        QByteArray bytes(n, '\0');
        bytes.truncate(ComPort1->ReadBytes(bytes.data(), n));
        m_frmTerminal->Received(bytes);
    });
}
