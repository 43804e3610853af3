#pragma once

#include <QString>
#include <QStringList>

class ErrorWindow;

// What the workspace shows and edits through: the main window, or a windowless stand-in in
// the tests. Every call is a change of what the user sees; the workspace keeps the state.
class WorkspaceView {
public:
    virtual ~WorkspaceView() = default;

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
    // Selects characters of the source and gives the editor the input focus.
    virtual void SelectSource(int start, int length) = 0;

    // --- beside the editor
    // The file name label ("Arquivo: prog.bas", "Arquivo: Sem nome").
    virtual void ShowFileName(const QString& text) = 0;
    virtual void SetSaveEnabled(bool on) = 0;
    // The recent-file entry of the Arquivos menu.
    virtual void ShowRecentFile(const QString& path) = 0;

    // --- build reports
    // The left status panel: the caret's line, a build's memory use.
    virtual void ShowStatus(const QString& text) = 0;
    // The error window.
    virtual ErrorWindow& ErrorText() = 0;
    // The output pane under the editor: its lines, and whether it is open.
    virtual void ShowOutput(const QStringList& lines) = 0;
    virtual void ShowOutputPane(bool shown) = 0;
    // Gives the output pane the input focus and shows its first line.
    virtual void FocusOutput() {}
    // The assembler listing's tab.
    virtual void ShowAssembler(const QString& text) = 0;

    // --- serial reports
    // The middle status panel and the progress bar.
    virtual void ShowPortStatus(const QString& text) = 0;
    virtual QString PortStatus() const = 0;
    // Paints the port status now, not at the next idle moment.
    virtual void RepaintPortStatus() {}
    virtual void SetProgress(int position) = 0;
    virtual void SetProgressMax(int maxValue) = 0;
    virtual void SetShowPercent(bool on) = 0;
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
