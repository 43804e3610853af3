// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/ui/helpwindows.h"

#include "common/ui/frmmessage.h"
#include "help/helptopics.h"
#include "help/ui/frmabout.h"
#include "help/ui/frmhelp.h"
#include "upgrade/ui/frmupgrade.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QMenu>
#include <QPlainTextEdit>

namespace {
// Gives each item of the menu (its submenus' keyword lists aside) the first letter of its
// caption that no item before it took, so every item has an Alt key.
void AssignMnemonics(QMenu* menu) {
    // The used string holds the lowered characters already taken. Example: "Sobre" then "Suporte"
    // gives "&Sobre", then "S&uporte", because s is taken. An item whose letters are all taken
    // gets no mnemonic. Only this menu's own actions are visited, not the entries inside its
    // submenus.
    QString used;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        QString text = a->text();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i].toLower();
            if (!c.isLetterOrNumber() || used.contains(c)) continue;
            used += c;
            text.insert(i, QLatin1Char('&'));
            a->setText(text);
            break;
        }
    }
}
} // namespace

HelpWindows::HelpWindows(QWidget* window, Dialogs* dialogs, std::function<bool()> vt1Words)
    : QObject(window), m_window(window), m_vt1Words(std::move(vt1Words)) {
    // The help route gets its viewer before any other window is made.
    m_help.SetViewer(new frmHelp(window));
    m_about = new frmAbout(QCoreApplication::applicationFilePath(), window);
    auto* message = new frmMessage(window);
    m_upgrade = new frmUpgrade(dialogs, message, window);
    connect(m_upgrade, &frmUpgrade::EndProgramRequested, this, &HelpWindows::EndProgramRequested);
    auto* keys = new HelpKeys(this, window);
    keys->setObjectName(QStringLiteral("HelpKeys"));
    // The main window's help context is 1: the help keys read this property from the window.
    window->setProperty(HelpKeys::kProperty, 1);
}

QPlainTextEdit* HelpWindows::HelpKeysEditor() {
    // The editor is found by object name anywhere under the main window, which matches the pane's
    // source editor; the result is null when no such child exists.
    return m_window->findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1"));
}

void HelpWindows::HelpCommand(int context) {
    m_help.HelpHandler(UseHTMLHelp::HelpContext, context);
}

void HelpWindows::FillMenu(QMenu* menu) {
    // The English commands by caption, for the Portuguese entries that run them.
    QHash<QString, QAction*> commands;
    for (const HelpTopics::Item& item : HelpTopics::Menu()) {
        switch (item.Type) {
        case HelpTopics::Item::Separator:
            menu->addSeparator();
            break;
        case HelpTopics::Item::Topic: {
            const int context = item.Context;
            menu->addAction(item.Caption, this, [this, context] { HelpCommand(context); });
            break;
        }
        case HelpTopics::Item::HelpOnHelp:
            menu->addAction(item.Caption, this,
                            [this] { m_help.HelpHandler(UseHTMLHelp::HelpHelpOnHelp, 0); });
            break;
        case HelpTopics::Item::About:
            menu->addAction(item.Caption, this, [this] { m_about->exec(); });
            break;
        case HelpTopics::Item::Submenu: {
            QMenu* sub = menu->addMenu(item.Caption);
            if (item.HelpContext)
                sub->menuAction()->setProperty(HelpKeys::kProperty, item.HelpContext);
            for (const HelpTopics::Entry& e : item.Entries) {
                QAction* a = sub->addAction(e.Caption);
                if (e.HelpContext) a->setProperty(HelpKeys::kProperty, e.HelpContext);
                // A shared entry runs by triggering the other action, and the continue keeps it
                // from getting a handler of its own.
                if (!e.SharedWith.isEmpty()) {
                    if (QAction* command = commands.value(e.SharedWith))
                        connect(a, &QAction::triggered, command, &QAction::trigger);
                    continue;
                }
                if (item.KeywordGroup == HelpTopics::Item::Vt1) commands.insert(e.Caption, a);
                const int context = e.Context;
                connect(a, &QAction::triggered, this, [this, context] { HelpCommand(context); });
            }
            break;
        }
        }
    }
    AssignMnemonics(menu);
}

void HelpWindows::ShowUpgrade() {
    // Raising after show brings an already open upgrade window to the front.
    m_upgrade->show();
    m_upgrade->raise();
}
