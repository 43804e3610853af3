// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/programdir.h"
#include "common/qttranslations.h"
#include "help/ui/frmabout.h"
#include "sim/inprocessboard.h"
#include "workspace/startargs.h"
#include "workspace/ui/mainwindow.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    // Qt reads the locale of the dates and numbers its dialogs show as the application is made.
    PortugueseSystemLocale portuguese;
    QApplication app(argc, argv);
    portuguese.Done();
    QApplication::setApplicationName(QStringLiteral("Compilador Vortan"));
    QApplication::setApplicationVersion(QStringLiteral(VORTAN_VERSION));
    // The desktop finds the launcher and the icon by these names (vortan.desktop).
    QGuiApplication::setDesktopFileName(QStringLiteral("vortan"));
    // The splash takes the built-in icon; the icon theme is looked up (several milliseconds)
    // only once the splash is on screen.
    const QIcon builtInIcon(QStringLiteral(":/icons/vortan.png"));
    QApplication::setWindowIcon(builtInIcon);
    InstallQtTranslations();
    // "vortan [debug] [FILE]": debug keeps the builds' temporary files; FILE is opened at start.
    const StartArgs args = StartArgs::Parse(QApplication::arguments());
    const QString dirPrograma = ProgramDir::ForExecutable(QApplication::applicationDirPath());

    // The About box is the splash: it shows first, before the main window is built (building
    // it is most of the start-up), and stays two seconds before the main window appears.
    frmAbout splash(QApplication::applicationFilePath());
    splash.BeginSplash();
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vortan"), builtInIcon));
    // "Placa simulada" keeps its memories in the program directory, as vortan-cli --port sim.
    InProcessBoardProvider simulator(dirPrograma);
    MainWindow window(dirPrograma, args.DebugMode, nullptr, nullptr, &simulator);
    splash.EndSplash();
    window.show();
    window.StartUp(args.File);
    return QApplication::exec();
}
