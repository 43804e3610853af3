// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's version, major.minor.release.build, as the build set it.
QString ProgramVersion();

// The version recorded in an executable: the four numbers joined by ".". Empty for a file
// that carries no version record (or cannot be read).
QString FileVersion(const QString& path);
