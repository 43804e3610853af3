// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Reading the files the program keeps in its own folder (VT.INI, VT.REC, the simulated
// board's memories). Such a name may hold anything another program or user put there: a pipe
// whose open never returns, a device, a file of gigabytes. Only a plain file of a size the
// program could have written is read; the test is made on the opened descriptor, without
// blocking, so a pipe or device at the name costs nothing and is never read.
namespace OwnFile {

enum class Result {
    Read,       // the whole file is in the bytes
    Missing,    // nothing at the name
    NotRegular, // a pipe, a device, a folder, a socket
    TooLarge,   // larger than maxBytes; nothing was read
    Failed,     // it could not be opened or read
};

// Reads the plain file at path when it holds at most maxBytes bytes. bytes is left empty
// unless the result is Read.
Result Read(const QString& path, qint64 maxBytes, QByteArray* bytes);

// The largest settings file the program reads: VT.INI holds a few dozen short lines.
inline constexpr qint64 kMaxSettingsBytes = 1024 * 1024;

// The largest source the editor takes: Abrir refuses a larger file, and a recovery file
// beyond it cannot have been written by the editor. The line limit bounds what one line costs
// the editor, however short the lines are (a file of line ends alone).
inline constexpr qint64 kMaxSourceBytes = 64 * 1024 * 1024;
inline constexpr qint64 kMaxSourceLines = 1000000;

// Whether bytes, read as source lines, fit in the editor: at most kMaxSourceBytes bytes and
// kMaxSourceLines lines, whichever line end (CR, CR LF or LF) the file uses.
bool FitsEditor(const QByteArray& bytes);

} // namespace OwnFile
