#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// The command-line front end: the IDE's build pipelines and board protocols without windows.
namespace Cli {

enum Exit { kOk = 0, kBuildFailed = 1, kUsage = 2, kFileOrPort = 3, kCancelled = 4 };

// args excludes the program name; exeDir is the default program directory.
int Run(const QStringList& args, QTextStream& out, QTextStream& err, const QString& exeDir);

// Set from the Ctrl-C handler; the protocol loops poll it as the IDE's loops poll Escape.
bool CancelRequested();
void InstallCancelHandler();

} // namespace Cli
