#include "cli/cli.h"
#include "common/programdir.h"

#include <QCoreApplication>

#include <langinfo.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Cli::InstallCancelHandler();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Text is single-byte: into a pipe or a file every byte a tool or a board sent comes out
    // unchanged (Latin-1). A person reading a UTF-8 terminal gets the same characters in
    // UTF-8, so "versão" and "§" read right there.
    const bool utf8Terminal =
        ::isatty(STDOUT_FILENO) && qstrcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    out.setEncoding(utf8Terminal ? QStringConverter::Utf8 : QStringConverter::Latin1);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // The same program directory as the IDE's; with --dir the user's folder is not created.
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString dir =
        args.contains(QStringLiteral("--dir")) ? exeDir : ProgramDir::ForExecutable(exeDir);
    const int code = Cli::Run(args, out, err, dir);
    out.flush();
    err.flush();
    return code;
}
