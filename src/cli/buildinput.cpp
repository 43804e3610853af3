#include "cli/buildinput.h"

#include "board/serialport.h"
#include "common/sourcefile.h"
#include "common/targetmodel.h"

#include <QDir>
#include <QFileInfo>

namespace Cli {

int PrepareBuildInput(const Options& o, const QString& boardName, QTextStream& err,
                      BuildInput* in) {
    const QString lang = o.Value(QStringLiteral("lang"), QStringLiteral("BASIC")).toUpper();
    if (lang != QLatin1String("BASIC") && lang != QLatin1String("C"))
        return Usage(
            err, QStringLiteral("linguagem desconhecida: %1").arg(o.Value(QStringLiteral("lang"))));

    in->Dir = QDir(o.dir).absolutePath() + QLatin1Char('/');
    if (!QFileInfo(in->Dir).isDir()) {
        err << QStringLiteral("Diretório do programa não encontrado: %1").arg(in->Dir) << Qt::endl;
        return kFileOrPort;
    }
    if (!SourceFile::Load(o.positional.first(), &in->Lines)) {
        err << QStringLiteral("Erro lendo o arquivo: %1").arg(o.positional.first()) << Qt::endl;
        return kFileOrPort;
    }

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

int PrepareBoardCommand(const Options& o, const QString& boardName, QTextStream& err,
                        BuildInput* in, QString* portName) {
    *portName = o.Value(QStringLiteral("port"));
    if (portName->isEmpty())
        return Usage(err, QStringLiteral("indique a porta (--port COM1 ou /dev/...)"));
    return PrepareBuildInput(o, boardName, err, in);
}

BoardSession::BoardSession(const BuildInput& in, const QString& portName, bool debugMode,
                           QTextStream& err)
    : Err(err), View(in.Lines, err), Work(in.Dir, debugMode, View.Dialog(), View, nullptr, false) {
    Work.Target().Restore(in.Basic ? QStringLiteral("BASIC") : QStringLiteral("C"),
                          TargetModel::TipoValue(in.TargetBoard));
    Work.Runner().SetNoticeHook([&err](const QString& text) { err << text << Qt::endl; });
    Work.Runner().SetStatusHook([&err](const QString& text) {
        if (!text.isEmpty()) err << text << Qt::endl;
    });
    if (!portName.isEmpty()) Work.Port().SetPortName(portName);
}

bool BoardSession::ReportBuild(QTextStream& out) {
    if (!Work.Compilado())
        out << View.FailureReport();
    else
        Err << View.Status().trimmed() << Qt::endl;
    return Work.Compilado();
}

} // namespace Cli
