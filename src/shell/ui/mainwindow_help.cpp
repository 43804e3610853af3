// The Ajuda menu and the upgrade command of the main window.
#include "shell/ui/mainwindow.h"

#include <QMenu>

void MainWindow::BuildHelpMenu() {
    mnuAjuda->addAction(QStringLiteral("Sobre..."));
}

void MainWindow::mnuUpgradeClick() {}
