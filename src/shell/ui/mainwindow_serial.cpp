// The serial port commands of the main window: port choice, VT1 download and debug.
#include "shell/ui/mainwindow.h"

#include "board/serialport.h"

#include <QAction>

namespace {
const QString kSection = QStringLiteral("Vortan");
}

void MainWindow::mnuCOMClick(int n) {
    // Switching ports under a running command would cut its transfer in the middle.
    if (ComPort1->Busy()) {
        for (int i = 0; i < 4; ++i) mnuCOM[i]->setChecked(mnuCOM[i]->text() == ComPort1->PortName());
        m_dialogs->Failure(SerialPort::BusyMessage(ComPort1->Owner()));
        return;
    }
    ComPort1->SetPortOpen(false);
    const QString name = QStringLiteral("COM%1").arg(n);
    ComPort1->SetPortName(name);
    for (int i = 0; i < 4; ++i) mnuCOM[i]->setChecked(i == n - 1);
    m_ini.WriteString(kSection, QStringLiteral("COM"), name);
}

void MainWindow::cmdDownloadClick() {}

void MainWindow::cmdDebugClick() {}
