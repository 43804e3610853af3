#include "cli/cli.h"

#include "build/toolrunner.h"
#include "build/vt1build.h"
#include "cli/clihost.h"
#include "shell/sourcefile.h"
#include "shell/targetmodel.h"
#include "shell/vortanerror.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace Cli {

namespace {

std::atomic<bool> g_cancel{false};

void OnInterrupt(int) {
    g_cancel = true;
}

const char kUsageText[] =
    "uso: vortan-cli [--dir DIR] [--debug] COMANDO ...\n"
    "\n"
    "  build --board LT|1|M8|M16|M32 [--lang BASIC|C] ARQUIVO\n"
    "      compila ARQUIVO como o botão de compilação do IDE\n"
    "\n"
    "  --dir DIR   diretório do programa (ferramentas e arquivos temporários);\n"
    "              padrão: o diretório do executável\n"
    "  --debug     mantém os arquivos temporários, como o argumento \"debug\" do IDE\n"
    "\n"
    "Códigos de saída: 0 sucesso, 1 erro de compilação, 2 uso incorreto,\n"
    "3 erro de arquivo ou de porta, 4 cancelado.\n";

struct Options {
    QString dir;
    bool debug = false;
    QString command;
    QString board;
    QString lang;
    QStringList positional;
};

int Usage(QTextStream& err, const QString& problem) {
    if (!problem.isEmpty()) err << "vortan-cli: " << problem << "\n\n";
    err << kUsageText;
    err.flush();
    return kUsage;
}

// Parses the common options and the command's own; false with a problem text on misuse.
bool Parse(const QStringList& args, Options& o, QString& problem) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& into) {
            if (i + 1 >= args.size()) {
                problem = QStringLiteral("falta o valor de %1").arg(a);
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == QLatin1String("--dir")) {
            if (!value(o.dir)) return false;
        } else if (a == QLatin1String("--debug")) {
            o.debug = true;
        } else if (a == QLatin1String("--board")) {
            if (!value(o.board)) return false;
        } else if (a == QLatin1String("--lang")) {
            if (!value(o.lang)) return false;
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            problem.clear();
            return false;
        } else if (a.startsWith(QLatin1String("--"))) {
            problem = QStringLiteral("opção desconhecida: %1").arg(a);
            return false;
        } else if (o.command.isEmpty()) {
            o.command = a;
        } else {
            o.positional << a;
        }
    }
    if (o.command.isEmpty()) {
        problem = QStringLiteral("falta o comando");
        return false;
    }
    return true;
}

int Build(const Options& o, QTextStream& out, QTextStream& err) {
    if (o.positional.size() != 1) return Usage(err, QStringLiteral("indique um arquivo fonte"));
    const Board board = TargetModel::BoardFromTipo(o.board);
    if (board == Board::None) return Usage(err, QStringLiteral("placa desconhecida: %1").arg(o.board));
    QString lang = o.lang.isEmpty() ? QStringLiteral("BASIC") : o.lang.toUpper();
    if (lang != QLatin1String("BASIC") && lang != QLatin1String("C"))
        return Usage(err, QStringLiteral("linguagem desconhecida: %1").arg(o.lang));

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
    target.Restore(lang, o.board);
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

} // namespace

bool CancelRequested() { return g_cancel; }

void InstallCancelHandler() {
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int Run(const QStringList& args, QTextStream& out, QTextStream& err, const QString& exeDir) {
    Options o;
    o.dir = exeDir;
    QString problem;
    if (!Parse(args, o, problem)) return Usage(err, problem);
    if (o.command == QLatin1String("build")) return Build(o, out, err);
    return Usage(err, QStringLiteral("comando desconhecido: %1").arg(o.command));
}

} // namespace Cli
