// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/commandline.h"

#include <QCommandLineParser>

namespace CommandLine {

namespace {

// One text serves both the parser's -h option and the last row of OptionTable, so the two always
// read the same.
const QString kHelpText = QStringLiteral("mostra este texto");
// This is the column limit Wrap keeps for usage and help lines.
constexpr int kWidth = 79;

// A one-letter name gets a single dash: "h" gives "-h" and "port" gives "--port".
QString Dashed(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// QCommandLineParser names the argument at fault between quotes in its (English) message:
// "Missing value after '--port'." or "Unexpected value after '--word=1'.".
QString ProblemOf(const QCommandLineParser& parser) {
    // An unknown option takes precedence over any other error, and only the first one is named.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) return QStringLiteral("opção desconhecida: %1").arg(Dashed(unknown[0]));
    const QString text = parser.errorText();
    // The text between the first and last quote is taken, so "Unexpected value after '--word=1'."
    // gives "--word=1". Without two quotes the whole text stands as the argument.
    const qsizetype open = text.indexOf(QLatin1Char('\''));
    const qsizetype close = text.lastIndexOf(QLatin1Char('\''));
    const QString argument =
        open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : text;
    const qsizetype eq = argument.indexOf(QLatin1Char('='));
    // An '=' after the first character means a value was attached: "--word=1" gives "--word não
    // leva valor". Anything else is taken as a missing value, for example "falta o valor de
    // --port".
    if (eq > 0) return QStringLiteral("%1 não leva valor").arg(argument.left(eq));
    return QStringLiteral("falta o valor de %1").arg(argument);
}

} // namespace

bool Parse(const QStringList& args, const QList<Option>& options, bool stopAtPositional,
           Parsed* parsed, QString* problem) {
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(
        stopAtPositional ? QCommandLineParser::ParseAsPositionalArguments
                         : QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, kHelpText);
    parser.addOption(help);
    for (const Option& o : options)
        parser.addOption(QCommandLineOption(o.name, o.help, o.value));
    // QCommandLineParser takes the first argument as the program's name.
    if (!parser.parse(QStringList{QString()} + args)) {
        *problem = ProblemOf(parser);
        return false;
    }
    *parsed = Parsed();
    parsed->help = parser.isSet(help);
    for (const Option& o : options) {
        if (!parser.isSet(o.name)) continue;
        // An option with an empty placeholder is a flag: only its name is recorded, and any
        // repeats count once.
        if (o.value.isEmpty()) {
            parsed->flags << o.name;
            continue;
        }
        // "--board M8 --board M16" is a mistake to point out, not a choice of the last one.
        const QStringList given = parser.values(o.name);
        if (given.size() > 1) {
            *problem = QStringLiteral("%1 dada mais de uma vez").arg(Dashed(o.name));
            return false;
        }
        parsed->values.insert(o.name, given.first());
    }
    parsed->positional = parser.positionalArguments();
    return true;
}

QStringList Synopsis(const QList<Option>& options) {
    QStringList words;
    for (const Option& o : options) {
        QString word = QStringLiteral("--") + o.name;
        if (!o.value.isEmpty()) word += QLatin1Char(' ') + o.value;
        words << (o.mandatory ? word : QLatin1Char('[') + word + QLatin1Char(']'));
    }
    return words;
}

// A break happens when the current line, plus a space and the word, would exceed 79 characters and
// the line already holds more than its indent. For example, a 75-character line and a 4-character
// word give 75+1+4=80, so the word starts a new line. The second check lets a word too long for an
// empty indented line overrun instead of breaking again.
QString Wrap(const QString& head, const QStringList& words, int indent) {
    QString text = head;
    qsizetype lineStart = 0;
    for (const QString& w : words) {
        if (text.size() - lineStart + 1 + w.size() > kWidth && text.size() - lineStart > indent) {
            text += QLatin1Char('\n');
            lineStart = text.size();
            text += QString(indent, QLatin1Char(' ')) + w;
        } else {
            // No leading space is added when both head and text are still empty.
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + w;
        }
    }
    return text;
}

QString OptionTable(const QList<Option>& options) {
    QList<QPair<QString, QString>> rows;
    for (const Option& o : options)
        rows.append({QStringLiteral("--") + o.name +
                         (o.value.isEmpty() ? QString() : QLatin1Char(' ') + o.value),
                     o.help});
    rows.append({QStringLiteral("-h, --help"), kHelpText});
    qsizetype column = 0;
    for (const auto& r : rows)
        column = qMax(column, r.first.size());
    // Two leading spaces, the name padded to column+1 and Wrap's joining space put the help at
    // column+4, matching the continuation indent. If "--format text|gcc|json" (22 characters) is
    // the longest name, help starts at column 26.
    const int indent = int(column) + 4;
    QString text;
    for (const auto& r : rows)
        text += Wrap(QStringLiteral("  ") + r.first.leftJustified(column + 1),
                     r.second.split(QLatin1Char(' ')), indent) +
                QLatin1Char('\n');
    return text;
}

} // namespace CommandLine
