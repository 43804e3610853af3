// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The recent-file list of the Arquivos menu: newest first, each file once, at most a given
// number of entries.
namespace RecentList {

// The list after a file was opened: it comes first, an earlier entry of it goes, and the
// oldest entries fall off past `limit`.
QStringList Added(const QStringList& list, const QString& path, int limit);

// The list without a file (every entry of it).
QStringList Removed(const QStringList& list, const QString& path);

} // namespace RecentList
