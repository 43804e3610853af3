#include "help/ui/frmabout.h"
#include "workspace/startargs.h"
#include "workspace/ui/mainwindow.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Compilador Vortan"));
    QApplication::setApplicationVersion(QStringLiteral(VORTAN_VERSION));
    // "vortan [debug] [FILE]": debug keeps the builds' temporary files; FILE is opened at start.
    const StartArgs args = StartArgs::Parse(QApplication::arguments());
    const QString dirPrograma =
        QDir(QApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');

    MainWindow window(dirPrograma, args.DebugMode);
    // The About box is the splash: two seconds on screen before the main window appears.
    window.AboutBox()->ShowSplash();
    window.show();
    window.StartUp(args.File);
    return QApplication::exec();
}
