// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/ui/greyingmenu.h"

#include <QAction>
#include <QStyleOptionMenuItem>

// The base fills the option first; a greyed item then gets the disabled text colour for its active
// and inactive groups. Its action stays enabled, so it looks disabled but can still be chosen.
void GreyingMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    if (!action->property(kGreyed).toBool()) return;
    const QColor grey = option->palette.color(QPalette::Disabled, QPalette::Text);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        for (const QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            option->palette.setColor(group, role, grey);
}
