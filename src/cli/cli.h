// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/commandline.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

// The command-line front end: the IDE's build pipelines and board protocols without windows.
namespace Cli {

enum Exit { kOk = 0, kBuildFailed = 1, kUsage = 2, kFileOrPort = 3, kCancelled = 4 };

// The parsed command line: `vortan-cli [--dir DIR] [--debug] COMMAND [--name value]... ARGS`;
// o.Value("board") and o.Flag("word") read the command's options.
struct Options : CommandLine::Parsed {
    QString dir; // the program directory: tools, settings and temporary files
    bool debug = false;
    QString command;
};

// A command: its name, what it does, its options and the function that runs it. The table
// of commands (commands.cpp) drives both the parsing and the help texts, so a new option is
// one line there plus the code in the command that reads it.
struct Command {
    QString name;
    QString arguments; // what follows the options in the synopsis ("ARQUIVO"), if anything
    QString summary;   // what the command does, lines of Portuguese
    QList<CommandLine::Option> options;
    int (*run)(const Options& o, QTextStream& out, QTextStream& err) = nullptr;
};

// The commands, in the order the usage lists them.
const QList<Command>& Commands();

// args excludes the program name; exeDir is the default program directory.
int Run(const QStringList& args, QTextStream& out, QTextStream& err, const QString& exeDir);

// Prints the problem and the usage text on err and gives kUsage.
int Usage(QTextStream& err, const QString& problem);

// The help texts: the whole program's, and one command's.
QString UsageText();
QString CommandUsageText(const Command& c);

// "Erro gravando a saída padrão": stdout could not take what a command wrote.
QString OutputErrorText();
// Throws that text as a VortanError when out has failed to write, so a command that streams
// (debug, terminal) stops at once instead of producing output no one gets.
void CheckOutput(const QTextStream& out);

// Set from the Ctrl-C handler; the protocol loops poll it as the IDE's loops poll Escape.
bool CancelRequested();
// Ctrl-C and TERM set the flag; a command that has not ended a few seconds later (stuck where
// no loop looks at it) is ended by the process's exit, as a second signal ends it at once.
void InstallCancelHandler();
// The command's --timeout passed: it was cancelled and ends with kFileOrPort.
bool TimedOut();
QString TimedOutText(int seconds);

// The commands, one file each.
int Build(const Options& o, QTextStream& out, QTextStream& err);
int Download(const Options& o, QTextStream& out, QTextStream& err);
int Debug(const Options& o, QTextStream& out, QTextStream& err);
int Program(const Options& o, QTextStream& out, QTextStream& err);
int Terminal(const Options& o, QTextStream& out, QTextStream& err);
int HighlightCommand(const Options& o, QTextStream& out, QTextStream& err);
int Ports(const Options& o, QTextStream& out, QTextStream& err);

} // namespace Cli
