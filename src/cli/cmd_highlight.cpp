// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include "common/targetmodel.h"
#include "editor/highlight.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <span>

namespace Cli {

// Validates the board, language, pane and format, reads the file whole, colours it and writes it
// in one of three forms.
int HighlightCommand(const Options& o, QTextStream& out, QTextStream& err) {
    if (o.positional.size() != 1) return Usage(err, QStringLiteral("indique um arquivo fonte"));
    const QString tipo = o.Value(QStringLiteral("board"));
    if (TargetModel::BoardFromTipo(tipo) == Board::None)
        return Usage(err, QStringLiteral("placa desconhecida: %1").arg(tipo));
    // The language is matched without regard to case, so c and Basic are accepted, but the error
    // message shows it as given.
    const QString lang = o.Value(QStringLiteral("lang"), QStringLiteral("BASIC")).toUpper();
    if (lang != QLatin1String("BASIC") && lang != QLatin1String("C"))
        return Usage(
            err, QStringLiteral("linguagem desconhecida: %1").arg(o.Value(QStringLiteral("lang"))));
    const QString paneName = o.Value(QStringLiteral("pane"), QStringLiteral("source"));
    if (paneName != QLatin1String("source") && paneName != QLatin1String("output"))
        return Usage(err, QStringLiteral("painel desconhecido: %1").arg(paneName));
    const QString format = o.Value(QStringLiteral("format"), QStringLiteral("runs"));
    if (format != QLatin1String("runs") && format != QLatin1String("ansi") &&
        format != QLatin1String("html"))
        return Usage(err, QStringLiteral("formato desconhecido: %1").arg(format));

    // Ctrl-C is looked at between the steps and between pieces of the output, so a large
    // file stops at once instead of being coloured and printed to its end.
    QFile file(o.positional.first());
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    // Covers both a file that would not open and a read that failed partway.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        err << QStringLiteral("Erro lendo o arquivo: %1").arg(o.positional.first()) << Qt::endl;
        return kFileOrPort;
    }
    file.close();
    if (CancelRequested()) return kCancelled;
    const Highlight::Pane pane =
        paneName == QLatin1String("output") ? Highlight::Pane::Output : Highlight::Pane::Source;
    // The colouring rules depend on the pane, the language and the board together.
    DrawRules rules = Highlight::PaneRules(pane, lang, tipo);
    const QByteArray text = Highlight::JoinedFileText(bytes);
    // The raw bytes are freed once joined, so a large file is not held twice while the runs are
    // painted.
    bytes.clear();
    if (CancelRequested()) return kCancelled;
    const std::vector<KeyDescr> runs = Highlight::PaintedRuns(rules, text);
    if (CancelRequested()) return kCancelled;
    // The ansi and html forms are produced in one call and cannot be interrupted midway.
    if (format == QLatin1String("ansi")) {
        out << Highlight::FormatAnsi(text, runs);
    } else if (format == QLatin1String("html")) {
        out << Highlight::FormatHtml(text, runs, QFileInfo(o.positional.first()).fileName());
    } else {
        // Runs are printed 65536 at a time with a Ctrl-C check before each piece: 150000 runs go
        // out as 65536, 65536 and 18928.
        constexpr size_t kPiece = 1 << 16;
        for (size_t at = 0; at < runs.size(); at += kPiece) {
            if (CancelRequested()) return kCancelled;
            out << Highlight::FormatRuns(
                std::span(runs).subspan(at, std::min(kPiece, runs.size() - at)));
        }
    }
    // Flushed so that every piece reaches stdout before the exit code is returned.
    out.flush();
    return kOk;
}

} // namespace Cli
