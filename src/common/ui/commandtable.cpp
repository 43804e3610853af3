// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/commandtable.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

namespace CommandTable {

// Each row becomes one entry, in table order. A row with a null name becomes a separator, which is
// still returned, so the returned list matches the table index for index.
QList<QAction*> AddItems(QMenu* menu, std::initializer_list<MenuItem> items) {
    QList<QAction*> actions;
    for (const MenuItem& item : items) {
        if (!item.name) {
            actions << menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(item.text);
        a->setObjectName(QLatin1String(item.name));
        a->setShortcuts(item.keys);
        if (!item.tip.isEmpty()) a->setToolTip(item.tip);
        // A row that names a group is made checkable even when its own flag is false, because an
        // action group works on checkable actions.
        a->setCheckable(item.checkable || item.group);
        if (item.group) a->setActionGroup(item.group);
        // The menu is the connection's context object, so the handler is disconnected once the
        // menu is destroyed.
        if (item.command) QObject::connect(a, &QAction::triggered, menu, item.command);
        actions << a;
    }
    return actions;
}

QList<QToolButton*> AddButtons(QWidget* bar, std::initializer_list<ToolButton> buttons) {
    QList<QToolButton*> made;
    for (const ToolButton& b : buttons) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QLatin1String(b.name));
        button->setToolTip(b.tip);
        if (b.icon.isNull()) {
            button->setText(b.text);
        } else {
            button->setIcon(b.icon);
            button->setIconSize(QSize(20, 20));
            button->setAutoRaise(true);
        }
        button->setCheckable(b.checkable);
        // A left of 0 or more fixes the button at y 4 with height 25 and the row's width. A
        // negative left leaves the geometry alone.
        if (b.left >= 0) button->setGeometry(b.left, 4, b.width, 25);
        button->setFocusPolicy(Qt::NoFocus);
        if (!b.shown) button->setVisible(false);
        if (b.command) QObject::connect(button, &QToolButton::clicked, bar, b.command);
        made << button;
    }
    return made;
}

// findChild searches all descendants of root, not only its direct children. When several objects
// share the name, only one of them is returned.
QAction* Action(const QObject& root, const char* name) {
    return root.findChild<QAction*>(QLatin1String(name));
}

QToolButton* Button(const QObject& root, const char* name) {
    return root.findChild<QToolButton*>(QLatin1String(name));
}

// An empty key gives the tip unchanged. Otherwise the key is added in parentheses, written in the
// platform's own notation.
QString TipWithKey(const QString& tip, const QKeySequence& key) {
    return key.isEmpty()
               ? tip
               : QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText));
}

} // namespace CommandTable
