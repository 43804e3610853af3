// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// How a downloaded update package is started: a Windows program through Wine (Launcher's
// rule), a program or script of this system directly, any other file through the desktop's
// "open". The package runs detached, in its own folder, and outlives the program.
namespace PackageStart {

// The program and its arguments; empty when the file cannot be read or Wine is missing.
QStringList Command(const QString& path, const QString& parameters);

// Starts the package; a program or script started directly is made executable first. False
// when it could not be started.
bool Start(const QString& path, const QString& parameters);

} // namespace PackageStart
