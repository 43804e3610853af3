// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Source text is single-byte: each byte is one character of the Windows code page (see
// Cp1252), so every byte value survives a load and a save unchanged.
namespace SourceFile {

// How a source file's lines end. A file a Linux editor wrote ends its lines with LF alone:
// it is read and saved with LF, so it comes back byte for byte. Every other file, and every
// file the tools read, has CR LF.
enum class LineEnd { CrLf, Lf };

// Lf for contents that hold no CR at all and at least one LF; CrLf otherwise.
LineEnd LineEndOf(const QByteArray& bytes);

// Splits file contents into editor lines. With CR LF line ends (LineEndOf) a CR ends a line
// and an LF right after it belongs to that line end, while any other LF is an ordinary
// character; with LF line ends an LF ends a line. Ctrl-Z ends the text; a last line without
// a line end is still a line.
QStringList ParseLines(const QByteArray& bytes);

// Every line followed by the line end; no lines give no bytes.
QByteArray JoinLines(const QStringList& lines, LineEnd end = LineEnd::CrLf);

// Reads a file into lines; false when it cannot be opened or read. lineEnd, when given,
// receives the file's line end, for saving it back the same way.
bool Load(const QString& path, QStringList* lines, LineEnd* lineEnd = nullptr);

// Writes the lines to a temporary file beside the target and replaces the target only once
// every byte is written and flushed, so a failed write (a full disk) never truncates the
// user's file. With keepBackup the file as it was becomes BackupPath(path) just before it
// is replaced (one level); a save that fails keeps the previous backup as well.
bool Save(const QString& path, const QStringList& lines, LineEnd end = LineEnd::CrLf,
          bool keepBackup = false);

// The backup a save keeps of the file it replaces: NAME.bak beside NAME.
QString BackupPath(const QString& path);

} // namespace SourceFile
