// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/sim_avr.h"

#include "image/hexloader.h"
#include "sim/avrboard.h"
#include "sim/avrcore.h"
#include "sim/ptylink.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <termios.h>
#include <unistd.h>

namespace {

// Writes the problem, a blank line and the full usage to stderr; 2 is the exit code RunAvrSim
// gives for a value not understood.
int Fail(const QString& problem) {
    QTextStream(stderr) << "vortan-board-sim: " << problem << "\n\n" << AvrSimUsage();
    return 2;
}

// "\r", "\n", "\t", "\\" and "\xHH" in a command-line text; the rest is Latin-1.
QByteArray Unescape(const QString& text, bool* ok) {
    const QByteArray in = text.toLatin1();
    QByteArray out;
    *ok = true;
    for (int i = 0; i < in.size(); ++i) {
        // A backslash that is the last character is copied as it stands, so "ab\" stays "ab\".
        if (in[i] != '\\' || i + 1 >= in.size()) {
            out.append(in[i]);
            continue;
        }
        // The pre-increment consumes the escape letter, so the loop's ++i moves on to the next
        // character.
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
            // A pair that is not hexadecimal, such as "zz", still appends a byte (0) and clears
            // ok.
            out.append(char(in.mid(i + 1, 2).toInt(&hexOk, 16)));
            *ok = *ok && hexOk;
            // Skips the two digits; the loop's ++i then steps past the second one.
            i += 2;
        } else {
            *ok = false;
        }
    }
    // On a bad escape the partly built text is still returned; the caller must check ok.
    return out;
}

// Control bytes below 0x20 and 0x7F become "\xHH" with lowercase digits, so 0x0D shows as "\x0d";
// bytes 0x80 to 0xFF are shown as their Latin-1 characters.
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
    // No file was asked for, so there is nothing to write and the save counts as done.
    if (path.isEmpty()) return true;
    // A session without this memory deletes the previous file, so the file never holds an older
    // session's image.
    if (data.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
    return HexLoader::WriteIntelHex(path, data);
}

} // namespace

const QList<CommandLine::Option>& AvrSimOptions() {
    using O = CommandLine::Option;
    // Built once on the first call and then returned by reference; AvrSimUsage builds its option
    // table from it.
    static const QList<O> options{
        O{QStringLiteral("flash"), QStringLiteral("ARQUIVO"),
          QStringLiteral("grava a flash recebida em Intel HEX ao fim de cada gravação")},
        O{QStringLiteral("eeprom"), QStringLiteral("ARQUIVO"),
          QStringLiteral("grava a EEPROM recebida em Intel HEX (apagado quando a gravação não "
                         "trouxe EEPROM)")},
        O{QStringLiteral("id"), QStringLiteral("TEXTO"),
          QStringLiteral("identificação do boot loader (padrão \"VT AVR 1.0\")")},
        O{QStringLiteral("bad-id"), QStringLiteral("N"),
          QStringLiteral("responde N pedidos de identificação com outro texto antes")},
        O{QStringLiteral("ack-text"), QStringLiteral("TEXTO"),
          QStringLiteral("envia TEXTO antes de cada confirmação (0x0D)")},
        O{QStringLiteral("ack-text-on"), QStringLiteral("HH"),
          QStringLiteral("... só antes da confirmação do comando HH (hexadecimal)")},
        O{QStringLiteral("stop-after"), QStringLiteral("N"),
          QStringLiteral("deixa de responder depois da palavra N da flash (de 0)")},
        O{QStringLiteral("uart"), QStringLiteral("TEXTO"),
          QStringLiteral("o programa em execução envia TEXTO pela serial")},
        O{QStringLiteral("uart-interval"), QStringLiteral("MS"),
          QStringLiteral("intervalo entre os envios (padrão 1000)")},
        O{QStringLiteral("uart-values"), QStringLiteral("N"),
          QStringLiteral("o programa envia N linhas numeradas de valores por segundo "
                         "(\"n:1 seno:3.1 serra:0\"), para o gráfico do terminal")},
        O{QStringLiteral("uart-baud"), QStringLiteral("BPS"),
          QStringLiteral("velocidade da serial do programa (padrão 19200); em outra velocidade o "
                         "texto chega embaralhado")},
        O{QStringLiteral("echo"), QString(),
          QStringLiteral("o programa devolve cada byte que recebe")},
        O{QStringLiteral("wire-time"), QString(),
          QStringLiteral("cada byte leva o tempo da linha na velocidade escolhida (e o atraso do "
                         "simulador sai junto de cada gravação)")},
        O{QStringLiteral("run"), QString(),
          QStringLiteral("executa o programa gravado num ATmega simulado (a serial do programa é "
                         "o pseudo-terminal; --uart e --echo não valem)")},
        O{QStringLiteral("board"), QStringLiteral("M8|M16|M32"),
          QStringLiteral("o chip da placa com --run (padrão M8)")},
        O{QStringLiteral("clock"), QStringLiteral("HZ"),
          QStringLiteral("o relógio do chip com --run (padrão 8000000)")},
    };
    return options;
}

QString AvrSimUsage() {
    return QStringLiteral("uso: vortan-board-sim avr [opções]\n\n") +
           CommandLine::OptionTable(AvrSimOptions()) +
           QStringLiteral("\nNos textos: \\r, \\n, \\t, \\\\ e \\xHH.\n");
}

