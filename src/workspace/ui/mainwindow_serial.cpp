// The serial port commands of the main window: port choice, VT1 download and debug.
#include "workspace/ui/mainwindow.h"

#include "board/serialport.h"
#include "board/ui/frmdebug.h"
#include "board/vt1download.h"
#include "toolchain/vt1build.h"
#include "editor/ui/gradprogress.h"

#include <QAction>
#include <QLabel>

void MainWindow::mnuCOMClick(int n) {
    // Switching ports under a running command would cut its transfer in the middle.
    if (ComPort1->Busy()) {
        for (int i = 0; i < 4; ++i)
            mnuCOM[i]->setChecked(mnuCOM[i]->text() == ComPort1->PortName());
        m_dialogs->Failure(SerialPort::BusyMessage(ComPort1->Owner()));
        return;
    }
    ComPort1->SetPortOpen(false);
    const QString name = QStringLiteral("COM%1").arg(n);
    ComPort1->SetPortName(name);
    for (int i = 0; i < 4; ++i)
        mnuCOM[i]->setChecked(i == n - 1);
    m_settings.SetPort(name);
}

void MainWindow::cmdDownloadClick() {
    Guard([this] {
        PortClaim claim(*ComPort1, QStringLiteral("Download"));
        Vt1Download::Run(*this, *ComPort1, m_dirPrograma, [this] {
            if (!m_compilado) Vt1Build::Run(*this, m_runner, m_dirPrograma);
            return m_compilado;
        });
    });
}

void MainWindow::cmdDebugClick() {
    // A showing window already has its loop: bring it up rather than start another.
    if (m_frmDebug->isVisible()) {
        m_frmDebug->raise();
        m_frmDebug->activateWindow();
        return;
    }
    if (ComPort1->Busy()) {
        m_dialogs->Failure(SerialPort::BusyMessage(ComPort1->Owner()));
        return;
    }
    // Beside the main window's left edge, where it hides the least of the source.
    m_frmDebug->adjustSize();
    m_frmDebug->move(geometry().topLeft() + QPoint(24, 48));
    m_frmDebug->show();
    m_frmDebug->raise();
    m_frmDebug->activateWindow();
}

void MainWindow::SetStatus(const QString& text) {
    Panel2->setText(text);
}

QString MainWindow::Status() const {
    return Panel2->text();
}

void MainWindow::RepaintStatus() {
    Panel2->repaint();
}

void MainWindow::SetProgress(int position) {
    Panel3->SetPosition(position);
}

void MainWindow::SetProgressMax(int maxValue) {
    Panel3->SetMaxValue(maxValue);
}

void MainWindow::SetShowPercent(bool on) {
    Panel3->SetShowPercent(on);
}
