// The build commands of the main window.
#include "shell/ui/mainwindow.h"

#include "build/vt1build.h"

void MainWindow::cmdCompileClick() {
    Guard([this] { Vt1Build::Run(*this, m_runner, m_dirPrograma); });
}

void MainWindow::cmdCompilaM8Click() {}

void MainWindow::cmdCompilaCClick() {}
