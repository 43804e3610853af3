#include "cli/cli.h"

#include <QCoreApplication>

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
    const int code = Cli::Run(args, out, err, QCoreApplication::applicationDirPath());
    out.flush();
    err.flush();
    return code;
}
