// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Command-line parsing for vortan-cli and vortan-board-sim: QCommandLineParser underneath
// (long options as "--name value" or "--name=value", "--" ends the options), messages in
// Portuguese, and usage texts made from the same option tables that drive the parsing, so an
// option is declared once and appears in its command's help.
namespace CommandLine {

struct Option {
    QString name;           // without the dashes: "board" for --board
    QString value;          // placeholder of its value ("PORTA", "runs|ansi|html"); empty: a flag
    QString help;           // one line, Portuguese
    bool mandatory = false; // shown without brackets in the synopsis; the command checks it
};

struct Parsed {
    QMap<QString, QString> values; // an option with a value is given at most once
    QStringList flags;
    QStringList positional;
    bool help = false; // -h or --help

    QString Value(const QString& name, const QString& fallback = QString()) const {
        return values.value(name, fallback);
    }
    bool Flag(const QString& name) const { return flags.contains(name); }
};

// Converts the values of the options given, remembering the first one whose value was not
// understood (for "valor inválido para --x").
class ValueReader {
public:
    explicit ValueReader(const Parsed& parsed) : m_parsed(parsed) {}

    // When the option was given: *target = convert(value, &ok).
    template <class T, class Convert> void Read(const QString& name, T* target, Convert convert) {
        if (!m_parsed.values.contains(name)) return;
        bool ok = true;
        *target = T(convert(m_parsed.Value(name), &ok));
        if (!ok && m_bad.isEmpty()) m_bad = name;
    }
    template <class T> void Number(const QString& name, int base, T* target) {
        Read(name, target, [base](const QString& v, bool* ok) { return v.toInt(ok, base); });
    }
    // The first option whose value was not understood; empty when all were.
    const QString& Bad() const { return m_bad; }

private:
    const Parsed& m_parsed;
    QString m_bad;
};

// Parses args (without the program's name) against the options; -h and --help are known
// everywhere. With `stopAtPositional` the first positional argument and everything after it
// are left unparsed in `positional` (a command name followed by the command's own options).
// False on misuse, with the problem in `problem` ("opção desconhecida: --x").
bool Parse(const QStringList& args, const QList<Option>& options, bool stopAtPositional,
           Parsed* parsed, QString* problem);

// The options as they stand in a synopsis: "--board LT|1", "[--lang BASIC|C]", "[--word]".
QStringList Synopsis(const QList<Option>& options);

// `head` followed by the words, broken before a word that would pass column 79; the
// continuation lines are indented by `indent` spaces.
QString Wrap(const QString& head, const QStringList& words, int indent);

// The options one per line, "  --name VALUE", with the help texts lined up in one column;
// -h, --help last.
QString OptionTable(const QList<Option>& options);

} // namespace CommandLine
