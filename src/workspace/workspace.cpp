// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/workspace.h"

#include "board/serialport.h"
#include "common/vortanerror.h"
#include "toolchain/pipelines.h"
#include "workspace/workspaceview.h"

#include <QDir>
#include <QFile>

namespace {
QString WithSlash(const QString& dir) {
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}
} // namespace

Workspace::Workspace(const QString& dirPrograma, bool debugMode, Dialogs& dialogs,
                     WorkspaceView& view, RuleSwitches* rules, bool rememberTarget)
    : m_dirPrograma(WithSlash(dirPrograma)), m_debugMode(debugMode), m_dialogs(dialogs),
      m_view(view), m_settings(Settings::PathIn(dirPrograma)),
      m_target(rememberTarget ? &m_settings : nullptr, rules), m_runner(dirPrograma),
      m_commands(dirPrograma, dialogs, view),
      m_document(dirPrograma, dialogs, view, m_settings, m_target),
      m_link(m_dirPrograma, dialogs, view, m_settings, m_target, m_commands) {
    m_runner.SetNoticeHook([this](const QString& text) {
        m_dialogs.Message(QStringLiteral("Compilador Vortan"), text, Dialogs::Warning, Dialogs::Ok);
    });
    // The one-time preparation of Wine shows in the status panel; Escape stops it.
    m_runner.SetStatusHook([this](const QString& text) { m_view.ShowStatus(text); });
    m_runner.SetCancelHook([this] { return m_commands.Cancelado(); }, m_view.CancelPollMs());
    // A changed text is not what was built; a build running meanwhile used the text as it
    // was and must not mark this one as built.
    m_document.SetTextChangedHook([this] {
        m_compilado = false;
        m_commands.SourceEdited();
    });
    m_commands.SetEditedDuringCommandHook([this] { m_compilado = false; });
    m_link.SetBoardChangedHook([this] { m_compilado = false; });
}

// --- start-up

void Workspace::Restore() {
    const QDir dir(m_dirPrograma);
    for (const char* leftover : {"up.bat", "output.txt", "code.tmp"})
        QFile::remove(dir.filePath(QString::fromLatin1(leftover)));
    m_document.Restore();
    RestoreTarget(m_settings.Language(), QString());
    SelectBoard(TargetModel::BoardFromTipo(m_settings.BoardType()));
}

// --- target

void Workspace::ChangeTarget(const std::function<void()>& change) {
    const Board board = m_target.SelectedBoard();
    const bool basic = m_target.BasicChecked();
    change();
    if (m_target.SelectedBoard() != board || m_target.BasicChecked() != basic) m_compilado = false;
}

void Workspace::SelectBoard(Board board) {
    ChangeTarget([&] { m_target.SelectBoard(board); });
}

void Workspace::SelectLanguage(bool basic) {
    ChangeTarget([&] { m_target.SelectLanguage(basic); });
}

void Workspace::RestoreTarget(const QString& ling, const QString& tipo) {
    ChangeTarget([&] { m_target.Restore(ling, tipo); });
}

// --- build and transfer

void Workspace::BeforeBuild() {
    // A tool that brings the machine down must not take the unsaved text with it.
    m_document.SaveRecovery();
    m_view.ShowErrorLine(-1);
}

BuildResult Workspace::Build() {
    BeforeBuild();
    // An Escape pressed before this build must not stop its preparation of Wine.
    m_commands.SetCancelado(false);
    Pipelines::BuildRequest request;
    request.Lines = m_view.SourceLines();
    request.TargetBoard = m_target.SelectedBoard();
    request.Basic = m_target.BasicChecked();
    request.DirPrograma = m_dirPrograma;
    request.DebugMode = m_debugMode;
    m_lastBuild = Pipelines::Build(request, m_view, m_runner);
    m_compilado = m_lastBuild.Success;
    return m_lastBuild;
}

void Workspace::BuildCommand() {
    const Pipelines::Pipeline pipeline =
        Pipelines::Choose(m_target.SelectedBoard(), m_target.BasicChecked());
    m_commands.Run(Pipelines::CommandName(pipeline), CommandRunner::Kind::Build, [this] {
        const CommandRunner::FolderHold hold(m_commands);
        if (!hold) return;
        if (const BuildResult result = Build(); !result.Problem.isEmpty())
            throw VortanError(result.Problem);
    });
}

bool Workspace::EnsureBuilt() {
    if (!m_compilado) {
        const CommandRunner::FolderHold hold(m_commands);
        if (!hold) return false;
        if (const BuildResult result = Build(); !result.Problem.isEmpty())
            throw VortanError(result.Problem);
    }
    return m_compilado;
}

void Workspace::TransferCommand() {
    const auto ensureBuilt = [this] { return EnsureBuilt(); };
    if (Pipelines::Choose(m_target.SelectedBoard(), m_target.BasicChecked()) ==
        Pipelines::Pipeline::Vt1) {
        m_commands.Run(BoardLink::DownloadName(), CommandRunner::Kind::Port,
                       [&] { m_link.Download(ensureBuilt); });
    } else {
        m_commands.Run(BoardLink::ProgramName(), CommandRunner::Kind::Port,
                       [&] { m_link.Program(m_lastBuild.Images, ensureBuilt); });
    }
}

// --- exit

bool Workspace::EndCommand() {
    m_commands.SetCancelado(true);
    m_link.Port().CloseQuietly();
    return m_document.AskToSave();
}

bool Workspace::CloseRequest() {
    // A serial loop waiting under the window ends at its next wake-up.
    m_commands.SetCancelado(true);
    m_link.Port().CloseQuietly();
    return m_document.AskToSave(Dialogs::Yes | Dialogs::No);
}

bool Workspace::PrepareUpgrade() {
    bool open = false;
    m_commands.Run(QStringLiteral("Verificar nova versão"), CommandRunner::Kind::Other,
                   [this, &open] {
                       // A serial command still running keeps its port: closing it under a
                       // transfer would leave the board half written.
                       SerialPort& port = m_link.Port();
                       if (!port.Owner().isEmpty())
                           throw VortanError(SerialPort::BusyMessage(port.Owner()));
                       port.SetPortOpen(false);
                       open = m_document.AskToSave();
                   });
    return open;
}
