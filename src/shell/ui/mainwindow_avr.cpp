// The AVR board commands of the main window: programming, reset control and terminal.
#include "shell/ui/mainwindow.h"

void MainWindow::cmdGravaM8Click() {}

void MainWindow::cmdResetOnClick() {}

void MainWindow::cmdResetOffClick() {}

void MainWindow::cmdResetClick() {}

void MainWindow::cmdTerminalClick() {}

void MainWindow::cmdRunClick() {}
