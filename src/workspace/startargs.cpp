// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/startargs.h"

StartArgs StartArgs::Parse(const QStringList& args) {
    StartArgs out;
    // args[0] is the program. An optional "debug" (any letter case) in args[1] moves the file name
    // to args[2]; any later arguments are ignored.
    int next = 1;
    if (args.size() > 1 && args[1].compare(QLatin1String("debug"), Qt::CaseInsensitive) == 0) {
        out.DebugMode = true;
        next = 2;
    }
    if (args.size() > next) out.File = args[next];
    return out;
}
