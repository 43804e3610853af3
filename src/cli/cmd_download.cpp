// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include "cli/buildinput.h"

#include "board/serialerror.h"
#include "board/serialport.h"
#include "board/vt1download.h"
#include "common/sourcefile.h"
#include "common/targetmodel.h"
#include "common/vortanerror.h"

#include <QDir>
#include <QFileInfo>

namespace Cli {

// Checks the arguments and board, prepares the build input and port, holds the folder, then hands
// the link a build callback and maps the download outcome to an exit code.
int Download(const Options& o, QTextStream& out, QTextStream& err) {
    if (o.positional.size() != 1) return Usage(err, QStringLiteral("indique um arquivo fonte"));
    const QString boardName = o.Value(QStringLiteral("board"));
    const Board board = TargetModel::BoardFromTipo(boardName);
    // Only VT1 boards download here; the message names the board as given, even when it is empty.
    if (!IsVt1(board))
        return Usage(
            err,
            QStringLiteral("o download é para as placas VT1 (--board LT ou 1): %1").arg(boardName));
    BuildInput in;
    QString portName;
    if (const int code = PrepareBoardCommand(o, boardName, err, &in, &portName); code != kOk)
        return code;
    BoardSession session(in, portName, o.debug, err);
    if (const int code = session.HoldFolder(); code != kOk) return code;
    BoardLink& link = session.Work.Link();

    // Built first, as the IDE's Download does when the source is not built.
    const auto ensureBuilt = [&] { return session.BuildAndReport(out); };
    Vt1Download::Outcome result;
    try {
        result = link.Download(ensureBuilt);
    } catch (const VortanError& e) {
        err << e.Text() << Qt::endl;
        return kFileOrPort;
    }
    switch (result.result) {
    case Vt1Download::Result::NotBuilt:
        // Nothing is printed here; the build callback has already reported to out.
        return kBuildFailed;
    case Vt1Download::Result::NoImage:
        err << QStringLiteral("code.obj tem menos de 128 bytes: nada foi enviado.") << Qt::endl;
        return kFileOrPort;
    case Vt1Download::Result::Cancelled:
        // After --timeout the plain cancel message is not printed; the exit code is kCancelled
        // either way.
        if (!TimedOut()) err << QStringLiteral("Cancelado.") << Qt::endl;
        return kCancelled;
    case Vt1Download::Result::EchoError:
        // The port's status text goes to stdout except in JSON format.
        if (in.Format != ReportFormat::Json) out << link.PortStatus().trimmed() << Qt::endl;
        return kFileOrPort;
    case Vt1Download::Result::Done:
        break;
    }
    if (in.Format != ReportFormat::Json) out << link.PortStatus().trimmed() << Qt::endl;
    // A transfer cancelled midway still reached Done, so the status prints first and the cancel
    // then sets kCancelled.
    if (result.cancelledInTransfer) {
        err << QStringLiteral("Cancelado durante a transferência.") << Qt::endl;
        return kCancelled;
    }
    return kOk;
}

} // namespace Cli
