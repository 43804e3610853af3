// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/target.h"
#include "toolchain/buildresult.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace Cli {

// How a build's outcome is printed (--format): as the IDE shows it, as compiler diagnostics
// that editors and CI logs link to the source line, or as one JSON object for scripts.
enum class ReportFormat { Text, Gcc, Json };

// "text", "gcc" or "json"; nullopt for anything else.
std::optional<ReportFormat> ReportFormatNamed(const QString& name);

// What the IDE shows after a failed build, as text: the error text's lines, then "Linha N"
// (from 1) for a marked source line. Empty when there is neither.
QString FailureReport(const BuildResult& result);

// `FILE:LINE:1: erro: TEXT` for a marked line (LINE from 1), `FILE: erro: TEXT` otherwise;
// TEXT is the message line of the error text (of the problem when the tools left none). Empty
// for a successful build. `source` holds the source's lines, to tell the compiler's echo of
// the marked line from its message.
QString GccDiagnostic(const BuildResult& result, const QString& file, const QStringList& source);

// {"board", "errors", "flash": {"size", "used"} | null, "language", "line", "ok", "status"};
// line from 1; errors is the error text, or the problem when the tools left none.
QString JsonReport(const BuildResult& result, Board board, bool basic);

} // namespace Cli
