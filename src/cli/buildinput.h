// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/buildreport.h"
#include "cli/cli.h"
#include "cli/cliview.h"
#include "cli/simport.h"
#include "common/target.h"
#include "sim/inprocessboard.h"
#include "workspace/workspace.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace Cli {

// What a command that builds a source needs: the program directory, the source's lines, and
// the board and language after the language and board commands ran as the IDE's start-up
// runs them.
struct BuildInput {
    QString Dir;
    QString File; // as given on the command line
    ReportFormat Format = ReportFormat::Text;
    QStringList Lines;
    Board TargetBoard = Board::None;
    bool Basic = true;
};

// Checks "--lang", "--format", the program directory and FILE, loads FILE as Abrir does and selects
// the board named by `boardName`. Returns kOk, or the exit code after telling why on err.
int PrepareBuildInput(const Options& o, const QString& boardName, QTextStream& err, BuildInput* in);

// The same for a command that then talks to a board: "--port" is required as well.
int PrepareBoardCommand(const Options& o, const QString& boardName, QTextStream& err,
                        BuildInput* in, QString* portName);

// What a command that builds a source holds: a workspace over a windowless view, with the
// board and language of the run (not written to VT.INI) and the port's name, mapped through
// the program directory's VT.INI. Tool notices go to stderr as they are.
struct BoardSession {
    BoardSession(const BuildInput& in, const QString& portName, bool debugMode, QTextStream& err);

    // Runs the workspace's build; a failure the tools did not explain gets a problem text
    // that says where to look.
    BuildResult Build();

    // Prints the result in the chosen format. Text is what the IDE shows: the error text
    // and "Linha N" on out, the problem on stderr, the status on `statusOut`. Gcc prints the
    // diagnostic on out and the status on `statusOut`; json one object on out.
    void Report(const BuildResult& result, QTextStream& out, QTextStream& statusOut);

    // The build before a transfer: the status goes to stderr, as the transfer's own report
    // follows on stdout. Tells whether the source was built.
    bool BuildAndReport(QTextStream& out);

    // Takes the program folder's lock for the whole command (the build and the transfer),
    // waiting while another build runs there. kOk, or the exit code after telling why.
    int HoldFolder();

    QTextStream& Err;
    const BuildInput& In;
    // "--port sim": the board, which outlives the workspace's port.
    std::unique_ptr<InProcessBoard> Sim;
    CliView View;
    Workspace Work;
    std::optional<CommandRunner::FolderHold> Hold;
};

} // namespace Cli
