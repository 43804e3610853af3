#include "cli/cli.h"

#include <atomic>
#include <csignal>

namespace Cli {

namespace {

std::atomic<bool> g_cancel{false};

void OnInterrupt(int) {
    g_cancel = true;
}

const char kUsageText[] =
    "uso: vortan-cli [--dir DIR] [--debug] COMANDO ...\n"
    "\n"
    "  build --board LT|1|M8|M16|M32 [--lang BASIC|C] [--export PASTA] ARQUIVO\n"
    "      compila ARQUIVO como o botão de compilação do IDE; nas placas AVR,\n"
    "      --export grava PASTA/flash.hex (e PASTA/eeprom.hex, quando há dados\n"
    "      de EEPROM) em Intel HEX\n"
    "  download --board LT|1 --port PORTA ARQUIVO\n"
    "      compila ARQUIVO e envia code.obj à placa VT1 (PORTA: COM1..COM16 ou /dev/...)\n"
    "  debug --port PORTA [--word] [--count N] [--csv]\n"
    "      mostra as variáveis que o programa da placa VT1 envia, pacote por pacote;\n"
    "      --csv: uma linha CSV por pacote (tempo_ms,b0,...,b13 ou w0,...,w6)\n"
    "  program --board M8|M16|M32 [--lang BASIC|C] --port PORTA ARQUIVO\n"
    "      compila ARQUIVO e grava a flash (e a EEPROM) na placa AVR pelo boot loader\n"
    "  terminal --port PORTA [--baud 2400|4800|9600|19200]\n"
    "           [--log ARQUIVO [--timestamps] [--hex]]\n"
    "      libera o reset da placa AVR, envia o que chega pela entrada padrão e mostra\n"
    "      o que a placa envia; no fim da entrada (ou Ctrl-C) mantém a placa em reset;\n"
    "      --log acrescenta o que a placa envia a ARQUIVO (--timestamps: com a hora de\n"
    "      cada linha; --hex: em linhas hexadecimais)\n"
    "  highlight --board LT|1|M8|M16|M32 [--lang BASIC|C] [--pane source|output]\n"
    "            [--format runs|ansi|html] ARQUIVO\n"
    "      mostra as cores que o editor dá a ARQUIVO (runs: \"INÍCIO FIM $BBGGRR Z\")\n"
    "\n"
    "  --dir DIR   diretório do programa (ferramentas e arquivos temporários);\n"
    "              padrão: o diretório do executável\n"
    "  --debug     mantém os arquivos temporários, como o argumento \"debug\" do IDE\n"
    "\n"
    "Códigos de saída: 0 sucesso, 1 erro de compilação, 2 uso incorreto,\n"
    "3 erro de arquivo ou de porta, 4 cancelado.\n";

} // namespace

int Usage(QTextStream& err, const QString& problem) {
    if (!problem.isEmpty()) err << "vortan-cli: " << problem << "\n\n";
    err << kUsageText;
    err.flush();
    return kUsage;
}

namespace {

// Options that take no value; every other "--name" takes the next argument.
const QStringList kFlags = {QStringLiteral("debug"), QStringLiteral("word"), QStringLiteral("csv"),
                            QStringLiteral("timestamps"), QStringLiteral("hex")};

// Parses the command line; false with a problem text on misuse (empty for --help).
bool Parse(const QStringList& args, Options& o, QString& problem) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            problem.clear();
            return false;
        }
        if (a.startsWith(QLatin1String("--"))) {
            const QString name = a.mid(2);
            if (kFlags.contains(name)) {
                if (name == QLatin1String("debug"))
                    o.debug = true;
                else
                    o.flags << name;
                continue;
            }
            if (i + 1 >= args.size()) {
                problem = QStringLiteral("falta o valor de %1").arg(a);
                return false;
            }
            if (name == QLatin1String("dir"))
                o.dir = args[++i];
            else
                o.values.insert(name, args[++i]);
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

} // namespace

bool CancelRequested() {
    return g_cancel;
}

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
    int code;
    if (o.command == QLatin1String("build"))
        code = Build(o, out, err);
    else if (o.command == QLatin1String("download"))
        code = Download(o, out, err);
    else if (o.command == QLatin1String("debug"))
        code = Debug(o, out, err);
    else if (o.command == QLatin1String("program"))
        code = Program(o, out, err);
    else if (o.command == QLatin1String("terminal"))
        code = Terminal(o, out, err);
    else if (o.command == QLatin1String("highlight"))
        code = HighlightCommand(o, out, err);
    else
        return Usage(err, QStringLiteral("comando desconhecido: %1").arg(o.command));
    // Ctrl-C lets the command end its step cleanly (ports closed, files removed) first.
    return CancelRequested() ? int(kCancelled) : code;
}

} // namespace Cli
