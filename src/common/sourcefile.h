#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Source text is single-byte: each byte is one character of the Windows code page (see
// Cp1252), so every byte value survives a load and a save unchanged.
namespace SourceFile {

// Splits file contents into editor lines: a CR ends a line and an LF right after it
// belongs to that line end; any other LF is an ordinary character; Ctrl-Z ends the text;
// a last line without a line end is still a line.
QStringList ParseLines(const QByteArray& bytes);

// Every line followed by CR LF; no lines give no bytes.
QByteArray JoinLines(const QStringList& lines);

// Reads a file into lines; false when it cannot be opened or read.
bool Load(const QString& path, QStringList* lines);

// Writes the lines to a temporary file beside the target and replaces the target only once
// every byte is written and flushed, so a failed write (a full disk) never truncates the
// user's file. With keepBackup the file as it was becomes BackupPath(path) just before it
// is replaced (one level); a save that fails keeps the previous backup as well.
bool Save(const QString& path, const QStringList& lines, bool keepBackup = false);

// The backup a save keeps of the file it replaces: NAME.bak beside NAME.
QString BackupPath(const QString& path);

} // namespace SourceFile
