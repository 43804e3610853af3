#include "cli/cli.h"
#include "cli/codepageoutput.h"

#include <QCoreApplication>

#include <langinfo.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Cli::InstallCancelHandler();
    CodePageOutput bytes(STDOUT_FILENO); // outlives the stream that writes to it
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Text is single-byte: into a pipe or a file every byte a tool or a board sent comes out
    // unchanged (the Windows code page). A person reading a UTF-8 terminal gets the same
    // characters in UTF-8, so "versão", "§" and "€" read right there.
    const bool utf8Terminal =
        ::isatty(STDOUT_FILENO) && qstrcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    out.setEncoding(QStringConverter::Utf8);
    if (!utf8Terminal) out.setDevice(&bytes);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const int code = Cli::Run(args, out, err, QCoreApplication::applicationDirPath());
    out.flush();
    err.flush();
    return code;
}
