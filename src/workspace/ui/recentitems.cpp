// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/ui/recentitems.h"

#include "workspace/ui/greyingmenu.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

// Adds a separator and count empty items at the end of the menu, all owned by the menu as this
// object is. The closing Show({}) hides every item and the separator until the menu first opens.
RecentItems::RecentItems(QMenu* menu, int count, std::function<void(int)> open,
                         std::function<QStringList()> files)
    : QObject(menu), m_separator(menu->addSeparator()) {
    for (int i = 0; i < count; ++i) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QStringLiteral("mnuRecente%1").arg(i + 1));
        // i is captured by value, so the first item calls open(1), the second open(2).
        connect(a, &QAction::triggered, this, [open, i] { open(i + 1); });
        m_items << a;
    }
    connect(menu, &QMenu::aboutToShow, this, [this, files] { Show(files()); });
    Show({});
}

void RecentItems::ShowNewest(const QString& path) {
    // Only the first item is set, so count must be at least 1.
    m_items[0]->setText(path);
    // Until a file has been opened there is nothing to reopen.
    m_items[0]->setVisible(!path.isEmpty());
    m_separator->setVisible(!path.isEmpty());
}

void RecentItems::Show(const QStringList& paths) {
    for (int i = 0; i < m_items.size(); ++i) {
        QAction* a = m_items[i];
        const QString path = paths.value(i);
        a->setText(path);
        a->setVisible(!path.isEmpty());
        a->setProperty(GreyingMenu::kGreyed, !path.isEmpty() && !QFileInfo::exists(path));
    }
    m_separator->setVisible(!paths.value(0).isEmpty());
}
