// SPDX-License-Identifier: GPL-3.0-or-later
// vortan-board-sim: a simulated board on a pseudo-terminal. The first line of stdout is the
// device path to give the IDE (VT.INI [Portas] COM1=...) or vortan-cli (--port ...).
#include "common/commandline.h"
#include "common/safewrite.h"
#include "sim/ptylink.h"
#include "sim/sim_avr.h"
#include "sim/vt1board.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/prctl.h>

namespace {

using CommandLine::Option;

// Built once as a function-local static, so every caller gets a reference to the same list, and it
// stays valid for the whole run.
const QList<Option>& Vt1Options() {
    static const QList<Option> options{
        {QStringLiteral("version"), QStringLiteral("HH"),
         QStringLiteral("versão do firmware em hexadecimal (padrão 21: versão 2.1)")},
        {QStringLiteral("save"), QStringLiteral("ARQUIVO"),
         QStringLiteral("grava cada imagem recebida (256 bytes, posição 0 primeiro)")},
        {QStringLiteral("debug"), QStringLiteral("V0,...,V13"),
         QStringLiteral("envia pacotes de debug com as variáveis b0..b13 (decimal)")},
        {QStringLiteral("debug-interval"), QStringLiteral("MS"),
         QStringLiteral("intervalo entre pacotes de debug (padrão 500)")},
        {QStringLiteral("debug-step"), QStringLiteral("N"),
         QStringLiteral("depois de cada pacote b0 sobe e b2 desce N")},
        {QStringLiteral("corrupt-echo"), QStringLiteral("N"),
         QStringLiteral("devolve errado o eco da posição N")},
        {QStringLiteral("silent"), QString(), QStringLiteral("não responde nada")},
        {QStringLiteral("wire-time"), QString(),
         QStringLiteral("cada byte leva o tempo da linha na velocidade escolhida (e o atraso do "
                        "simulador sai junto de cada imagem)")},
        {QStringLiteral("announce-ms"), QStringLiteral("MS"),
         QStringLiteral("intervalo do anúncio F0 F0 A6 versão (padrão 250)")},
    };
    return options;
}

// --version before the board is the program's; after "vt1" it is the simulated firmware's.
const Option kProgramVersion{QStringLiteral("version"), QString(),
                             QStringLiteral("mostra a versão do programa")};

QString Vt1Usage() {
    return QStringLiteral("uso: vortan-board-sim vt1 [opções]\n\n") +
           CommandLine::OptionTable(Vt1Options());
}

QString Usage() {
    return QStringLiteral("uso: vortan-board-sim vt1 [opções]    uma placa VT1\n"
                          "     vortan-board-sim avr [opções]    uma placa AVR com o boot loader\n"
                          "\n") +
           CommandLine::OptionTable({kProgramVersion}) +
           QStringLiteral(
               "\n\"vortan-board-sim vt1 --help\" e \"vortan-board-sim avr --help\" mostram as\n"
               "opções de cada placa.\n"
               "A primeira linha da saída é o dispositivo a usar como porta.\n");
}

// Problems with the command line end the program with status 2: the message, then the usage of the
// level that failed, all on stderr.
int Fail(const QString& problem, const QString& usage) {
    QTextStream(stderr) << "vortan-board-sim: " << problem << "\n\n" << usage;
    return 2;
}

int Help(const QString& usage) {
    QTextStream(stdout) << usage;
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Sleeps to a byte's end must not be stretched by the default 50 us timer slack.
    prctl(PR_SET_TIMERSLACK, 1);
    QStringList args = QCoreApplication::arguments();
    // Drops the program's own name, so only the arguments are parsed.
    args.removeFirst();
    CommandLine::Parsed top;
    QString problem;
    // Only --version is known at this level. The board name and everything after it come back in
    // `positional`, and they are parsed again below against that board's own options.
    if (!CommandLine::Parse(args, {kProgramVersion}, true, &top, &problem))
        return Fail(problem, Usage());
    if (top.help) return Help(Usage());
    if (top.Flag(kProgramVersion.name)) {
        QTextStream(stdout) << "vortan-board-sim " << VORTAN_VERSION << '\n';
        return 0;
    }
    QStringList rest = top.positional;
    if (rest.isEmpty()) return Fail(QStringLiteral("indique a placa"), Usage());
    const QString kind = rest.takeFirst();
    if (kind != QLatin1String("vt1") && kind != QLatin1String("avr"))
        return Fail(QStringLiteral("placa desconhecida: %1").arg(kind), Usage());
    const bool avr = kind == QLatin1String("avr");
    // From here on, errors and --help show the chosen board's options, not the top-level usage.
    const QString usage = avr ? AvrSimUsage() : Vt1Usage();
    CommandLine::Parsed p;
    if (!CommandLine::Parse(rest, avr ? AvrSimOptions() : Vt1Options(), false, &p, &problem))
        return Fail(problem, usage);
    if (p.help) return Help(usage);
    // The board takes no positional arguments, so any word left over is an error.
    if (!p.positional.isEmpty())
        return Fail(QStringLiteral("argumento a mais: %1").arg(p.positional.first()), usage);
    // The AVR board is handed over whole; everything below is for the VT1 board only.
    if (avr) return RunAvrSim(p);

    Vt1BoardOptions o;
    // A pty never carries the break condition, so the board announces itself every announce-ms
    // without waiting for a break.
    o.announceWithoutBreak = true;
    o.silent = p.Flag(QStringLiteral("silent"));
    const bool wireTime = p.Flag(QStringLiteral("wire-time"));
    const QString saveTo = p.Value(QStringLiteral("save"));
    CommandLine::ValueReader values(p);
    // The firmware version is read in hexadecimal, so "21" means 0x21, which the usage calls
    // version 2.1. The other numbers are read in decimal.
    values.Number(QStringLiteral("version"), 16, &o.version);
    values.Number(QStringLiteral("debug-interval"), 10, &o.debugIntervalMs);
    values.Number(QStringLiteral("debug-step"), 10, &o.debugStep);
    values.Number(QStringLiteral("corrupt-echo"), 10, &o.corruptEchoAt);
    values.Number(QStringLiteral("announce-ms"), 10, &o.announceMs);
    // Each comma-separated part is read with base 0, so "0x10" is also accepted. Reading stops at
    // the first part that is not a number or is above 255. The list is valid only when exactly 14
    // bytes were collected: "1,300" stops at 300 with one byte and fails, and 15 values also fail.
    values.Read(QStringLiteral("debug"), &o.debugVars, [](const QString& list, bool* ok) {
        QByteArray vars;
        for (const QString& part : list.split(QLatin1Char(','))) {
            const uint v = part.trimmed().toUInt(ok, 0);
            if (!*ok || v > 255) break;
            vars.append(char(v));
        }
        *ok = vars.size() == 14;
        return vars;
    });
    // Bad() is non-empty when a value failed to parse, and it names that option.
    if (!values.Bad().isEmpty())
        return Fail(QStringLiteral("valor inválido para --%1").arg(values.Bad()), usage);

    Vt1Board board(o);
    PtyLink link(&board, wireTime);
    // A failed Open leaves errno set, which is reported here. A pty that cannot be opened gives
    // status 3, apart from the command-line status 2.
    if (!link.Open()) {
        std::fprintf(stderr, "vortan-board-sim: não foi possível abrir um pseudo-terminal: %s\n",
                     std::strerror(errno));
        return 3;
    }
    // Runs once per image the board accepts: the image is optionally saved, then its size and rate
    // are reported. TakeLateness is empty without --wire-time, so the lateness line only appears
    // with wire-time emulation.
    QObject::connect(&board, &Vt1Board::ImageReceived, [&](const QByteArray& image) {
        if (!saveTo.isEmpty()) {
            // Written whole and then renamed, so a reader never sees half an image.
            if (!SafeWrite::Replace(saveTo, image))
                std::fprintf(stderr, "Erro gravando o arquivo %s\n", qPrintable(saveTo));
        }
        std::fprintf(stderr, "imagem recebida (%d bytes) a %d bps\n", int(image.size()),
                     board.TransferRate());
        const QString lateness = link.TakeLateness();
        if (!lateness.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(lateness));
    });
    // The device path must be the first line of stdout. It is flushed at once because stdout may
    // be a pipe to a parent process, and app.exec() never returns to flush it.
    std::printf("%s\n", qPrintable(link.DevicePath()));
    std::fflush(stdout);
    return app.exec();
}
