// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

// What shows help topics: opens the help file at a context number, its default topic or its
// index, and closes its windows.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual void DisplayTopic(const QString& helpFile) = 0;
    virtual void DisplayIndex(const QString& helpFile, const QString& keyword) = 0;
    virtual void ShowContext(const QString& helpFile, int context) = 0;
    virtual void CloseAll() = 0;
};

// The application's help handler: every help request of the user interface (a command code
// and its data) becomes one call of the help viewer.
class UseHTMLHelp {
public:
    enum Command {
        HelpContext = 1, // data: context number
        HelpQuit = 2,
        HelpHelpOnHelp = 4,
        HelpContextPopup = 8, // data: context number
        HelpKey = 257,        // data: keyword
    };

    explicit UseHTMLHelp(HelpViewer* viewer = nullptr) : m_viewer(viewer) {}

    void SetViewer(HelpViewer* viewer) { m_viewer = viewer; }
    // Read at every request, so a change takes effect at the next one.
    void SetHelpFile(const QString& path) { m_helpFile = path; }
    const QString& HelpFile() const { return m_helpFile; }

    // Always answers handled: no other help engine runs after it.
    bool HelpHandler(int command, const QVariant& data);

private:
    HelpViewer* m_viewer = nullptr;
    QString m_helpFile;
};
