// vortan-board-sim: a simulated board on a pseudo-terminal. The first line of stdout is the
// device path to give the IDE (VT.INI [Portas] COM1=...) or vortan-cli (--port ...).
#include "sim/ptylink.h"
#include "sim/sim_avr.h"
#include "sim/vt1board.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/prctl.h>

namespace {

const char kUsage[] =
    "uso: vortan-board-sim vt1 [opções]\n"
    "     vortan-board-sim avr [opções]   (vortan-board-sim avr --help)\n"
    "\n"
    "  --version HH          versão do firmware em hexadecimal (padrão 21: versão 2.1)\n"
    "  --save ARQUIVO        grava cada imagem recebida (256 bytes, posição 0 primeiro)\n"
    "  --debug V0,...,V13    envia pacotes de debug com as variáveis b0..b13 (decimal)\n"
    "  --debug-interval MS   intervalo entre pacotes de debug (padrão 500)\n"
    "  --debug-step N        depois de cada pacote b0 sobe e b2 desce N\n"
    "  --corrupt-echo N      devolve errado o eco da posição N\n"
    "  --silent              não responde nada\n"
    "  --wire-time           cada byte leva o tempo da linha na velocidade escolhida\n"
    "  --announce-ms MS      intervalo do anúncio F0 F0 A6 versão (padrão 250)\n";

int Fail(const QString& problem) {
    QTextStream err(stderr);
    err << "vortan-board-sim: " << problem << "\n\n" << kUsage;
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Sleeps to a byte's end must not be stretched by the default 50 us timer slack.
    prctl(PR_SET_TIMERSLACK, 1);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h"))
        return Fail(QStringLiteral("indique a placa"));
    const QString kind = args.takeFirst();
    if (kind == QLatin1String("avr")) return RunAvrSim(args);
    if (kind != QLatin1String("vt1"))
        return Fail(QStringLiteral("placa desconhecida: %1").arg(kind));

    Vt1BoardOptions o;
    o.announceWithoutBreak = true;
    bool wireTime = false;
    QString saveTo;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        bool ok = true;
        if (a == QLatin1String("--version"))
            o.version = quint8(value().toUInt(&ok, 16));
        else if (a == QLatin1String("--save"))
            saveTo = value();
        else if (a == QLatin1String("--debug")) {
            const QStringList parts = value().split(QLatin1Char(','));
            o.debugVars.clear();
            for (const QString& p : parts) {
                const uint v = p.trimmed().toUInt(&ok, 0);
                if (!ok || v > 255) break;
                o.debugVars.append(char(v));
            }
            ok = ok && o.debugVars.size() == 14;
        } else if (a == QLatin1String("--debug-interval"))
            o.debugIntervalMs = value().toInt(&ok);
        else if (a == QLatin1String("--debug-step"))
            o.debugStep = value().toInt(&ok);
        else if (a == QLatin1String("--corrupt-echo"))
            o.corruptEchoAt = value().toInt(&ok);
        else if (a == QLatin1String("--announce-ms"))
            o.announceMs = value().toInt(&ok);
        else if (a == QLatin1String("--silent"))
            o.silent = true;
        else if (a == QLatin1String("--wire-time"))
            wireTime = true;
        else
            return Fail(QStringLiteral("opção desconhecida: %1").arg(a));
        if (!ok) return Fail(QStringLiteral("valor inválido para %1").arg(a));
    }

    Vt1Board board(o);
    PtyLink link(&board, wireTime);
    if (!link.Open()) {
        std::fprintf(stderr, "vortan-board-sim: não foi possível abrir um pseudo-terminal: %s\n",
                     std::strerror(errno));
        return 3;
    }
    QObject::connect(&board, &Vt1Board::ImageReceived, [&](const QByteArray& image) {
        if (!saveTo.isEmpty()) {
            // Written whole and then renamed, so a reader never sees half an image.
            QSaveFile f(saveTo);
            if (f.open(QIODevice::WriteOnly)) {
                f.write(image);
                f.commit();
            }
        }
        std::fprintf(stderr, "imagem recebida (%d bytes) a %d bps\n", int(image.size()),
                     board.TransferRate());
    });
    std::printf("%s\n", qPrintable(link.DevicePath()));
    std::fflush(stdout);
    return app.exec();
}
