// The build commands of the main window.
#include "workspace/ui/mainwindow.h"

#include "toolchain/avrbasicbuild.h"
#include "toolchain/cbuild.h"
#include "toolchain/vt1build.h"

// Builds the VT1 board's source through Vt1Build inside Guard; unlike the AVR builds it takes no
// debug flag and no image list.
void MainWindow::cmdCompileClick() {
    Guard([this] { Vt1Build::Run(*this, m_runner, m_dirPrograma); });
}

// The AVR builds also receive the debug mode and m_images, which the programming step reads
// afterwards.
void MainWindow::cmdCompilaM8Click() {
    Guard([this] { AvrBasicBuild::Run(*this, m_runner, m_dirPrograma, m_debugMode, m_images); });
}

void MainWindow::cmdCompilaCClick() {
    Guard([this] { CBuild::Run(*this, m_runner, m_dirPrograma, m_debugMode, m_images); });
}
