// SPDX-License-Identifier: GPL-3.0-or-later
// The serial windows of the main window: the VT1 board's debug window and the AVR board's
// terminal. Each reads the port through its own session in the core.
#include "workspace/ui/mainwindow.h"

#include "board/resetcontrol.h"
#include "board/serialport.h"
#include "board/ui/frmdebug.h"
#include "board/ui/frmplaca.h"
#include "board/ui/frmterminal.h"
#include "common/ui/screenfit.h"
#include "common/vortanerror.h"
#include "workspace/formlayout.h"

void MainWindow::CreateAvrBoardParts() {
    // The board starts held in reset: only "Libera Reset" can be pressed.
    ShowResetReleased(false);
    // The terminal's buttons follow the one reset state, as the main window's do.
    m_frmTerminal = new frmTerminal(m_work->Link().Port(), m_work->Link().Reset(), m_dialogs, this);
}

void MainWindow::mnuSimuladaClick() {
    m_work->Link().SelectSimulatedBoard();
    if (!m_work->Link().SimulatedBoardSelected() || !IsAvr(m_work->Target().SelectedBoard()))
        return;
    if (!m_frmPlaca) {
        // A window of its own, with no owner: it is not kept above the main window, and the
        // modal terminal, which blocks the main window and the windows it owns, leaves it
        // usable, so its LEDs and Reset work beside the terminal.
        m_frmPlaca = new frmPlaca(m_work->Link().Simulator());
        m_frmPlaca->setAttribute(Qt::WA_QuitOnClose, false);
        const QSize outer = m_frmPlaca->size() + ScreenFit::Frame(m_frmPlaca);
        const int toolBarBottom = m_toolBar->mapToGlobal(QPoint(0, m_toolBar->height())).y();
        m_frmPlaca->move(FormLayout::BesideMain(frameGeometry(), toolBarBottom, outer,
                                                ScreenFit::Available(this)));
    }
    m_frmPlaca->show();
    m_frmPlaca->raise();
}

void MainWindow::cmdDebugClick() {
    // A showing window already has its loop: bring it up rather than start another.
    if (m_frmDebug->isVisible()) {
        m_frmDebug->raise();
        m_frmDebug->activateWindow();
        return;
    }
    m_work->Commands().Run(QStringLiteral("Debug"), CommandRunner::Kind::Port, [this] {
        SerialPort& port = m_work->Link().Port();
        if (port.Busy()) throw VortanError(SerialPort::BusyMessage(port.Owner()));
        // Beside the main window's left edge, where it hides the least of the source.
        m_frmDebug->adjustSize();
        m_frmDebug->move(geometry().topLeft() + QPoint(24, 48));
        m_frmDebug->show();
        m_frmDebug->raise();
        m_frmDebug->activateWindow();
    });
}

void MainWindow::cmdTerminalClick() {
    m_work->Commands().Run(QStringLiteral("Terminal"), CommandRunner::Kind::Port, [this] {
        SerialPort& port = m_work->Link().Port();
        if (ResetControl::BusyElsewhere(port))
            throw VortanError(SerialPort::BusyMessage(port.Owner()));
        m_frmTerminal->exec();
    });
}
