// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the program keeps VT.INI, the maker's tools and the temporary files of a build.
//
// An executable run from where it was built, or from a folder the user copied it to, keeps
// all of that beside itself. An installed executable cannot: the system's binary directory is
// shared by every user and writable only by root. So when the executable lies in an installed
// location (or in any directory it cannot write) the program directory is the user's own data
// directory instead.
namespace ProgramDir {

// The install locations the build was configured with.
struct InstallPaths {
    QString BinDir;  // absolute, e.g. /usr/bin
    QString DataDir; // the program's data, absolute, e.g. /usr/share/vortan
    // DataDir relative to BinDir ("../share/vortan"): finds the data of an install tree
    // that was moved or staged elsewhere (a DESTDIR, an unpacked package).
    QString BinToData;
};

// The paths of this build (from CMake's install directories).
InstallPaths Configured();

// True when exeDir is an installed location: the configured binary directory, or a binary
// directory beside the program's installed data.
bool IsInstalled(const QString& exeDir, const InstallPaths& paths);

// The program directory for an executable in exeDir, with a trailing '/'. userDir is the
// per-user data directory used for installed or unwritable locations.
QString Choose(const QString& exeDir, bool exeDirWritable, const InstallPaths& paths,
               const QString& userDir);

// The per-user data directory (~/.local/share/vortan), with a trailing '/'.
QString UserDir();

// The program directory of the running executable in exeDir; creates the user directory when
// that is the one chosen.
QString ForExecutable(const QString& exeDir);

// The installed data directory that serves an executable in exeDir: the one beside it in its
// install tree, else the configured one.
QString DataDirFor(const QString& exeDir, const InstallPaths& paths);

// The help file: the program directory's own copy first, then the installed data's. When
// neither exists, the program directory's path, so a message names where to put the file.
QString HelpFile(const QString& dirPrograma, const QString& exeDir, const InstallPaths& paths);

} // namespace ProgramDir
