// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// n lines made from a pattern whose %1 is the line's index.
inline QStringList Numbered(int n, const QString& pattern) {
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << pattern.arg(i);
    return lines;
}
