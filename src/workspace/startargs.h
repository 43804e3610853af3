// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The IDE's command line: "vortan [debug] [FILE]". A first argument "debug" (any case) keeps
// the builds' temporary files; the argument after it, or the first one when it is not
// "debug", names a source to open at start.
struct StartArgs {
    bool DebugMode = false;
    QString File; // as given; empty when none

    // args: the whole command line, the program's name first.
    static StartArgs Parse(const QStringList& args);
};
