// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include "cli/buildinput.h"

#include "board/avrprogram.h"
#include "board/serialport.h"
#include "common/sourcefile.h"
#include "common/targetmodel.h"
#include "common/vortanerror.h"
#include "sim/inprocessboard.h"

#include <QDir>
#include <QFileInfo>

namespace Cli {

// Program needs exactly one source file and an AVR board. It prepares the build input and port,
// then lets the link program the board. The link builds on demand through BuildAndReport, and the
// result becomes one of the k* exit codes.
int Program(const Options& o, QTextStream& out, QTextStream& err) {
    if (o.positional.size() != 1) return Usage(err, QStringLiteral("indique um arquivo fonte"));
    const QString boardName = o.Value(QStringLiteral("board"));
    const Board board = TargetModel::BoardFromTipo(boardName);
    // A board that IsAvr rejects is a usage error, and the message quotes the --board value
    // exactly as given.
    if (!IsAvr(board))
        return Usage(err,
                     QStringLiteral("a gravação é para as placas AVR (--board M8, M16 ou M32): %1")
                         .arg(boardName));
    BuildInput in;
    QString portName;
    if (const int code = PrepareBoardCommand(o, boardName, err, &in, &portName); code != kOk)
        return code;
    BoardSession session(in, portName, o.debug, err);
    // If HoldFolder fails, its code ends the command before the workspace is used.
    if (const int code = session.HoldFolder(); code != kOk) return code;
    Workspace& work = session.Work;

    AvrProgram::Outcome result;
    try {
        // The callback lets Program start the build and its report only when it needs the images;
        // a build it refuses comes back as NotBuilt rather than as an exception.
        result = work.Link().Program(work.LastBuild().Images,
                                     [&] { return session.BuildAndReport(out); });
    } catch (const VortanError& e) {
        err << e.Text() << Qt::endl;
        // A build that could not run is a build failure; the rest is the port's.
        return work.Compilado() ? kFileOrPort : kBuildFailed;
    }
    switch (result.result) {
    case AvrProgram::Result::NotBuilt:
        return kBuildFailed;
    case AvrProgram::Result::Cancelled:
        // A cancel caused by a timeout prints no "Cancelado." line here, but it still returns
        // kCancelled.
        if (!TimedOut()) err << QStringLiteral("Cancelado.") << Qt::endl;
        return kCancelled;
    case AvrProgram::Result::Done:
        break;
    }
    // The simulated board keeps what it received in --dir; a board that lost it is a failure.
    if (session.Sim && !session.Sim->SaveError().isEmpty()) {
        err << QStringLiteral("Erro gravando o arquivo %1").arg(session.Sim->SaveError())
            << Qt::endl;
        return kFileOrPort;
    }
    // With the JSON report format no port status is written to out; with text or gcc the status
    // follows as one trimmed line.
    if (in.Format != ReportFormat::Json) out << work.Link().PortStatus().trimmed() << Qt::endl;
    return kOk;
}

} // namespace Cli
