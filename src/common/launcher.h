// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The one rule for starting an external program (a maker's tool, a downloaded update
// package): a Windows program ("MZ" at its start) runs through Wine, named by the
// environment variable VORTAN_WINE (a command line; "wine" when unset), with the same
// arguments; anything else runs as it is.
namespace Launcher {

bool IsWindowsProgram(const QString& path);

// Wine's command (VORTAN_WINE split into words, its program found in PATH). Empty, with a
// Portuguese text naming `tool` in *problem, when Wine is not installed.
QStringList WineCommand(const QString& tool, QString* problem = nullptr);

// The program and arguments that start `path` with `arguments`: Wine's command in front for
// a Windows program. Empty, with a Portuguese text in *problem, when Wine is needed but not
// installed.
QStringList Command(const QString& path, const QStringList& arguments, QString* problem = nullptr);

} // namespace Launcher
