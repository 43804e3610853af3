// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QFile>

class QIODevice;
class QSaveFile;

// Writing files so that nothing is lost: every write is checked to its last byte, Qt's buffer
// and the system's are flushed and checked before a file replaces the one it stands for, and a
// failure leaves the old file as it was. A small file sits in Qt's buffer until the end, so
// its write() never fails on a full disk; only the flush shows it. QSaveFile::commit()
// renames its temporary file even when the flush of its own close failed, so the flush is
// done and checked here first.
//
// Files the build writes in the program directory, a directory another user may share or
// have prepared, are opened with Open(): a symbolic link (or a second hard link, a pipe, ...)
// planted at the name must not carry the write to some other file.
namespace SafeWrite {

// Opens file (its fileName() set) for writing. Whatever stands at the name that is not a
// plain file of its own (a symbolic link, a file with further hard links, a pipe) is removed
// first; the file is then opened without following links, and anything but a plain file
// found at that moment is refused. append keeps an existing file's contents and writes at
// its end; otherwise the file is emptied. False when the file cannot be opened that way.
bool Open(QFile& file, bool append = false);

// A file in the program directory written whole with Open(): every byte, then Finish().
// False when it could not be opened or any of it failed.
bool Write(const QString& path, QByteArrayView bytes, bool append = false);

// "Erro gravando o arquivo PATH": the message of a write that failed.
QString ErrorText(const QString& path);

// Writes every byte; false on a failed or short write.
bool WriteAll(QIODevice& device, QByteArrayView bytes);

// Flushes Qt's buffer and the system's (fsync) and closes the file; false when any of them
// failed, so the caller knows its bytes did not all reach the disk.
bool Finish(QFile& file);

// Flushes and syncs a QSaveFile and commits it only when that succeeded; otherwise the
// temporary file is dropped and the file it stands for stays as it was.
bool Commit(QSaveFile& file);

// Replaces the file at path with bytes: written to a temporary file beside it, checked,
// then renamed over it. False, with the old file kept as it was, on any failure. With a
// backup name, the file as it was is copied there (Copy) once the new contents are complete
// and before they take its place: a save that fails leaves the earlier backup too.
bool Replace(const QString& path, QByteArrayView bytes, const QString& backup = QString());

// A copy of from at to, made the same way: an earlier file at to stays until the copy is
// complete.
bool Copy(const QString& from, const QString& to);

} // namespace SafeWrite
