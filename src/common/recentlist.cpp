// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/recentlist.h"

namespace RecentList {

// Removing first drops any earlier copy of path, so prepending leaves it once and newest; an empty
// path is never added.
QStringList Added(const QStringList& list, const QString& path, int limit) {
    QStringList out = Removed(list, path);
    if (!path.isEmpty()) out.prepend(path);
    while (out.size() > limit)
        out.removeLast();
    return out;
}

// Empty entries are dropped along with every match of path.
QStringList Removed(const QStringList& list, const QString& path) {
    QStringList out;
    for (const QString& p : list)
        if (!p.isEmpty() && p != path) out << p;
    return out;
}

} // namespace RecentList
