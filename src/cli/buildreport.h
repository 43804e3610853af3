#pragma once

#include "common/target.h"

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

// What a build left for the user: the status panel's text, the error text the IDE shows
// (error window or output pane), the marked source line, and a problem the IDE would have
// shown in a message box or not at all (a tool that could not run, a build that made nothing).
struct BuildOutcome {
    bool ok = false;
    QString status;
    QString errors;
    std::optional<int> line; // from 1
    QString problem;

    // The error text, or the problem when the tools left none.
    QString AllErrors() const;
};

// `FILE:LINE:1: erro: TEXT` for a marked line, `FILE: erro: TEXT` otherwise; TEXT is the
// error text's message line. Empty for a successful build. `source` holds the source's
// lines, to tell the compiler's echo of the marked line from its message.
QString GccDiagnostic(const BuildOutcome& outcome, const QString& file, const QStringList& source);

// {"board", "errors", "flash": {"size", "used"} | null, "language", "line", "ok", "status"};
// flash holds the first "U de S" figures of the status text.
QString JsonReport(const BuildOutcome& outcome, Board board, bool basic);

} // namespace Cli
