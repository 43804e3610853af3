#include "common/programdir.h"
#include "common/qttranslations.h"
#include "help/ui/frmabout.h"
#include "sim/simulatedboard.h"
#include "workspace/ui/mainwindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Compilador Vortan"));
    QApplication::setApplicationVersion(QStringLiteral(VORTAN_VERSION));
    // The desktop finds the launcher and the icon by these names (vortan.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("vortan"));
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("vortan"), QIcon(QStringLiteral(":/icons/vortan.png"))));
    InstallQtTranslations();
    const QStringList args = QApplication::arguments();
    // First argument "debug" (any case): the builds keep their temporary files.
    const bool debugMode =
        args.size() > 1 && args[1].compare(QLatin1String("debug"), Qt::CaseInsensitive) == 0;
    const QString dirPrograma = ProgramDir::ForExecutable(QApplication::applicationDirPath());

    // "Placa simulada" keeps its memories in the program directory, as vortan-cli --port sim.
    InProcessSimulator simulator(dirPrograma);
    MainWindow window(dirPrograma, debugMode, nullptr, nullptr, &simulator);
    // The About box is the splash: two seconds on screen before the main window appears.
    window.AboutBox()->ShowSplash();
    window.show();
    // A source named on the command line (the desktop's "open with") is opened as Abrir
    // opens it.
    const int fileArg = debugMode ? 2 : 1;
    if (args.size() > fileArg) window.Work().OpenNamed(args[fileArg]);
    return QApplication::exec();
}
