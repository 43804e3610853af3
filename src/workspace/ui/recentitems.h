// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QAction;
class QMenu;

// The recent-file items at the end of a menu (mnuRecente1, mnuRecente2, ...), newest first,
// after a separator. An item shows only while it has a file; one whose file no longer exists
// is drawn greyed out (the menu is a GreyingMenu) and can still be chosen, which removes it.
class RecentItems : public QObject {
    Q_OBJECT
public:
    // open(n): reopens the n-th file (from 1). files: the list as it is now, read each time
    // the menu opens, as a file may have gone since the list was shown.
    RecentItems(QMenu* menu, int count, std::function<void(int)> open,
                std::function<QStringList()> files);

    // Only the newest file (a view that shows one entry).
    void ShowNewest(const QString& path);
    void Show(const QStringList& paths);

private:
    QAction* m_separator;
    QList<QAction*> m_items;
};
