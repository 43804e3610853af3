#include "help/ui/frmabout.h"
#include "sim/simulatedboard.h"
#include "workspace/ui/mainwindow.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Compilador Vortan"));
    QApplication::setApplicationVersion(QStringLiteral(VORTAN_VERSION));
    const QStringList args = QApplication::arguments();
    // First argument "debug" (any case): the builds keep their temporary files.
    const bool debugMode =
        args.size() > 1 && args[1].compare(QLatin1String("debug"), Qt::CaseInsensitive) == 0;
    const QString dirPrograma =
        QDir(QApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');

    // "Placa simulada" keeps its memories in the program directory, as vortan-cli --port sim.
    InProcessSimulator simulator(dirPrograma);
    MainWindow window(dirPrograma, debugMode, nullptr, nullptr, &simulator);
    // The About box is the splash: two seconds on screen before the main window appears.
    window.AboutBox()->ShowSplash();
    window.show();
    return QApplication::exec();
}
