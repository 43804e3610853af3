#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

// The command-line front end: the IDE's build pipelines and board protocols without windows.
namespace Cli {

enum Exit { kOk = 0, kBuildFailed = 1, kUsage = 2, kFileOrPort = 3, kCancelled = 4 };

// The parsed command line: `vortan-cli [--dir DIR] [--debug] COMMAND [--name value]... ARGS`.
struct Options {
    QString dir; // the program directory: tools, settings and temporary files
    bool debug = false;
    QString command;
    QMap<QString, QString> values; // "--board M8" gives values["board"] = "M8"
    QStringList flags;             // options without a value ("--word")
    QStringList positional;

    QString Value(const QString& name, const QString& fallback = QString()) const {
        return values.value(name, fallback);
    }
    bool Flag(const QString& name) const { return flags.contains(name); }
};

// args excludes the program name; exeDir is the default program directory.
int Run(const QStringList& args, QTextStream& out, QTextStream& err, const QString& exeDir);

// Prints the usage text (after a problem, when there is one) and gives kUsage.
int Usage(QTextStream& err, const QString& problem);

// Set from the Ctrl-C handler; the protocol loops poll it as the IDE's loops poll Escape.
bool CancelRequested();
void InstallCancelHandler();

// The commands, one file each.
int Build(const Options& o, QTextStream& out, QTextStream& err);
int Download(const Options& o, QTextStream& out, QTextStream& err);
int Debug(const Options& o, QTextStream& out, QTextStream& err);
int Program(const Options& o, QTextStream& out, QTextStream& err);
int Terminal(const Options& o, QTextStream& out, QTextStream& err);
int HighlightCommand(const Options& o, QTextStream& out, QTextStream& err);

} // namespace Cli
