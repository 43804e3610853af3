// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/folderlock.h"

#include <QString>
#include <functional>

class Dialogs;
class WorkspaceView;

// Runs the workspace's commands one at a time: a port or build command is refused with a
// message while another waits for its board or tool, and a failure a command raises is shown
// as the general failure handler does. It holds the cancel flag (Escape, or the view's own
// cancel request) every wait looks at, and the program folder's lock.
class CommandRunner {
public:
    enum class Kind { Build, Port, Other };

    CommandRunner(const QString& dirPrograma, Dialogs& dialogs, WorkspaceView& view);

    // Runs the command unless another one refuses it; false when it was refused.
    bool Run(const QString& name, Kind kind, const std::function<void()>& command);
    // The running command's name; empty when none runs.
    const QString& RunningCommand() const { return m_running; }

    // An edit of the source. When it comes while a command runs, the hook runs once the
    // outermost command has ended (a build running then used the text as it was).
    void SourceEdited();
    void SetEditedDuringCommandHook(std::function<void()> hook) {
        m_editedDuringCommand = std::move(hook);
    }

    // Escape (Ctrl-C on the command line): set by the view, polled by every wait.
    bool Cancelado() const;
    void SetCancelado(bool on) { m_cancelado = on; }
    // How often the waits look at a cancel request that no event announces (ms).
    int CancelPollMs() const;

    // The program folder's lock (FolderLock), held by a build and the transfer that follows
    // it while a FolderHold lives; nested holds share it. The first hold waits while another
    // process builds in the folder, with FolderLock::WaitText() in the status panel, until the
    // lock is free, Escape or Ctrl-C is pressed (the hold is then false) or the wait passes
    // its time (VortanError with the reason, as when the lock file cannot be made).
    class FolderHold {
    public:
        explicit FolderHold(CommandRunner& runner);
        ~FolderHold();
        FolderHold(const FolderHold&) = delete;
        FolderHold& operator=(const FolderHold&) = delete;
        explicit operator bool() const { return m_held; }

    private:
        CommandRunner& m_runner;
        bool m_held = false;
    };
    // How long a hold waits for another process's build (FolderLock::kWaitMs).
    void SetFolderWaitMs(int ms) { m_folderWaitMs = ms; }
    // Where the wait's text goes instead of the status panel (the command line's stderr).
    void SetFolderWaitHook(std::function<void(const QString&)> hook) {
        m_folderWaitHook = std::move(hook);
    }

private:
    Dialogs& m_dialogs;
    WorkspaceView& m_view;
    QString m_running;
    Kind m_runningKind = Kind::Other;
    bool m_editedWhileRunning = false;
    std::function<void()> m_editedDuringCommand;
    bool m_cancelado = false;
    FolderLock m_folderLock;
    int m_folderHolds = 0;
    int m_folderWaitMs = FolderLock::kWaitMs;
    std::function<void(const QString&)> m_folderWaitHook;
};
