#include "cli/cli.h"

#include "build/toolrunner.h"
#include "build/vt1build.h"
#include "cli/clihost.h"
#include "shell/sourcefile.h"
#include "shell/targetmodel.h"
#include "shell/vortanerror.h"

#include <QDir>
#include <QFileInfo>

namespace Cli {

int Build(const Options& o, QTextStream& out, QTextStream& err) {
    if (o.positional.size() != 1) return Usage(err, QStringLiteral("indique um arquivo fonte"));
    const Board board = TargetModel::BoardFromTipo(o.Value(QStringLiteral("board")));
    if (board == Board::None) return Usage(err, QStringLiteral("placa desconhecida: %1").arg(o.Value(QStringLiteral("board"))));
    QString lang = o.Value(QStringLiteral("lang")).isEmpty() ? QStringLiteral("BASIC") : o.Value(QStringLiteral("lang")).toUpper();
    if (lang != QLatin1String("BASIC") && lang != QLatin1String("C"))
        return Usage(err, QStringLiteral("linguagem desconhecida: %1").arg(o.Value(QStringLiteral("lang"))));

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
    target.Restore(lang, o.Value(QStringLiteral("board")));
    if (!IsVt1(target.SelectedBoard())) {
        err << QStringLiteral("A compilação para as placas AVR ainda não está disponível.") << Qt::endl;
        return kUsage;
    }

    CliHost host(lines, target.SelectedBoard(), target.BasicChecked(), err);
    ToolRunner runner(dir);
    runner.SetNoticeHook([&err](const QString& text) { err << text << Qt::endl; });
    try {
        Vt1Build::Run(host, runner, dir);
    } catch (const VortanError& e) {
        err << e.Text() << Qt::endl;
        return kBuildFailed;
    }
    if (host.Compilado()) {
        out << host.Panel1() << Qt::endl;
        return kOk;
    }
    const QString report = host.FailureReport();
    if (report.isEmpty())
        err << QStringLiteral("A compilação não gerou resultado (verifique as ferramentas em %1).").arg(dir)
            << Qt::endl;
    out << report;
    out.flush();
    return kBuildFailed;
}

} // namespace Cli
