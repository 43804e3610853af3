// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/commandline.h"

#include <QList>
#include <QString>

// `vortan-board-sim avr [options]`: an AVR board with its boot loader on a pseudo-terminal.

// The options after "avr", and the usage text made from them.
const QList<CommandLine::Option>& AvrSimOptions();
QString AvrSimUsage();

// Runs the board until the process is ended; gives the exit code (2 for a value not
// understood, 3 when no pseudo-terminal can be opened).
int RunAvrSim(const CommandLine::Parsed& options);
