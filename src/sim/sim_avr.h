#pragma once

#include <QStringList>

// `vortan-board-sim avr [options]`: an AVR board with its boot loader on a pseudo-terminal.
// args are the options after "avr"; returns the exit code.
int RunAvrSim(const QStringList& args);
