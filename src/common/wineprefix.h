// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

// The Wine prefix the maker's Windows tools run in, and its preparation.
//
// A Windows program run in a new or outdated prefix first has Wine create or update the
// prefix, which takes 10 to 20 seconds and is lost when the program is killed half-way (the
// next run starts it again). So the prefix is prepared once, on its own and without a time
// limit, before the first tool runs; the tools' own time limits then count only their run.
namespace WinePrefix {

// The user's WINEPREFIX when set; otherwise a prefix of the program's own under the user's
// data directory (~/.local/share/vortan/wine), which leaves the user's default prefix alone
// and can be recreated by deleting that one folder.
QString Path();

// The environment a Windows tool runs with: the process's own, plus WINEPREFIX (Path()) and
// WINEDEBUG=-all, so that Wine's diagnostics never mix with the tool's text. A WINEDEBUG the
// user has set is kept, for seeing Wine's messages when something goes wrong.
QProcessEnvironment Environment();

// True when the prefix holds a complete preparation for the installed Wine: an update stamp
// that matches Wine's own setup file (Wine rewrites the stamp only when an update has
// finished).
bool IsReady(const QString& prefix);

enum class Outcome { Ready, Cancelled, Failed };

struct Preparation {
    Outcome outcome = Outcome::Ready;
    // For Failed: a Portuguese text naming the command to try by hand; for Cancelled: what
    // the user sees.
    QString message;
};

// Prepares the prefix when it is not ready, by running `wine wineboot --init` (a new or
// incomplete prefix) or `wine wineboot -u` (an outdated one) with `wineCommand` as Wine.
// `announce` is called with the status text before a preparation starts. The wait ends early
// when `cancelled` turns true (checked also every pollMs when pollMs > 0); the preparation
// is then stopped and the prefix stays "not ready", so the next tool prepares it again.
Preparation Prepare(const QStringList& wineCommand,
                    const std::function<void(const QString&)>& announce,
                    const std::function<bool()>& cancelled, int pollMs = 0);

// The status text shown while the prefix is prepared.
QString PreparingText();

} // namespace WinePrefix
