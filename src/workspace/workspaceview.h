// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/serialhost.h"
#include "toolchain/buildhost.h"

#include <QString>
#include <QStringList>

// What the workspace shows and edits through: the main window, or a windowless stand-in in
// the tests and the command line. Every call is a change of what the user sees; the
// workspace keeps the state.
class WorkspaceView : public BuildReport, public PortReport {
public:
    // --- the source editor
    virtual QStringList SourceLines() const = 0;
    // Replaces the text with these lines and puts the caret on the first line.
    virtual void SetSourceLines(const QStringList& lines) = 0;
    // Empties the text, caret on the first line (Novo: an edit like any other).
    virtual void ClearSource() = 0;
    virtual bool SourceModified() const = 0;
    virtual void SetSourceModified(bool modified) = 0;
    // Puts the caret at a character offset of the text, clamped to its end.
    virtual void SetCaretOffset(int offset) = 0;

    // --- beside the editor
    // The file name label ("Arquivo: prog.bas", "Arquivo: Sem nome").
    virtual void ShowFileName(const QString& text) = 0;
    virtual void SetSaveEnabled(bool on) = 0;
    // The recent-file entry of the Arquivos menu.
    virtual void ShowRecentFile(const QString& path) = 0;
    // The whole recent-file list, newest first; a view with one entry shows the newest.
    virtual void ShowRecentFiles(const QStringList& paths) { ShowRecentFile(paths.value(0)); }

    // --- build and serial reports: see BuildReport (its ShowErrorLine selects and marks the
    // error's source line) and PortReport.

    // The port menu's check mark: on the item with this name, off elsewhere.
    virtual void CheckPort(const QString& name) = 0;
    // The AVR board's reset buttons: held in reset, only "Libera Reset" can be pressed;
    // released, only "Reset Momentâneo" and "Mantem em Reset" can.
    virtual void ShowResetReleased(bool released) = 0;

    // --- cancelling
    // A request to cancel that no event announces (Ctrl-C on the command line, set by a
    // signal handler); it counts as Escape for every wait.
    virtual bool CancelRequested() const { return false; }
    // How often the waits look at CancelRequested (ms; 0: only after events).
    virtual int CancelPollMs() const { return 0; }
};
