// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/usehtmlhelp.h"

bool UseHTMLHelp::HelpHandler(int command, const QVariant& data) {
    // With no viewer set, the request is dropped but still reported as handled.
    if (!m_viewer) return true;
    switch (command) {
    case HelpContext:
    case HelpContextPopup:
        m_viewer->ShowContext(m_helpFile, data.toInt());
        break;
    case HelpKey:
        m_viewer->DisplayIndex(m_helpFile, data.toString());
        break;
    case HelpQuit:
        m_viewer->CloseAll();
        break;
    // Any other code, HelpHelpOnHelp included, opens the help file's default topic and ignores its
    // data.
    default:
        m_viewer->DisplayTopic(m_helpFile);
        break;
    }
    return true;
}
