// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class QAction;
class QActionGroup;
class QMenu;
class QObject;
class QToolButton;
class QWidget;

// Menus and tool buttons built from tables: one row per item, in the order they appear. A
// window states what each item is called, says and does, and the table builds it the same way
// for every window:
//
//     CommandTable::AddButtons(this, {
//         {"cmdResetOn", "Libera Reset", icon, {}, 8, [this] { ReleaseReset(); }},
//         {"cmdEnd", "Fim", endIcon, {}, 216, [this] { close(); }},
//     });
//
// Tests, help contexts and docs find every item by its object name.
namespace CommandTable {

// A menu item; a row without a name is a separator.
struct MenuItem {
    // name: the object name (mnuNovo). text: the caption, with & before its key letter. keys:
    // the shortcuts; the menu shows the first. checkable: a check mark; with a group, one check
    // among the group's items (radio items).
    MenuItem(const char* name = nullptr, QString text = {}, QList<QKeySequence> keys = {},
             std::function<void()> command = {}, bool checkable = false,
             QActionGroup* group = nullptr, QString tip = {})
        : name(name), text(std::move(text)), keys(std::move(keys)), command(std::move(command)),
          checkable(checkable), group(group), tip(std::move(tip)) {}

    const char* name;
    QString text;
    QList<QKeySequence> keys;
    std::function<void()> command;
    bool checkable;
    QActionGroup* group;
    QString tip;
};

// The separator row of a menu table.
inline const MenuItem kSeparator{};

// A tool button at a fixed place of its window's tool bar: 4 pixels from the top, 25 pixels
// high. A button with an icon shows it at 20 pixels and stays flat until the mouse is over it;
// one without shows its text. A `left` below 0 leaves the place to the window's layout.
struct ToolButton {
    // name: the object name (cmdCompile). command: run on a click.
    ToolButton(const char* name, QString tip, QIcon icon, QString text, int left,
               std::function<void()> command = {}, bool shown = true, int width = 25,
               bool checkable = false)
        : name(name), tip(std::move(tip)), icon(std::move(icon)), text(std::move(text)), left(left),
          command(std::move(command)), shown(shown), width(width), checkable(checkable) {}

    const char* name;
    QString tip;
    QIcon icon;
    QString text;
    int left;
    std::function<void()> command;
    bool shown;
    int width;
    bool checkable;
};

// Adds the items to the menu; returns the actions in table order, separators included.
QList<QAction*> AddItems(QMenu* menu, std::initializer_list<MenuItem> items);
// Makes the buttons as children of `bar`; returns them in table order.
QList<QToolButton*> AddButtons(QWidget* bar, std::initializer_list<ToolButton> buttons);

// The action or button of this name among root's children (null when there is none).
QAction* Action(const QObject& root, const char* name);
QToolButton* Button(const QObject& root, const char* name);

// A tool tip with a command's shortcut, as the menus show it: "Novo (Ctrl+N)".
QString TipWithKey(const QString& tip, const QKeySequence& key);

} // namespace CommandTable
