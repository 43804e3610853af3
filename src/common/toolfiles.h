// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The files the external tools leave in the program directory. The tools come from a
// platform whose file names ignore case ("OutPut.lst" is read as "output.lst"), so every
// look-up here matches names that way.
namespace ToolFiles {

// The path of the file in dir whose name equals name ignoring case; empty when none.
QString Find(const QString& dir, const QString& name);
bool Exists(const QString& dir, const QString& name);
// Deletes every file in dir whose name equals name ignoring case; missing files are no error.
void Remove(const QString& dir, const QStringList& names);

// Reads a text file as lines: CR LF, LF and a lone CR each end a line; a last line without
// a line end is still a line. Bytes are code page text (Cp1252). False when it cannot be opened or
// read.
bool ReadLines(const QString& path, QStringList* lines);
// The whole file as code page text; empty when it cannot be read.
QString ReadText(const QString& path);

} // namespace ToolFiles
