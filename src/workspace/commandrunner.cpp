// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/commandrunner.h"

#include "board/serialport.h"
#include "common/dialogs.h"
#include "common/vortanerror.h"
#include "workspace/workspaceview.h"

// The folder lock is built from the program directory; nothing is locked until a FolderHold is
// made.
CommandRunner::CommandRunner(const QString& dirPrograma, Dialogs& dialogs, WorkspaceView& view)
    : m_dialogs(dialogs), m_view(view), m_folderLock(dirPrograma) {}

bool CommandRunner::Run(const QString& name, Kind kind, const std::function<void()>& command) {
    // A new command is refused when any command runs, unless both are Other. So Other commands can
    // nest inside Other commands, while a Build or Port command neither starts inside nor lets
    // anything start inside. The build text is shown only when the running kind is Build;
    // otherwise the port's busy message is shown.
    if (!m_running.isEmpty() && (kind != Kind::Other || m_runningKind != Kind::Other)) {
        m_dialogs.Failure(
            m_runningKind == Kind::Build
                ? QStringLiteral("A compilação (%1) está em andamento. Espere que ela "
                                 "termine antes de iniciar outro comando.")
                      .arg(m_running)
                : SerialPort::BusyMessage(m_running));
        return false;
    }
    // The outer name and kind are saved so that a nested command hands them back once it returns.
    const QString outer = m_running;
    const Kind outerKind = m_runningKind;
    m_running = name;
    m_runningKind = kind;
    // Only the outermost command clears the flag, so an edit made earlier in the same outer
    // command still counts.
    if (outer.isEmpty()) m_editedWhileRunning = false;
    m_dialogs.Guard(command);
    // The hook fires once, when the outermost command ends, and only if some edit came while it
    // ran.
    if (outer.isEmpty() && m_editedWhileRunning && m_editedDuringCommand) m_editedDuringCommand();
    m_running = outer;
    m_runningKind = outerKind;
    return true;
}

void CommandRunner::SourceEdited() {
    // An edit made while no command runs sets nothing, because no command saw the older text.
    if (!m_running.isEmpty()) m_editedWhileRunning = true;
}

bool CommandRunner::Cancelado() const {
    return m_cancelado || m_view.CancelRequested();
}

int CommandRunner::CancelPollMs() const {
    return m_view.CancelPollMs();
}

CommandRunner::FolderHold::FolderHold(CommandRunner& runner) : m_runner(runner) {
    // A nested hold only counts itself. The lock is already held, so it neither acquires again nor
    // waits.
    if (runner.m_folderHolds > 0) {
        ++runner.m_folderHolds;
        m_held = true;
        return;
    }
    // An Escape pressed before this command must not end its wait.
    runner.m_cancelado = false;
    // This records whether wait text went to the status panel, so that the panel is cleared
    // afterwards.
    bool waited = false;
    const FolderLock::Result r = runner.m_folderLock.Acquire(
        [&](const QString& text) {
            waited = true;
            if (runner.m_folderWaitHook)
                runner.m_folderWaitHook(text);
            else
                runner.m_view.ShowStatus(text);
        },
        [&] { return runner.Cancelado(); }, qMax(100, runner.CancelPollMs()),
        runner.m_folderWaitMs);
    if (waited && !runner.m_folderWaitHook) runner.m_view.ShowStatus(QString());
    switch (r) {
    case FolderLock::Result::Locked:
        ++runner.m_folderHolds;
        m_held = true;
        return;
    case FolderLock::Result::Cancelled:
        // m_held stays false, so the hold tests false and its destructor releases nothing.
        return;
    case FolderLock::Result::TimedOut:
        throw VortanError(FolderLock::TimedOutText(runner.m_folderWaitMs));
    case FolderLock::Result::Failed:
        throw VortanError(runner.m_folderLock.FailedText());
    }
}

CommandRunner::FolderHold::~FolderHold() {
    // Only the last hold to end releases the lock.
    if (m_held && --m_runner.m_folderHolds == 0) m_runner.m_folderLock.Release();
}
