// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

#include "common/vortanerror.h"

#include <optional>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace Cli {

namespace {

std::atomic<bool> g_cancel{false};
std::atomic<bool> g_timedOut{false};
// Set once main() installed the handlers: a command stuck where no loop looks at the flag
// may then be ended by the process's own exit.
std::atomic<bool> g_mayExit{false};

// How long a command has to end by itself after Ctrl-C, TERM or its --timeout: the loops look
// at the flag ten times a second and then close the port and remove their files.
constexpr int kGraceMs = 3000;

// The signal handler's way to the watchdog thread (a handler may only write to a pipe).
int g_signalPipe[2] = {-1, -1};

// Writes a message and ends the process at once, from a thread other than the one stuck.
[[noreturn]] void ExitNow(const char* text, int code) {
    const ssize_t n = ::write(STDERR_FILENO, text, strlen(text));
    (void)n;
    ::_exit(code);
}

void OnInterrupt(int) {
    g_cancel = true;
    const char byte = 1;
    const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    (void)n;
}

// Waits for the first signal, gives the command kGraceMs to end cleanly, and ends the process
// when it has not (a second signal ends it at once).
void SignalWatchdog() {
    char byte;
    while (::read(g_signalPipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
    pollfd p{g_signalPipe[0], POLLIN, 0};
    while (::poll(&p, 1, kGraceMs) < 0 && errno == EINTR) {
    }
    ExitNow("Cancelado.\n", kCancelled);
}

// The --timeout of a command: when it passes, the command is cancelled as by Ctrl-C and ends
// with kFileOrPort; one that does not end within kGraceMs more is ended by the process's exit.
class Deadline {
public:
    explicit Deadline(int seconds) : m_seconds(seconds), m_thread([this] { Watch(); }) {}
    ~Deadline() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_changed.wait_for(lock, std::chrono::seconds(m_seconds), [this] { return m_done; }))
            return;
        g_timedOut = true;
        g_cancel = true;
        if (m_changed.wait_for(lock, std::chrono::milliseconds(kGraceMs),
                               [this] { return m_done; }) ||
            !g_mayExit)
            return;
        ExitNow((TimedOutText(m_seconds) + QLatin1Char('\n')).toUtf8().constData(), kFileOrPort);
    }

    const int m_seconds;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::thread m_thread;
};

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
const CommandLine::Option kTimeout{
    QStringLiteral("timeout"), QStringLiteral("SEGUNDOS"),
    QStringLiteral("termina o comando inteiro depois de SEGUNDOS, com a saída 3 (padrão: sem "
                   "limite)")};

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
    text += QLatin1Char('\n') + CommandLine::OptionTable({kDir, kDebug, kTimeout, kVersion}) +
            QStringLiteral("\n\"vortan-cli COMANDO --help\" mostra as opções de um comando.\n") +
            QString::fromUtf8(kExitCodes);
    return text;
}

QString CommandUsageText(const Command& c) {
    const QString head = QStringLiteral("uso: vortan-cli [--dir DIR] [--debug] ") + c.name;
    return CommandLine::Wrap(head, CommandWords(c), 8) + QStringLiteral("\n\n") + c.summary +
           QStringLiteral("\n\n") +
           CommandLine::OptionTable(c.options + QList{kDir, kDebug, kTimeout}) + QLatin1Char('\n') +
           QString::fromUtf8(kExitCodes);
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

bool TimedOut() {
    return g_timedOut;
}

QString TimedOutText(int seconds) {
    return QString::fromUtf8("A placa não respondeu em %1 s").arg(seconds);
}

void InstallCancelHandler() {
    if (::pipe2(g_signalPipe, O_CLOEXEC) == 0) {
        std::thread(SignalWatchdog).detach();
        g_mayExit = true;
    }
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int Run(const QStringList& args, QTextStream& out, QTextStream& err, const QString& exeDir) {
    CommandLine::Parsed global;
    QString problem;
    if (!CommandLine::Parse(args, {kDir, kDebug, kTimeout, kVersion}, true, &global, &problem))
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
    if (!CommandLine::Parse(rest, c->options + QList{kDir, kDebug, kTimeout}, false, &o,
                            &problem)) {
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
    const QString timeoutText = o.Value(kTimeout.name, global.Value(kTimeout.name));
    int timeout = 0;
    if (!timeoutText.isEmpty()) {
        bool ok = false;
        timeout = timeoutText.toInt(&ok);
        if (!ok || timeout <= 0)
            return Usage(err,
                         QStringLiteral("--timeout espera um número de segundos maior que zero: %1")
                             .arg(timeoutText));
    }
    g_timedOut = false;
    int code = kOk;
    {
        std::optional<Deadline> deadline;
        if (timeout > 0) deadline.emplace(timeout);
        code = c->run(o, out, err);
    }
    if (g_timedOut) {
        g_cancel = false; // the deadline's, not the user's
        out.flush();
        err << TimedOutText(timeout) << Qt::endl;
        return kFileOrPort;
    }
    // Ctrl-C lets the command end its step cleanly (ports closed, files removed) first.
    return CancelRequested() ? int(kCancelled) : code;
}

} // namespace Cli
