// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/settings.h"
#include "common/targetmodel.h"
#include "toolchain/buildresult.h"
#include "toolchain/toolrunner.h"
#include "workspace/boardlink.h"
#include "workspace/commandrunner.h"
#include "workspace/sourcedocument.h"

#include <QString>
#include <functional>

class Dialogs;
class WorkspaceView;

// The workspace, without a widget: the settings, the target, the tool runner and the last
// build, and the parts that hold the rest: the source document, the command runner and the
// board link. Its own commands are the ones that span the parts: the build, the transfer,
// the exit. The main window is a view over it (WorkspaceView); the tests drive it with a
// windowless view, the command line with its own.
class Workspace {
public:
    // dirPrograma: the program directory (tools, VT.INI, temporary files). rules: the source
    // editor's colouring rules, switched with the target (may be null). rememberTarget: the
    // board and language commands are written to VT.INI (the IDE); the command line chooses
    // them per run and leaves the settings alone.
    Workspace(const QString& dirPrograma, bool debugMode, Dialogs& dialogs, WorkspaceView& view,
              RuleSwitches* rules, bool rememberTarget = true);

    // --- the parts
    SourceDocument& Document() { return m_document; }
    CommandRunner& Commands() { return m_commands; }
    BoardLink& Link() { return m_link; }

    // --- state
    const QString& DirPrograma() const { return m_dirPrograma; }
    bool DebugMode() const { return m_debugMode; }
    Settings& Config() { return m_settings; }
    // Read only: the board and language change through SelectBoard and SelectLanguage, which
    // know that an image built for another target cannot be sent.
    const TargetModel& Target() const { return m_target; }
    ToolRunner& Runner() { return m_runner; }
    // The source is built for the selected target and the board behind the port: the last
    // build's image can be sent. Tests set it to stand for a build.
    bool Compilado() const { return m_compilado; }
    void SetCompilado(bool built) { m_compilado = built; }
    // What the last build left (its images are what the AVR programming sends).
    const BuildResult& LastBuild() const { return m_lastBuild; }

    // --- the target. A change of board or language makes the last image unusable: the next
    // transfer builds again.
    void SelectBoard(Board board);
    void SelectLanguage(bool basic);
    // The stored "LING" and "TIPO" values, as start-up restores them.
    void RestoreTarget(const QString& ling, const QString& tipo);

    // Start-up: leftovers of an earlier run removed, the target, the source folder and the
    // recent file restored from the settings.
    void Restore();

    // --- the commands of every front end
    // The build (F9 and the three build buttons): the pipeline Pipelines chooses for the
    // target, run as a command, the program folder held. A failure the pipeline raised is
    // shown as the general failure handler does.
    void BuildCommand();
    // The transfer (Ctrl+F9, Download, Compila e Grava): the VT1 download or the AVR
    // programming, whichever the target's pipeline sends to, building first when the source
    // is not built.
    void TransferCommand();
    // Builds the source now, for the selected target, from the editor's text as it is (read
    // once); the result is kept as the last build. What holds the folder and runs it as a
    // command is the caller's (BuildCommand, a transfer, the command line).
    BuildResult Build();
    // The build step of a transfer: builds unless the source is built, holding the program
    // folder; true when it is built. Throws the failure the build raised.
    bool EnsureBuilt();

    // --- exit. Each ends a running serial loop (Cancelado) and closes the port, then asks
    // about a modified text; true when the program may end.
    // "Fim": Sim saves first, Não ends, Cancelar stays.
    bool EndCommand();
    // Closing the window: Sim saves first, Não ends.
    bool CloseRequest();
    // The checks before the update window opens: no serial command running, the port
    // closed, the text saved if the user wants. False when the window must not open.
    bool PrepareUpgrade();

private:
    // Runs a change of the target; the image built for the old one is dropped.
    void ChangeTarget(const std::function<void()>& change);
    void BeforeBuild();

    QString m_dirPrograma;
    bool m_debugMode = false;
    Dialogs& m_dialogs;
    WorkspaceView& m_view;
    Settings m_settings;
    TargetModel m_target;
    ToolRunner m_runner;
    CommandRunner m_commands;
    SourceDocument m_document;
    BoardLink m_link;
    bool m_compilado = false;
    BuildResult m_lastBuild;
};
