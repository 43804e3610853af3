// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

// A menu that draws an item greyed out while it can still be chosen: the recent-file items
// of files that no longer exist, which the user removes by choosing them.
class GreyingMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;
    // The property that greys an item out.
    static constexpr const char* kGreyed = "greyed";

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};
