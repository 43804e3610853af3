// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/buildinput.h"

#include "board/serialport.h"
#include "common/sourcefile.h"
#include "common/targetmodel.h"
#include "common/vortanerror.h"

#include <QDir>
#include <QFileInfo>

namespace Cli {

// The checks run in order (language, format, directory, source, board), and the first failure
// returns its code; fields of *in set before it keep their values. o.positional must hold at least
// one entry, as first() is read unchecked.
int PrepareBuildInput(const Options& o, const QString& boardName, QTextStream& err,
                      BuildInput* in) {
    // Defaults to BASIC and is upper-cased, so "c" and "basic" pass; the error quotes the option
    // as typed.
    const QString lang = o.Value(QStringLiteral("lang"), QStringLiteral("BASIC")).toUpper();
    if (lang != QLatin1String("BASIC") && lang != QLatin1String("C"))
        return Usage(
            err, QStringLiteral("linguagem desconhecida: %1").arg(o.Value(QStringLiteral("lang"))));

    const QString format = o.Value(QStringLiteral("format"), QStringLiteral("text"));
    const std::optional<ReportFormat> reportFormat = ReportFormatNamed(format);
    if (!reportFormat) return Usage(err, QStringLiteral("formato desconhecido: %1").arg(format));
    in->Format = *reportFormat;
    in->File = o.positional.first();

    // Made absolute with a trailing slash, since later texts append file names straight to it
    // (Build's "%1OutPut.lst").
    in->Dir = QDir(o.dir).absolutePath() + QLatin1Char('/');
    if (!QFileInfo(in->Dir).isDir()) {
        err << QStringLiteral("Diretório do programa não encontrado: %1").arg(in->Dir) << Qt::endl;
        return kFileOrPort;
    }
    // The path is loaded as given, so it is resolved against the working directory rather than
    // Dir.
    if (!SourceFile::Load(o.positional.first(), &in->Lines)) {
        err << QStringLiteral("Erro lendo o arquivo: %1").arg(o.positional.first()) << Qt::endl;
        return kFileOrPort;
    }

    // Restore applies the language first and then the board, and a combination the model does not
    // offer leaves Board::None.
    TargetModel target(nullptr, nullptr);
    target.Restore(lang, boardName);
    if (target.SelectedBoard() == Board::None) {
        // Only the VT M32 with BASIC gets here: that board is offered with C alone.
        err << QStringLiteral("A placa Vortan M32 só é oferecida com a linguagem C (--lang C).")
            << Qt::endl;
        return kUsage;
    }
    in->TargetBoard = target.SelectedBoard();
    in->Basic = target.BasicChecked();
    return kOk;
}

// An empty --port gets the usage message before CheckPortName runs. CheckPortName gets the raw
// option and may rewrite *portName; a code other than kOk is returned before any build input is
// checked.
int PrepareBoardCommand(const Options& o, const QString& boardName, QTextStream& err,
                        BuildInput* in, QString* portName) {
    *portName = o.Value(QStringLiteral("port"));
    if (portName->isEmpty())
        return Usage(err, QStringLiteral("indique a porta (--port COM1, /dev/... ou sim)"));
    if (const int code = CheckPortName(o.Value(QStringLiteral("port")), err, portName); code != kOk)
        return code;
    return PrepareBuildInput(o, boardName, err, in);
}

// Members are built in declaration order, so View exists before Work takes its dialog and itself.
// In and err are held by reference and must outlive the session, as the hooks write to err.
BoardSession::BoardSession(const BuildInput& in, const QString& portName, bool debugMode,
                           QTextStream& err)
    : Err(err), In(in), View(in.Lines, err),
      Work(in.Dir, debugMode, View.Dialog(), View, nullptr, false) {
    Work.RestoreTarget(in.Basic ? QStringLiteral("BASIC") : QStringLiteral("C"),
                       TargetModel::TipoValue(in.TargetBoard));
    Work.Runner().SetNoticeHook([&err](const QString& text) { err << text << Qt::endl; });
    Work.Runner().SetStatusHook([&err](const QString& text) {
        // Empty status texts are dropped, so clearing the status prints no blank line.
        if (!text.isEmpty()) err << text << Qt::endl;
    });
    Work.Commands().SetFolderWaitHook([&err](const QString& text) { err << text << Qt::endl; });
    // Without a port name no port is set up, which suits commands that only build.
    if (!portName.isEmpty()) UsePort(Work.Link().Port(), portName, in.TargetBoard, in.Dir, Sim);
}

int BoardSession::HoldFolder() {
    // A VortanError while taking the hold becomes kFileOrPort; a hold that tests false becomes
    // kCancelled.
    try {
        Hold.emplace(Work.Commands());
    } catch (const VortanError& e) {
        Err << e.Text() << Qt::endl;
        return kFileOrPort;
    }
    if (*Hold) return kOk;
    // After a --timeout, Cli::Run prints the timeout text, so "Cancelado." is skipped here.
    if (!TimedOut()) Err << QStringLiteral("Cancelado.") << Qt::endl;
    return kCancelled;
}

BuildResult BoardSession::Build() {
    BuildResult r = Work.Build();
    // Applies only when the tools left nothing at all: no problem, only blank error lines and no
    // marked line. An AVR board with BASIC then points to Dir + "OutPut.lst"; any other board
    // points to the tools in Dir.
    if (!r.Success && r.Problem.isEmpty() && r.Errors.join(QLatin1Char('\n')).trimmed().isEmpty() &&
        !r.ErrorLine) {
        if (IsAvr(In.TargetBoard) && In.Basic)
            r.Problem = QStringLiteral("O montador não gerou a imagem temp.hex. Com --debug o "
                                       "relatório do montador fica em %1OutPut.lst.")
                            .arg(In.Dir);
        else
            r.Problem =
                QStringLiteral("A compilação não gerou resultado (verifique as ferramentas em %1).")
                    .arg(In.Dir);
    }
    return r;
}

void BoardSession::Report(const BuildResult& r, QTextStream& out, QTextStream& statusOut) {
    switch (In.Format) {
    case ReportFormat::Json:
        out << JsonReport(r, In.TargetBoard, In.Basic);
        break;
    case ReportFormat::Gcc:
        if (r.Success)
            statusOut << r.Status << Qt::endl;
        else
            out << GccDiagnostic(r, In.File, In.Lines);
        break;
    case ReportFormat::Text:
        if (r.Success) {
            statusOut << r.Status << Qt::endl;
            break;
        }
        // The problem goes to Err while the error lines and "Linha N" go to out.
        if (!r.Problem.isEmpty()) Err << r.Problem << Qt::endl;
        out << FailureReport(r);
        break;
    }
    out.flush();
}

bool BoardSession::BuildAndReport(QTextStream& out) {
    BuildResult r = Build();
    // The memory use goes out trimmed, as one line among the transfer's messages.
    r.Status = r.Status.trimmed();
    // The status goes to Err, so stdout carries only the failure report and the transfer's own
    // output.
    Report(r, out, Err);
    return r.Success;
}

} // namespace Cli
