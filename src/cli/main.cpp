#include "cli/cli.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Cli::InstallCancelHandler();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Text is single-byte: every byte a tool or a board sends comes out unchanged.
    out.setEncoding(QStringConverter::Latin1);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const int code = Cli::Run(args, out, err, QCoreApplication::applicationDirPath());
    out.flush();
    err.flush();
    return code;
}
