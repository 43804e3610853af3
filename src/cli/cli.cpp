#include "cli/cli.h"

#include "common/vortanerror.h"

#include <atomic>
#include <csignal>

namespace Cli {

namespace {

std::atomic<bool> g_cancel{false};

void OnInterrupt(int) {
    g_cancel = true;
}

const QString kProgram = QStringLiteral("vortan-cli");

// Known before the command and, except --version, after it as well.
const CommandLine::Option kDir{QStringLiteral("dir"), QStringLiteral("DIR"),
                               QStringLiteral("diretório do programa (ferramentas e arquivos "
                                              "temporários); padrão: o do executável, ou "
                                              "~/.local/share/vortan quando instalado")};
const CommandLine::Option kDebug{
    QStringLiteral("debug"), QString(),
    QStringLiteral("mantém os arquivos temporários, como o argumento \"debug\" do IDE")};
const CommandLine::Option kVersion{QStringLiteral("version"), QString(),
                                   QStringLiteral("mostra a versão")};

const char kExitCodes[] = "Códigos de saída: 0 sucesso, 1 erro de compilação, 2 uso incorreto,\n"
                          "3 erro de arquivo ou de porta, 4 cancelado.\n";

QString Indented(const QString& text, int spaces) {
    const QString pad(spaces, QLatin1Char(' '));
    return pad + QString(text).replace(QLatin1Char('\n'), QLatin1Char('\n') + pad) +
           QLatin1Char('\n');
}

QStringList CommandWords(const Command& c) {
    QStringList words = CommandLine::Synopsis(c.options);
    if (!c.arguments.isEmpty()) words << c.arguments;
    return words;
}

const Command* Find(const QString& name) {
    for (const Command& c : Commands())
        if (c.name == name) return &c;
    return nullptr;
}

} // namespace

QString UsageText() {
    QString text = QStringLiteral("uso: vortan-cli [--dir DIR] [--debug] COMANDO [opções] ...\n"
                                  "     vortan-cli help [COMANDO]\n\n");
    for (const Command& c : Commands())
        text += CommandLine::Wrap(QStringLiteral("  ") + c.name, CommandWords(c),
                                  int(c.name.size()) + 3) +
                QLatin1Char('\n') + Indented(c.summary, 6);
    text += QLatin1Char('\n') + CommandLine::OptionTable({kDir, kDebug, kVersion}) +
            QStringLiteral("\n\"vortan-cli COMANDO --help\" mostra as opções de um comando.\n") +
            QString::fromUtf8(kExitCodes);
    return text;
}

QString CommandUsageText(const Command& c) {
    const QString head = QStringLiteral("uso: vortan-cli [--dir DIR] [--debug] ") + c.name;
    return CommandLine::Wrap(head, CommandWords(c), 8) + QStringLiteral("\n\n") + c.summary +
           QStringLiteral("\n\n") + CommandLine::OptionTable(c.options + QList{kDir, kDebug}) +
           QLatin1Char('\n') + QString::fromUtf8(kExitCodes);
}

int Usage(QTextStream& err, const QString& problem) {
    err << kProgram << ": " << problem << "\n\n" << UsageText();
    err.flush();
    return kUsage;
}

QString OutputErrorText() {
    return QStringLiteral("Erro gravando a saída padrão");
}

void CheckOutput(const QTextStream& out) {
    if (out.status() != QTextStream::Ok) throw VortanError(OutputErrorText());
}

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
    CommandLine::Parsed global;
    QString problem;
    if (!CommandLine::Parse(args, {kDir, kDebug, kVersion}, true, &global, &problem))
        return Usage(err, problem);
    if (global.help) {
        out << UsageText();
        return kOk;
    }
    if (global.Flag(kVersion.name)) {
        out << kProgram << ' ' << VORTAN_VERSION << '\n';
        return kOk;
    }
    QStringList rest = global.positional;
    if (rest.isEmpty()) return Usage(err, QStringLiteral("falta o comando"));
    const QString name = rest.takeFirst();
    if (name == QLatin1String("help")) {
        if (rest.isEmpty()) {
            out << UsageText();
            return kOk;
        }
        const Command* c = Find(rest.first());
        if (!c) return Usage(err, QStringLiteral("comando desconhecido: %1").arg(rest.first()));
        out << CommandUsageText(*c);
        return kOk;
    }
    const Command* c = Find(name);
    if (!c) return Usage(err, QStringLiteral("comando desconhecido: %1").arg(name));

    Options o;
    if (!CommandLine::Parse(rest, c->options + QList{kDir, kDebug}, false, &o, &problem)) {
        err << kProgram << ": " << problem << "\n\n" << CommandUsageText(*c);
        return kUsage;
    }
    if (o.help) {
        out << CommandUsageText(*c);
        return kOk;
    }
    // A board is named in any case, as a language is ("--board m8" as "--board M8"); the
    // names the settings file holds are all upper case.
    if (o.values.contains(QStringLiteral("board")))
        o.values[QStringLiteral("board")] = o.values.value(QStringLiteral("board")).toUpper();
    o.command = name;
    o.dir = o.Value(kDir.name, global.Value(kDir.name, exeDir));
    o.debug = o.Flag(kDebug.name) || global.Flag(kDebug.name);
    const int code = c->run(o, out, err);
    // Ctrl-C lets the command end its step cleanly (ports closed, files removed) first.
    return CancelRequested() ? int(kCancelled) : code;
}

} // namespace Cli
