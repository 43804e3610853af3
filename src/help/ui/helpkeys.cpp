#include "help/ui/helpkeys.h"

#include "editor/ui/colormemo.h"
#include "workspace/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>

namespace {
int ContextOf(const QObject* o) {
    return o ? o->property(HelpKeys::kProperty).toInt() : 0;
}
} // namespace

HelpKeys::HelpKeys(MainWindow* window) : QObject(window), m_window(window) {
    qApp->installEventFilter(this);
}

int HelpKeys::ContextFor(QObject* watched) const {
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
        bool ours = false;
        for (QObject* o = menu; o && !ours; o = o->parent())
            ours = o == m_window;
        if (!ours) return 0;
        // The highlighted item, else the submenus it lies in, else the window's own context.
        if (const int c = ContextOf(menu->activeAction())) return c;
        for (QMenu* m = menu; m; m = qobject_cast<QMenu*>(m->parentWidget()))
            if (const int c = ContextOf(m->menuAction())) return c;
        return ContextOf(m_window);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_window) return 0;
    for (QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : widget; w;
         w = w->parentWidget())
        if (const int c = ContextOf(w)) return c;
    return 0;
}

std::optional<HelpTopics::WordTopic> HelpKeys::WordAtCaret() const {
    const QTextCursor c = m_window->RichEdit1->textCursor();
    const Board b = m_window->TargetBoard();
    return HelpTopics::TopicForWord(c.block().text(), c.positionInBlock(),
                                    b == Board::VT1 || b == Board::VT1LT);
}

QMenu* HelpKeys::EditorContextMenu(const QPoint& pos) {
    ColorMemo* editor = m_window->RichEdit1;
    // A right click outside the selection moves the caret there, so the word clicked is the
    // word the help entry names.
    const QTextCursor at = editor->cursorForPosition(pos);
    QTextCursor caret = editor->textCursor();
    if (!caret.hasSelection() || at.position() < caret.selectionStart() ||
        at.position() > caret.selectionEnd())
        editor->setTextCursor(at);
    QMenu* menu = editor->createStandardContextMenu(pos);
    if (const auto topic = WordAtCaret()) {
        menu->addSeparator();
        QAction* help = menu->addAction(QStringLiteral("Ajuda: ") + topic->Word);
        help->setObjectName(QStringLiteral("mnuAjudaPalavra"));
        const int context = topic->Context;
        connect(help, &QAction::triggered, m_window,
                [this, context] { m_window->HelpCommand(context); });
    }
    return menu;
}

bool HelpKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1) return false;
        if (key->modifiers() == Qt::ControlModifier &&
            QApplication::focusWidget() == m_window->RichEdit1 && watched == m_window->RichEdit1) {
            if (const auto topic = WordAtCaret()) m_window->HelpCommand(topic->Context);
            return true;
        }
        if (key->modifiers() != Qt::NoModifier) return false;
        const int context = ContextFor(watched);
        if (context == 0) return false;
        m_window->HelpCommand(context);
        return true;
    }
    if (event->type() == QEvent::ContextMenu && watched == m_window->RichEdit1->viewport()) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        QMenu* menu = EditorContextMenu(e->pos());
        menu->exec(e->globalPos());
        delete menu;
        return true;
    }
    return false;
}
