// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "help/helptopics.h"

#include <QObject>
#include <QPoint>
#include <optional>

class QMenu;
class QPlainTextEdit;
class QWidget;

// The window whose help keys HelpKeys serves, and its source editor.
class HelpKeysTarget {
public:
    virtual ~HelpKeysTarget() = default;
    // The window: F1 counts in it and in its menus.
    virtual QWidget* HelpKeysWindow() = 0;
    // The source editor, whose keyword under the caret Ctrl+F1 and the context menu open.
    virtual QPlainTextEdit* HelpKeysEditor() = 0;
    // True when the keywords are the VT1 boards' (else the AVR boards').
    virtual bool HelpKeysVt1Words() const = 0;
    // Opens the topic with this context number.
    virtual void HelpCommand(int context) = 0;
};

// The help keys of the main window: F1 opens the help context of the highlighted menu item
// or of the focused control, Ctrl+F1 and the source editor's context menu open the topic of
// the keyword under the caret.
class HelpKeys : public QObject {
    Q_OBJECT
public:
    // The dynamic property that holds a control's or a menu item's help context.
    static constexpr const char* kProperty = "helpContext";

    explicit HelpKeys(HelpKeysTarget* target, QObject* parent = nullptr);

    // The help context F1 opens while `watched` has the key: 0 for none.
    int ContextFor(QObject* watched) const;
    // The topic of the keyword under the source editor's caret.
    std::optional<HelpTopics::WordTopic> WordAtCaret() const;
    // The source editor's context menu at a point of its viewport, with "Ajuda: WORD" last
    // when the word has a topic. The caller owns the menu.
    QMenu* EditorContextMenu(const QPoint& pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HelpKeysTarget* m_target;
};
