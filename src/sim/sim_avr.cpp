#include "sim/sim_avr.h"

#include "image/hexloader.h"
#include "sim/avrboard.h"
#include "sim/ptylink.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char kUsage[] =
    "uso: vortan-board-sim avr [opções]\n"
    "\n"
    "  --flash ARQUIVO       grava a flash recebida em Intel HEX ao fim de cada gravação\n"
    "  --eeprom ARQUIVO      grava a EEPROM recebida em Intel HEX (apagado quando a\n"
    "                        gravação não trouxe EEPROM)\n"
    "  --id TEXTO            identificação do boot loader (padrão \"VT AVR 1.0\")\n"
    "  --bad-id N            responde N pedidos de identificação com outro texto antes\n"
    "  --ack-text TEXTO      envia TEXTO antes de cada confirmação (0x0D)\n"
    "  --ack-text-on HH      ... só antes da confirmação do comando HH (hexadecimal)\n"
    "  --stop-after N        deixa de responder depois da palavra N da flash (de 0)\n"
    "  --uart TEXTO          o programa em execução envia TEXTO pela serial\n"
    "  --uart-interval MS    intervalo entre os envios (padrão 1000)\n"
    "  --uart-values N       o programa envia N linhas numeradas de valores por segundo\n"
    "                        (\"n:1 seno:3.1 serra:0\"), para o gráfico do terminal\n"
    "  --uart-baud BPS       velocidade da serial do programa (padrão 19200); em outra\n"
    "                        velocidade o texto chega embaralhado\n"
    "  --echo                o programa devolve cada byte que recebe\n"
    "  --wire-time           cada byte leva o tempo da linha na velocidade escolhida\n"
    "\n"
    "Nos textos: \\r, \\n, \\t, \\\\ e \\xHH.\n";

int Fail(const QString& problem) {
    QTextStream err(stderr);
    err << "vortan-board-sim: " << problem << "\n\n" << kUsage;
    return 2;
}

// "\r", "\n", "\t", "\\" and "\xHH" in a command-line text; the rest is Latin-1.
QByteArray Unescape(const QString& text, bool* ok) {
    const QByteArray in = text.toLatin1();
    QByteArray out;
    *ok = true;
    for (int i = 0; i < in.size(); ++i) {
        if (in[i] != '\\' || i + 1 >= in.size()) {
            out.append(in[i]);
            continue;
        }
        const char c = in[++i];
        if (c == 'r')
            out.append('\r');
        else if (c == 'n')
            out.append('\n');
        else if (c == 't')
            out.append('\t');
        else if (c == '\\')
            out.append('\\');
        else if (c == 'x' && i + 2 < in.size()) {
            bool hexOk = false;
            out.append(char(in.mid(i + 1, 2).toInt(&hexOk, 16)));
            *ok = *ok && hexOk;
            i += 2;
        } else {
            *ok = false;
        }
    }
    return out;
}

QString Printable(const QByteArray& bytes) {
    QString s;
    for (char c : bytes) {
        const uchar u = uchar(c);
        if (u >= 0x20 && u != 0x7F)
            s.append(QChar(u));
        else
            s.append(QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0')));
    }
    return s;
}

bool Save(const QString& path, const QByteArray& data) {
    if (path.isEmpty()) return true;
    if (data.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
    return HexLoader::WriteIntelHex(path, data);
}

} // namespace

int RunAvrSim(const QStringList& args) {
    AvrBoardOptions o;
    QString flashFile, eepromFile;
    bool wireTime = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        bool ok = true;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            QTextStream(stdout) << kUsage;
            return 0;
        }
        if (a == QLatin1String("--flash"))
            flashFile = value();
        else if (a == QLatin1String("--eeprom"))
            eepromFile = value();
        else if (a == QLatin1String("--id"))
            o.identification = Unescape(value(), &ok);
        else if (a == QLatin1String("--bad-id"))
            o.wrongIds = value().toInt(&ok);
        else if (a == QLatin1String("--ack-text"))
            o.ackText = Unescape(value(), &ok);
        else if (a == QLatin1String("--ack-text-on"))
            o.ackTextOn = value().toInt(&ok, 16);
        else if (a == QLatin1String("--stop-after"))
            o.stopAfterWord = value().toInt(&ok);
        else if (a == QLatin1String("--uart"))
            o.uartText = Unescape(value(), &ok);
        else if (a == QLatin1String("--uart-interval"))
            o.uartIntervalMs = value().toInt(&ok);
        else if (a == QLatin1String("--uart-values")) {
            o.uartValuesPerSecond = value().toInt(&ok);
            ok = ok && o.uartValuesPerSecond > 0;
        } else if (a == QLatin1String("--uart-baud"))
            o.uartBaud = value().toInt(&ok);
        else if (a == QLatin1String("--echo"))
            o.echo = true;
        else if (a == QLatin1String("--wire-time"))
            wireTime = true;
        else
            return Fail(QStringLiteral("opção desconhecida: %1").arg(a));
        if (!ok) return Fail(QStringLiteral("valor inválido para %1").arg(a));
    }

    AvrBoard board(o);
    PtyLink link(&board, wireTime);
    if (!link.Open()) {
        std::fprintf(stderr, "vortan-board-sim: não foi possível abrir um pseudo-terminal: %s\n",
                     std::strerror(errno));
        return 3;
    }
    // The board otherwise learns the host's rate only from the bytes the host sends, and the
    // running program talks before the terminal types anything.
    QTimer rateWatch;
    QObject::connect(&rateWatch, &QTimer::timeout, [&] {
        const int rate = link.HostRate();
        if (rate != 0 && rate != board.Rate()) board.SetRate(rate);
    });
    rateWatch.start(50);
    QObject::connect(&board, &AvrBoard::SessionEnded, [&] {
        const QByteArray flash = board.Flash();
        const QByteArray eeprom = board.Eeprom();
        const bool saved = Save(flashFile, flash) && Save(eepromFile, eeprom);
        std::fprintf(stderr, "gravação recebida: %d palavras de flash, %d bytes de EEPROM%s\n",
                     int(flash.size() / 2), int(eeprom.size()),
                     saved ? "" : " (erro ao gravar os arquivos)");
        for (const QString& p : board.Problems())
            std::fprintf(stderr, "  protocolo: %s\n", qPrintable(p));
    });
    QObject::connect(&board, &AvrBoard::ProgramReceived, [](const QByteArray& bytes) {
        std::fprintf(stderr, "programa recebeu: %s\n", qPrintable(Printable(bytes)));
    });
    std::printf("%s\n", qPrintable(link.DevicePath()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
