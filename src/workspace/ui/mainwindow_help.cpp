// The Ajuda menu, the help windows and the upgrade command of the main window.
#include "workspace/ui/mainwindow.h"

#include "common/ui/frmmessage.h"
#include "common/vortanerror.h"
#include "editor/ui/colormemo.h"
#include "help/helptopics.h"
#include "help/ui/frmabout.h"
#include "help/ui/frmhelp.h"
#include "help/ui/helpkeys.h"
#include "upgrade/ui/frmupgrade.h"
#include "upgrade/webupdate.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QMenu>
#include <QPlainTextEdit>

void MainWindow::CreateHelpWindows() {
    m_frmHelp = new frmHelp(this);
    m_help.SetViewer(m_frmHelp);
    m_frmAbout = new frmAbout(QCoreApplication::applicationFilePath(), this);
    m_frmMessage = new frmMessage(this);
    m_frmUpgrade = new frmUpgrade(m_dialogs, m_frmMessage, this);
    // After the upgrade package has started, the program ends so the package can replace it.
    connect(m_frmUpgrade, &frmUpgrade::EndProgramRequested, this, [this] { EndProgram(); });
    m_helpKeys = new HelpKeys(this, this);
    setProperty(HelpKeys::kProperty, 1);
}

void MainWindow::HelpCommand(int context) {
    m_help.HelpHandler(UseHTMLHelp::HelpContext, context);
}

QPlainTextEdit* MainWindow::HelpKeysEditor() {
    return RichEdit1;
}

bool MainWindow::HelpKeysVt1Words() const {
    return IsVt1(m_work->Target().SelectedBoard());
}

namespace {
// Gives each item of the menu (its submenus' keyword lists aside) the first letter of its
// caption that no item before it took, so every item has an Alt key.
void AssignMnemonics(QMenu* menu) {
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

void MainWindow::BuildHelpMenu() {
    // The English commands by caption, for the Portuguese entries that run them.
    QHash<QString, QAction*> commands;
    for (const HelpTopics::Item& item : HelpTopics::Menu()) {
        switch (item.Type) {
        case HelpTopics::Item::Separator:
            mnuAjuda->addSeparator();
            break;
        case HelpTopics::Item::Topic: {
            const int context = item.Context;
            mnuAjuda->addAction(item.Caption, this, [this, context] { HelpCommand(context); });
            break;
        }
        case HelpTopics::Item::HelpOnHelp:
            mnuAjuda->addAction(item.Caption, this,
                                [this] { m_help.HelpHandler(UseHTMLHelp::HelpHelpOnHelp, 0); });
            break;
        case HelpTopics::Item::About:
            mnuAjuda->addAction(item.Caption, this, [this] { m_frmAbout->exec(); });
            break;
        case HelpTopics::Item::Submenu: {
            QMenu* sub = mnuAjuda->addMenu(item.Caption);
            if (item.HelpContext)
                sub->menuAction()->setProperty(HelpKeys::kProperty, item.HelpContext);
            for (const HelpTopics::Entry& e : item.Entries) {
                QAction* a = sub->addAction(e.Caption);
                if (e.HelpContext) a->setProperty(HelpKeys::kProperty, e.HelpContext);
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
    AssignMnemonics(mnuAjuda);
}

void MainWindow::mnuUpgradeClick() {
    if (!m_work->PrepareUpgrade()) return;
    m_frmUpgrade->show();
    m_frmUpgrade->raise();
}
