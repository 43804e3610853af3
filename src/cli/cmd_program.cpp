#include "cli/cli.h"

#include "board/avrprogram.h"
#include "board/serialport.h"
#include "build/avrbasicbuild.h"
#include "build/cbuild.h"
#include "build/toolrunner.h"
#include "cli/clihost.h"
#include "cli/cliserialhost.h"
#include "shell/inifile.h"
#include "shell/sourcefile.h"
#include "shell/targetmodel.h"
#include "shell/vortanerror.h"

#include <QDir>
#include <QFileInfo>

namespace Cli {

int Program(const Options& o, QTextStream& out, QTextStream& err) {
    if (o.positional.size() != 1) return Usage(err, QStringLiteral("indique um arquivo fonte"));
    const QString boardName = o.Value(QStringLiteral("board"));
    const Board board = TargetModel::BoardFromTipo(boardName);
    if (!IsAvr(board))
        return Usage(err,
                     QStringLiteral("a gravação é para as placas AVR (--board M8, M16 ou M32): %1")
                         .arg(boardName));
    const QString lang = o.Value(QStringLiteral("lang"), QStringLiteral("BASIC")).toUpper();
    if (lang != QLatin1String("BASIC") && lang != QLatin1String("C"))
        return Usage(
            err, QStringLiteral("linguagem desconhecida: %1").arg(o.Value(QStringLiteral("lang"))));
    const QString portName = o.Value(QStringLiteral("port"));
    if (portName.isEmpty())
        return Usage(err, QStringLiteral("indique a porta (--port COM1 ou /dev/...)"));

    const QString dir = QDir(o.dir).absolutePath() + QLatin1Char('/');
    if (!QFileInfo(dir).isDir()) {
        err << QStringLiteral("Diretório do programa não encontrado: %1").arg(dir) << Qt::endl;
        return kFileOrPort;
    }
    QStringList lines;
    if (!SourceFile::Load(o.positional.first(), &lines)) {
        err << QStringLiteral("Erro lendo o arquivo: %1").arg(o.positional.first()) << Qt::endl;
        return kFileOrPort;
    }
    // The language command and then the board command, as the IDE's start-up applies them.
    TargetModel target(nullptr, nullptr);
    target.Restore(lang, boardName);
    if (target.SelectedBoard() == Board::None) {
        err << QStringLiteral("A placa Vortan M32 só é oferecida com a linguagem C (--lang C).")
            << Qt::endl;
        return kUsage;
    }

    CliHost build(lines, target.SelectedBoard(), target.BasicChecked(), err);
    ToolRunner runner(dir);
    runner.SetNoticeHook([&err](const QString& text) { err << text << Qt::endl; });
    IniFile ini(dir + QStringLiteral("VT.INI"));
    SerialPort port;
    port.SetPortMap(&ini);
    port.SetPortName(portName);
    CliSerialHost host(err);

    AvrProgram::Steps steps;
    steps.ensureBuilt = [&] {
        if (build.LanguageIsBasic())
            AvrBasicBuild::Run(build, runner, dir, o.debug, build.Images());
        else
            CBuild::Run(build, runner, dir, o.debug, build.Images());
        if (!build.Compilado())
            out << build.FailureReport();
        else
            err << build.Panel1().trimmed() << Qt::endl;
        return build.Compilado();
    };
    AvrProgram::Outcome result;
    try {
        PortClaim claim(port, QStringLiteral("Compila e Grava"));
        result = AvrProgram::Run(host, port, build.Images(), steps);
    } catch (const VortanError& e) {
        err << e.Text() << Qt::endl;
        // A build that could not run is a build failure; the rest is the port's.
        return build.Compilado() ? kFileOrPort : kBuildFailed;
    }
    switch (result.result) {
    case AvrProgram::Result::NotBuilt:
        return kBuildFailed;
    case AvrProgram::Result::Cancelled:
        err << QStringLiteral("Cancelado.") << Qt::endl;
        return kCancelled;
    case AvrProgram::Result::Done:
        break;
    }
    out << host.Status().trimmed() << Qt::endl;
    return kOk;
}

} // namespace Cli
