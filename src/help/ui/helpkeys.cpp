// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ui/helpkeys.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {
// A null object, an absent property or a non-numeric one all give 0, which means "no context".
int ContextOf(const QObject* o) {
    return o ? o->property(HelpKeys::kProperty).toInt() : 0;
}
} // namespace

HelpKeys::HelpKeys(HelpKeysTarget* target, QObject* parent) : QObject(parent), m_target(target) {
    // Installed on the whole application, the filter sees F1 before any widget does, menus
    // included.
    qApp->installEventFilter(this);
}

int HelpKeys::ContextFor(QObject* watched) const {
    QWidget* window = m_target->HelpKeysWindow();
    // A menu counts only if the window is among its ancestors in the parent chain.
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
        bool ours = false;
        for (QObject* o = menu; o && !ours; o = o->parent())
            ours = o == window;
        if (!ours) return 0;
        // The highlighted item, else the submenus it lies in, else the window's own context.
        if (const int c = ContextOf(menu->activeAction())) return c;
        // Walks out through the submenus by their parent widgets; each submenu's own action can
        // hold a context.
        for (QMenu* m = menu; m; m = qobject_cast<QMenu*>(m->parentWidget()))
            if (const int c = ContextOf(m->menuAction())) return c;
        return ContextOf(window);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window) return 0;
    // Starts at the focused widget, else at the widget receiving the key, and climbs its parents.
    // The nearest nonzero context wins.
    for (QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : widget; w;
         w = w->parentWidget())
        if (const int c = ContextOf(w)) return c;
    return 0;
}

std::optional<HelpTopics::WordTopic> HelpKeys::WordAtCaret() const {
    const QTextCursor c = m_target->HelpKeysEditor()->textCursor();
    return HelpTopics::TopicForWord(c.block().text(), c.positionInBlock(),
                                    m_target->HelpKeysVt1Words());
}

QMenu* HelpKeys::EditorContextMenu(const QPoint& pos) {
    QPlainTextEdit* editor = m_target->HelpKeysEditor();
    // A right click outside the selection moves the caret there, so the word clicked is the
    // word the help entry names.
    const QTextCursor at = editor->cursorForPosition(pos);
    QTextCursor caret = editor->textCursor();
    // A click inside the selection, with both ends included, keeps the selection and its caret.
    if (!caret.hasSelection() || at.position() < caret.selectionStart() ||
        at.position() > caret.selectionEnd())
        editor->setTextCursor(at);
    QMenu* menu = editor->createStandardContextMenu(pos);
    if (const auto topic = WordAtCaret()) {
        menu->addSeparator();
        QAction* help = menu->addAction(QStringLiteral("Ajuda: ") + topic->Word);
        help->setObjectName(QStringLiteral("mnuAjudaPalavra"));
        const int context = topic->Context;
        connect(help, &QAction::triggered, this,
                [this, context] { m_target->HelpCommand(context); });
    }
    return menu;
}

bool HelpKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1) return false;
        // A key event is offered to the filter again as it passes up to each parent. Requiring the
        // editor as receiver handles Ctrl+F1 once. It is consumed even when the word has no topic.
        if (key->modifiers() == Qt::ControlModifier &&
            QApplication::focusWidget() == m_target->HelpKeysEditor() &&
            watched == m_target->HelpKeysEditor()) {
            if (const auto topic = WordAtCaret()) m_target->HelpCommand(topic->Context);
            return true;
        }
        // F1 with any other modifier is left to the widgets.
        if (key->modifiers() != Qt::NoModifier) return false;
        const int context = ContextFor(watched);
        if (context == 0) return false;
        m_target->HelpCommand(context);
        return true;
    }
    // The filter builds and shows the editor's menu itself, then deletes it once exec() returns,
    // because the caller owns it.
    if (event->type() == QEvent::ContextMenu && watched == m_target->HelpKeysEditor()->viewport()) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        QMenu* menu = EditorContextMenu(e->pos());
        menu->exec(e->globalPos());
        delete menu;
        return true;
    }
    return false;
}
