// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "common/programdir.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Cli::InstallCancelHandler();
    // Every message goes out in UTF-8, the encoding of the terminals, pipes and files it
    // reaches, so "versão" and "§" read the same on a terminal, through grep or in a log.
    // Sources are still read and written byte for byte by the commands themselves.
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // The same program directory as the IDE's; with --dir the user's folder is not created.
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString dir =
        args.contains(QStringLiteral("--dir")) ? exeDir : ProgramDir::ForExecutable(exeDir);
    int code = Cli::Run(args, out, err, dir);
    // Output that never arrived (a full disk, /dev/full) is a failure of its
    // own: a script must not take a build report or a CSV it never got for a success.
    out.flush();
    if (out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // A command that saw it (Cli::CheckOutput) has already said so.
        if (code != Cli::kFileOrPort) err << Cli::OutputErrorText() << Qt::endl;
        code = Cli::kFileOrPort;
    }
    err.flush();
    return code;
}
