// The layers of src/ depend one way only, and only windows use widgets:
//
//   common <- image <- {toolchain, board, editor, help, upgrade} <- workspace <- ui <- app, cli
//
// with sim (the simulated boards) beside workspace. A file in <layer>/ui/ belongs to the ui
// tier; every other file belongs to its folder's layer. A file may include its own layer and
// any lower tier, never a peer of its own tier or anything above it; a core file never includes
// its own layer's windows, and the command line never includes a window. Widget headers (QtWidgets,
// QtPrintSupport) are for ui/ and the IDE's main() only. This test reads every quoted and angled
// #include under src/.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kUiTier = 4;

// The tier of a layer folder; -1 for a folder that is no layer.
int TierOf(const QString& layer) {
    static const QHash<QString, int> tiers = {
        {QStringLiteral("common"), 0},    {QStringLiteral("image"), 1},
        {QStringLiteral("toolchain"), 2}, {QStringLiteral("board"), 2},
        {QStringLiteral("editor"), 2},    {QStringLiteral("help"), 2},
        {QStringLiteral("upgrade"), 2},   {QStringLiteral("workspace"), 3},
        {QStringLiteral("sim"), 3},       {QStringLiteral("app"), 5},
        {QStringLiteral("cli"), 5},
    };
    return tiers.value(layer, -1);
}

struct Place {
    QString layer;
    bool ui = false;
    int Tier() const { return ui ? kUiTier : TierOf(layer); }
};

// "board/ui/frmdebug.h" -> {board, ui}; an include outside the layers gives an empty layer.
Place PlaceOf(const QString& relativePath) {
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    if (parts.size() < 2 || TierOf(parts[0]) < 0) return {};
    return {parts[0], parts.size() > 2 && parts[1] == QLatin1String("ui")};
}

bool Allowed(const Place& from, const Place& to) {
    // The command line is windowless: only the IDE's main() stands above the windows.
    if (to.ui) return from.ui || from.layer == QLatin1String("app");
    if (from.layer == to.layer) return true;
    return to.Tier() < from.Tier();
}

// The header names a widget module installs, read from its include folders.
QSet<QString> WidgetHeaders() {
    QSet<QString> names;
    for (const QString& dir : QString::fromUtf8(VORTAN_WIDGET_INCLUDES).split(QLatin1Char('|'))) {
        if (!dir.endsWith(QLatin1String("QtWidgets")) &&
            !dir.endsWith(QLatin1String("QtPrintSupport")) &&
            !dir.endsWith(QLatin1String("QtCharts")))
            continue;
        const QString module = QFileInfo(dir).fileName();
        const QStringList entries = QDir(dir).entryList(QDir::Files);
        for (const QString& e : entries) {
            names.insert(e);
            names.insert(module + QLatin1Char('/') + e);
        }
    }
    return names;
}

// Every include that breaks a rule, as "file: include".
QStringList Violations(const QString& srcRoot, const QSet<QString>& widgetHeaders) {
    static const QRegularExpression include(
        QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QStringList found;
    const QDir root(srcRoot);
    QDirIterator it(srcRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        const Place from = PlaceOf(rel);
        if (from.layer.isEmpty()) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            found << rel + QStringLiteral(": unreadable");
            continue;
        }
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const QRegularExpressionMatch m = include.match(line);
            if (!m.hasMatch()) continue;
            const QString target = m.captured(2);
            if (m.captured(1) == QLatin1String("<")) {
                const bool widgetAllowed = from.ui || from.layer == QLatin1String("app");
                if (!widgetAllowed && widgetHeaders.contains(target))
                    found << rel + QStringLiteral(": <") + target + QLatin1Char('>');
                continue;
            }
            const Place to = PlaceOf(target);
            if (!to.layer.isEmpty() && !Allowed(from, to))
                found << rel + QStringLiteral(": \"") + target + QLatin1Char('"');
        }
    }
    found.sort();
    return found;
}

void WriteFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class TestLayers : public QObject {
    Q_OBJECT
private slots:
    void sourceTreeFollowsTheRules() {
        const QSet<QString> widgets = WidgetHeaders();
        QVERIFY2(widgets.contains(QStringLiteral("QWidget")),
                 "the QtWidgets include folder was not found");
        const QStringList broken = Violations(QStringLiteral(VORTAN_SOURCE_DIR "/src"), widgets);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }

    void rules_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("include");
        QTest::addColumn<bool>("allowed");
        auto row = [](const char* file, const char* include, bool allowed) {
            QTest::addRow("%s -> %s", file, include)
                << QString::fromLatin1(file) << QString::fromLatin1(include) << allowed;
        };
        row("image/hexloader.cpp", "\"common/toolfiles.h\"", true);
        row("common/inifile.cpp", "\"image/memoryimages.h\"", false);
        row("toolchain/cbuild.cpp", "\"image/hexloader.h\"", true);
        row("toolchain/cbuild.cpp", "\"board/serialport.h\"", false); // peers
        row("board/avrprogram.cpp", "\"toolchain/cbuild.h\"", false);
        row("board/serialport.cpp", "\"workspace/workspace.h\"", false);
        row("board/serialport.cpp", "\"board/ui/frmdebug.h\"", false); // core to its own window
        row("board/serialport.cpp", "\"sim/vt1board.h\"", false);
        row("workspace/workspace.cpp", "\"board/serialport.h\"", true);
        row("workspace/workspace.cpp", "\"sim/simbackend.h\"", false);
        row("sim/vt1board.cpp", "\"board/vt1download.h\"", true);
        row("board/ui/frmdebug.cpp", "\"editor/ui/colormemo.h\"", true);
        row("board/ui/frmdebug.cpp", "\"workspace/workspace.h\"", true);
        row("board/ui/frmdebug.cpp", "\"cli/cli.h\"", false);
        row("cli/cmd_build.cpp", "\"workspace/workspace.h\"", true);
        row("cli/cmd_build.cpp", "\"workspace/ui/mainwindow.h\"", false);
        row("app/main.cpp", "\"workspace/ui/mainwindow.h\"", true);
        row("board/serialport.cpp", "<QtWidgets/QWidget>", false);
        row("editor/colorpass.cpp", "<QWidget>", false);
        row("editor/ui/colormemo.cpp", "<QPlainTextEdit>", true);
        row("app/main.cpp", "<QApplication>", true);
        row("board/serialport.cpp", "<QSerialPort>", true);
    }

    // A deliberate include in a small tree is reported exactly when it goes the wrong way.
    void rules() {
        QFETCH(QString, file);
        QFETCH(QString, include);
        QFETCH(bool, allowed);
        QTemporaryDir dir;
        WriteFile(dir.filePath(file), "#include " + include.toUtf8() + "\n");
        const QStringList broken = Violations(dir.path(), WidgetHeaders());
        const QStringList expected =
            allowed ? QStringList() : QStringList{file + QStringLiteral(": ") + include};
        QCOMPARE(broken, expected);
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
