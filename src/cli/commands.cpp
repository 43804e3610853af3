// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

namespace Cli {

namespace {

using CommandLine::Option;

// The option is mandatory, and its placeholder lists only the boards the calling command accepts.
// Build offers "LT|1|M8|M16|M32", while program offers "M8|M16|M32", and both share the name and
// help.
Option Board(const QString& names) {
    return {QStringLiteral("board"), names, QStringLiteral("a placa"), true};
}
// Optional, since mandatory stays false, so the synopsis shows it in brackets as "[--lang
// BASIC|C]".
const Option kLang{QStringLiteral("lang"), QStringLiteral("BASIC|C"),
                   QStringLiteral("a linguagem do fonte (padrão: BASIC)")};
// This option is shared by build, download and program, so the three take the same report choices.
const Option kReportFormat{QStringLiteral("format"), QStringLiteral("text|gcc|json"),
                           QStringLiteral("o relatório da compilação: o texto do IDE, "
                                          "ARQUIVO:LINHA:1: erro: ... ou um objeto JSON")};
// Marked mandatory, so the synopsis shows "--port PORTA" without brackets. The check of its value
// is left to the command.
const Option kPort{QStringLiteral("port"), QStringLiteral("PORTA"),
                   QStringLiteral("COM1..COM16 (mapeada pelo VT.INI de --dir), /dev/... ou sim "
                                  "(a placa simulada, com a memória guardada em --dir)"),
                   true};

} // namespace

// The list is built once, on the first call, as a function-local static. Each entry holds a name,
// a placeholder for the positional argument (empty when none is taken), help text with its own
// line breaks, the options and a handler. The name "format" appears three times with different
// values: text|gcc|json, runs|ansi|html and text|json. That works because each command is parsed
// only against its own option list.
const QList<Command>& Commands() {
    static const QList<Command> commands{
        {QStringLiteral("build"),
         QStringLiteral("ARQUIVO"),
         QStringLiteral("compila ARQUIVO como o botão de compilação do IDE; nas placas AVR,\n"
                        "--export grava PASTA/flash.hex (e PASTA/eeprom.hex, quando há dados\n"
                        "de EEPROM) em Intel HEX"),
         {Board(QStringLiteral("LT|1|M8|M16|M32")),
          kLang,
          kReportFormat,
          {QStringLiteral("export"), QStringLiteral("PASTA"),
           QStringLiteral("grava as imagens em Intel HEX (placas AVR)")}},
         Build},
        {QStringLiteral("download"),
         QStringLiteral("ARQUIVO"),
         QStringLiteral("compila ARQUIVO e envia code.obj à placa VT1"),
         {Board(QStringLiteral("LT|1")), kPort, kReportFormat},
         Download},
        {QStringLiteral("debug"),
         QString(),
         QStringLiteral("mostra as variáveis que o programa da placa VT1 envia, pacote por pacote"),
         {kPort,
          {QStringLiteral("word"), QString(), QStringLiteral("mostra as palavras w0..w6")},
          {QStringLiteral("count"), QStringLiteral("N"),
           QStringLiteral("termina depois de N pacotes (padrão: 0, sem fim)")},
          {QStringLiteral("csv"), QString(),
           QStringLiteral("uma linha CSV por pacote (tempo_ms,b0,...,b13 ou w0,...,w6)")}},
         Debug},
        {QStringLiteral("program"),
         QStringLiteral("ARQUIVO"),
         QStringLiteral(
             "compila ARQUIVO e grava a flash (e a EEPROM) na placa AVR pelo boot loader"),
         {Board(QStringLiteral("M8|M16|M32")), kLang, kPort, kReportFormat},
         Program},
        {QStringLiteral("terminal"),
         QString(),
         QStringLiteral(
             "libera o reset da placa AVR, envia o que chega pela entrada padrão e mostra\n"
             "o que a placa envia; no fim da entrada (ou Ctrl-C) mantém a placa em reset"),
         {kPort,
          {QStringLiteral("baud"), QStringLiteral("2400|4800|9600|19200"),
           QStringLiteral("a velocidade (padrão: 19200)")},
          {QStringLiteral("log"), QStringLiteral("ARQUIVO"),
           QStringLiteral("acrescenta o que a placa envia a ARQUIVO")},
          {QStringLiteral("timestamps"), QString(),
           QStringLiteral("no --log, cada linha depois da sua hora")},
          {QStringLiteral("hex"), QString(), QStringLiteral("no --log, linhas hexadecimais")}},
         Terminal},
        {QStringLiteral("highlight"),
         QStringLiteral("ARQUIVO"),
         QStringLiteral(
             "mostra as cores que o editor dá a ARQUIVO (runs: \"INÍCIO FIM $BBGGRR Z\")"),
         {Board(QStringLiteral("LT|1|M8|M16|M32")),
          kLang,
          {QStringLiteral("pane"), QStringLiteral("source|output"),
           QStringLiteral("o painel cujas regras valem (padrão: source)")},
          {QStringLiteral("format"), QStringLiteral("runs|ansi|html"),
           QStringLiteral("a forma da saída (padrão: runs)")}},
         HighlightCommand},
        {QStringLiteral("ports"),
         QString(),
         QStringLiteral("lista as portas seriais: o nome COM (pelo [Portas] do VT.INI de --dir ou\n"
                        "pela ordem automática), o dispositivo e, nos adaptadores USB, os\n"
                        "identificadores, a descrição e o número de série"),
         {{QStringLiteral("format"), QStringLiteral("text|json"),
           QStringLiteral("uma linha por porta ou um vetor JSON (padrão: text)")}},
         Ports},
    };
    // The reference stays valid for the whole run, since it points at the static list.
    return commands;
}

} // namespace Cli