// Reads the options into the board settings, builds the board and, with --run, a chip behind it.
// It then opens the pseudo-terminal, prints its device path on stdout and stays in the event loop
// until the process is ended.
int RunAvrSim(const CommandLine::Parsed& p) {
    AvrBoardOptions o;
    const QString flashFile = p.Value(QStringLiteral("flash"));
    const QString eepromFile = p.Value(QStringLiteral("eeprom"));
    const bool wireTime = p.Flag(QStringLiteral("wire-time"));
    o.echo = p.Flag(QStringLiteral("echo"));
    // Every read is done first; Bad() then names an option whose text was not understood, and that
    // ends the run with exit code 2.
    CommandLine::ValueReader values(p);
    values.Read(QStringLiteral("id"), &o.identification, Unescape);
    values.Number(QStringLiteral("bad-id"), 10, &o.wrongIds);
    values.Read(QStringLiteral("ack-text"), &o.ackText, Unescape);
    // Unlike the other numbers, the command byte is read in base 16.
    values.Number(QStringLiteral("ack-text-on"), 16, &o.ackTextOn);
    values.Number(QStringLiteral("stop-after"), 10, &o.stopAfterWord);
    values.Read(QStringLiteral("uart"), &o.uartText, Unescape);
    values.Number(QStringLiteral("uart-interval"), 10, &o.uartIntervalMs);
    values.Number(QStringLiteral("uart-baud"), 10, &o.uartBaud);
    values.Number(QStringLiteral("uart-values"), 10, &o.uartValuesPerSecond);
    // A negative count is refused here in addition to the reader's own check.
    if (o.uartValuesPerSecond < 0) return Fail(QStringLiteral("valor inválido para --uart-values"));
    if (!values.Bad().isEmpty())
        return Fail(QStringLiteral("valor inválido para --%1").arg(values.Bad()));
    const bool run = p.Flag(QStringLiteral("run"));
    AvrCore::Chip chip = AvrCore::Chip::M8;
    // Only a --board that was given is checked; without it the chip stays M8.
    if (p.values.contains(QStringLiteral("board")) &&
        !AvrCore::ChipFor(p.Value(QStringLiteral("board")), &chip))
        return Fail(QStringLiteral("valor inválido para --board"));
    quint32 clockHz = AvrCore::kDefaultClockHz;
    if (p.values.contains(QStringLiteral("clock"))) {
        bool ok = false;
        clockHz = p.Value(QStringLiteral("clock")).toUInt(&ok);
        // The range is inclusive: 1000 and 32000000 pass, while 500 or a text with letters ends
        // with exit code 2.
        if (!ok || clockHz < 1000 || clockHz > 32000000)
            return Fail(QStringLiteral("valor inválido para --clock"));
    }

    AvrBoard board(o);
    // Declared after the board, so it is destroyed first and the chip stops before the board it
    // feeds goes away.
    std::unique_ptr<AvrCore> core;
    if (run) {
        core = std::make_unique<AvrCore>(chip, clockHz);
        board.SetCore(core.get());
        // A crash is only reported on stderr; the board and the pseudo-terminal stay up.
        QObject::connect(core.get(), &AvrCore::Crashed, [](const QString& reason) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
        });
    }
    PtyLink link(&board, wireTime);
    if (!link.Open()) {
        std::fprintf(stderr, "vortan-board-sim: não foi possível abrir um pseudo-terminal: %s\n",
                     std::strerror(errno));
        // errno still holds the cause of the failed open when it is printed.
        return 3;
    }
    // The board otherwise learns the host's rate only from the bytes the host sends and from
    // its flushes, and the running program talks before the terminal types anything.
    QTimer rateWatch;
    // Capturing by reference holds because the lambda only runs inside exec() below, while these
    // locals are alive.
    QObject::connect(&rateWatch, &QTimer::timeout, [&] {
        const int rate = link.HostRate();
        // A reported rate of 0 or an unchanged rate leaves the board alone.
        if (rate != 0 && rate != board.Rate()) board.SetRate(rate);
    });
    rateWatch.start(50);
    QObject::connect(&board, &AvrBoard::SessionEnded, [&] {
        const QByteArray flash = board.Flash();
        const QByteArray eeprom = board.Eeprom();
        // Because of the short-circuit, the EEPROM file is not written when writing the flash file
        // fails.
        const bool saved = Save(flashFile, flash) && Save(eepromFile, eeprom);
        // Flash words are two bytes each, so 256 bytes are reported as 128 words.
        std::fprintf(stderr, "gravação recebida: %d palavras de flash, %d bytes de EEPROM%s\n",
                     int(flash.size() / 2), int(eeprom.size()),
                     saved ? "" : " (erro ao gravar os arquivos)");
        for (const QString& p : board.Problems())
            std::fprintf(stderr, "  protocolo: %s\n", qPrintable(p));
        const QString lateness = link.TakeLateness();
        if (!lateness.isEmpty()) std::fprintf(stderr, "  %s\n", qPrintable(lateness));
    });
    QObject::connect(&board, &AvrBoard::ProgramReceived, [](const QByteArray& bytes) {
        std::fprintf(stderr, "programa recebeu: %s\n", qPrintable(Printable(bytes)));
    });
    // Flushed at once so that a process reading stdout through a pipe gets the path before the
    // event loop blocks.
    std::printf("%s\n", qPrintable(link.DevicePath()));
    std::fflush(stdout);
    // The loop's return value becomes the process's exit code.
    return QCoreApplication::exec();
}
