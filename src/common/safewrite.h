#pragma once

#include <QFile>

// Files the build writes in the program directory, a directory another user may share or
// have prepared: a symbolic link (or a second hard link, a pipe, ...) planted at the name
// must not carry the write to some other file.
namespace SafeWrite {

// Opens file (its fileName() set) for writing. Whatever stands at the name that is not a
// plain file of its own (a symbolic link, a file with further hard links, a pipe) is removed
// first; the file is then opened without following links, and anything but a plain file
// found at that moment is refused. append keeps an existing file's contents and writes at
// its end; otherwise the file is emptied. False when the file cannot be opened that way.
bool Open(QFile& file, bool append = false);

} // namespace SafeWrite
