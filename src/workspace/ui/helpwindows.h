// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "help/ui/helpkeys.h"
#include "help/usehtmlhelp.h"

#include <QObject>

#include <functional>

class Dialogs;
class frmAbout;
class frmUpgrade;
class QMenu;
class QPlainTextEdit;
class QWidget;

// The main window's help: the help window (frmHelp) behind the application's help route, the
// About box, the message window, the upgrade window, the help keys, and the Ajuda menu. The
// windows are owned by the main window, where tests find them by their object names.
class HelpWindows : public QObject, public HelpKeysTarget {
    Q_OBJECT
public:
    // window: the main window, whose help context is 1. vt1Words: whether the keywords under
    // the caret are the VT1 boards'.
    HelpWindows(QWidget* window, Dialogs* dialogs, std::function<bool()> vt1Words);

    // The application's help route: every help request goes through it to the help window.
    UseHTMLHelp& Bridge() { return m_help; }
    // Fills the Ajuda menu: the topics by context number, Como utilizar o Help, Sobre...
    void FillMenu(QMenu* menu);
    // Shows the upgrade window (its "Verificar" is the user's).
    void ShowUpgrade();

    // --- HelpKeysTarget
    QWidget* HelpKeysWindow() override { return m_window; }
    QPlainTextEdit* HelpKeysEditor() override;
    bool HelpKeysVt1Words() const override { return m_vt1Words(); }
    // Opens the topic with this context number (a help request of code 1).
    void HelpCommand(int context) override;

signals:
    // The upgrade package has started: the program ends so the package can replace it.
    void EndProgramRequested();

private:
    QWidget* m_window;
    std::function<bool()> m_vt1Words;
    UseHTMLHelp m_help;
    frmAbout* m_about = nullptr;
    frmUpgrade* m_upgrade = nullptr;
};
