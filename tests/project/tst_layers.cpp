// SPDX-License-Identifier: GPL-3.0-or-later
// The layers of src/ depend one way only, and only windows use widgets:
//
//   common <- image <- {toolchain, board, editor, help, upgrade} <- workspace <- ui <- app, cli
//
// with sim (the simulated boards) beside workspace. Every folder under src/, at any depth, is
// in the table below: a layer's own folder, its ui/ folder (the windows), or a folder that
// belongs to a layer (help/reader, the help file reader's process). A folder missing from the
// table fails the test, so a new folder gets its place in the order when it is made.
// A file may include its own layer and any lower tier, never a peer of its own tier or anything
// above it; a core file never includes a window, and the command line never includes one
// either. The ui/ folders are ordered among themselves as the layers are: a window includes the
// windows of its own layer and of lower ones (workspace/ui those of board/ui, editor/ui...),
// never a peer's or a higher layer's. The colouring editor's widget is the one step below the
// other layers' windows, which show text in it. Widget headers (QtWidgets, QtPrintSupport,
// QtCharts) are for ui/ and the IDE's main() only. This test reads every quoted and angled
// #include under src/.
//
// It also checks that every source file of the project starts with its licence line
// (scripts/spdx writes them).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kUiTier = 4;

// A folder of src/: the layer it belongs to, whether it holds windows, and its rank (the tier
// of a layer's own files; the order of a ui/ folder among the ui/ folders).
struct Place {
    QString layer;
    bool ui = false;
    int rank = -1;
    int Tier() const { return ui ? kUiTier : rank; }
};

const QHash<QString, Place>& Folders() {
    static const QHash<QString, Place> folders = {
        {QStringLiteral("common"), {QStringLiteral("common"), false, 0}},
        {QStringLiteral("image"), {QStringLiteral("image"), false, 1}},
        {QStringLiteral("toolchain"), {QStringLiteral("toolchain"), false, 2}},
        {QStringLiteral("board"), {QStringLiteral("board"), false, 2}},
        {QStringLiteral("editor"), {QStringLiteral("editor"), false, 2}},
        {QStringLiteral("help"), {QStringLiteral("help"), false, 2}},
        {QStringLiteral("help/reader"), {QStringLiteral("help"), false, 2}},
        {QStringLiteral("upgrade"), {QStringLiteral("upgrade"), false, 2}},
        {QStringLiteral("workspace"), {QStringLiteral("workspace"), false, 3}},
        {QStringLiteral("sim"), {QStringLiteral("sim"), false, 3}},
        {QStringLiteral("app"), {QStringLiteral("app"), false, 5}},
        {QStringLiteral("cli"), {QStringLiteral("cli"), false, 5}},
        {QStringLiteral("common/ui"), {QStringLiteral("common"), true, 0}},
        {QStringLiteral("editor/ui"), {QStringLiteral("editor"), true, 1}},
        {QStringLiteral("toolchain/ui"), {QStringLiteral("toolchain"), true, 2}},
        {QStringLiteral("board/ui"), {QStringLiteral("board"), true, 2}},
        {QStringLiteral("help/ui"), {QStringLiteral("help"), true, 2}},
        {QStringLiteral("upgrade/ui"), {QStringLiteral("upgrade"), true, 2}},
        {QStringLiteral("workspace/ui"), {QStringLiteral("workspace"), true, 3}},
    };
    return folders;
}

// "board/ui/frmdebug.h" -> the place of board/ui; a file outside the table's folders (a
// system or library header) gives an empty layer.
Place PlaceOf(const QString& relativePath) {
    const int slash = relativePath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? Place{} : Folders().value(relativePath.left(slash));
}

bool Allowed(const Place& from, const Place& to) {
    if (to.ui) {
        // The command line is windowless: only the IDE's main() stands above the windows.
        if (from.layer == QLatin1String("app")) return true;
        if (!from.ui) return false;
        return from.layer == to.layer || to.rank < from.rank;
    }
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
    QDirIterator folders(srcRoot, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext()) {
        const QString rel = root.relativeFilePath(folders.next());
        if (!Folders().contains(rel))
            found << rel +
                         QStringLiteral("/: a folder the layer table of tst_layers does not know");
    }
    QDirIterator it(srcRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        const Place from = PlaceOf(rel);
        if (!rel.contains(QLatin1Char('/')))
            found << rel + QStringLiteral(": a source file outside the layers");
        if (from.layer.isEmpty()) continue; // its folder is reported above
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

// The licence line at the head of every source file: "// " before it in C and C++ files, "# "
// in CMake files and scripts, after the "#!" line of a script that has one. The same rules
// as scripts/spdx, which writes the lines.
const QByteArray kLicence = "SPDX-License-Identifier: GPL-3.0-or-later";

// The comment a source file carries its licence line in; empty for a file that is no source.
QByteArray LicenceComment(const QString& rel, const QByteArray& head) {
    const QString name = QFileInfo(rel).fileName();
    if (name.endsWith(QLatin1String(".cpp")) || name.endsWith(QLatin1String(".h")) ||
        name.endsWith(QLatin1String(".c")))
        return "// ";
    if (name == QLatin1String("CMakeLists.txt") || name.endsWith(QLatin1String(".cmake")) ||
        name.endsWith(QLatin1String(".sh")) || name.endsWith(QLatin1String(".py")) ||
        rel.startsWith(QLatin1String("share/bash-completion/")) || head.startsWith("#!"))
        return "# ";
    return {};
}

// Every source file of the tree at projectRoot without its licence line at its head. The
// tree's data (test fixtures, fuzz corpora) and anything outside the source folders (a
// build folder) are not read.
QStringList MissingLicence(const QString& projectRoot) {
    static const QStringList roots = {QStringLiteral("src"),     QStringLiteral("tests"),
                                      QStringLiteral("bench"),   QStringLiteral("fuzz"),
                                      QStringLiteral("scripts"), QStringLiteral("cmake"),
                                      QStringLiteral("share"),   QStringLiteral(".ci")};
    const QDir root(projectRoot);
    QStringList files = {QStringLiteral("CMakeLists.txt")};
    for (const QString& top : roots) {
        QDirIterator it(root.filePath(top), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString rel = root.relativeFilePath(it.next());
            if (!rel.startsWith(QLatin1String("tests/data/")) &&
                !rel.startsWith(QLatin1String("fuzz/corpus/")))
                files << rel;
        }
    }
    QStringList missing;
    for (const QString& rel : files) {
        QFile f(root.filePath(rel));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QByteArray head = f.read(4096);
        const QByteArray comment = LicenceComment(rel, head);
        if (comment.isEmpty()) continue;
        QList<QByteArray> lines = head.split('\n');
        if (head.startsWith("#!")) lines.removeFirst();
        if (lines.value(0) != comment + kLicence)
            missing << rel + QStringLiteral(": no licence line \"") +
                           QString::fromLatin1(comment + kLicence) +
                           QStringLiteral("\" at its head; run scripts/spdx");
    }
    missing.sort();
    return missing;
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

    void everySourceFileCarriesTheLicenceLine() {
        const QStringList missing = MissingLicence(QStringLiteral(VORTAN_SOURCE_DIR));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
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
        // The windows are ordered as their layers, the colouring editor's one step lower.
        row("workspace/ui/mainwindow.cpp", "\"board/ui/frmdebug.h\"", true);
        row("workspace/ui/mainwindow.cpp", "\"common/ui/screenfit.h\"", true);
        row("toolchain/ui/frmerro.cpp", "\"editor/ui/colormemo.h\"", true);
        row("board/ui/frmterminal.cpp", "\"board/ui/frmdebug.h\"", true);
        row("board/ui/frmdebug.cpp", "\"workspace/ui/mainwindow.h\"", false);
        row("editor/ui/colormemo.cpp", "\"toolchain/ui/frmerro.h\"", false);
        row("board/ui/frmterminal.cpp", "\"help/ui/frmhelp.h\"", false); // peers
        row("common/ui/screenfit.cpp", "\"editor/ui/colormemo.h\"", false);
        row("help/reader/main.cpp", "\"help/helpstream.h\"", true);
        row("help/reader/main.cpp", "\"workspace/workspace.h\"", false);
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

    void unknownFolders_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        const auto folder = [](const char* f) {
            return QString::fromLatin1(f) +
                   QStringLiteral("/: a folder the layer table of tst_layers does not know");
        };
        QTest::addRow("ui folder") << QStringLiteral("board/ui/frmdebug.h") << QStringList();
        QTest::addRow("help reader") << QStringLiteral("help/reader/main.cpp") << QStringList();
        QTest::addRow("new layer")
            << QStringLiteral("network/http.cpp") << QStringList{folder("network")};
        QTest::addRow("new layer's windows")
            << QStringLiteral("network/ui/frmhttp.cpp")
            << QStringList{folder("network"), folder("network/ui")};
        QTest::addRow("in a layer")
            << QStringLiteral("board/protocols/vt1.cpp") << QStringList{folder("board/protocols")};
        QTest::addRow("in a ui folder") << QStringLiteral("board/ui/dialogs/frmport.cpp")
                                        << QStringList{folder("board/ui/dialogs")};
        QTest::addRow("windows of a layer without")
            << QStringLiteral("sim/ui/frmchip.cpp") << QStringList{folder("sim/ui")};
        QTest::addRow("straight in src")
            << QStringLiteral("main.cpp")
            << QStringList{QStringLiteral("main.cpp: a source file outside the layers")};
    }

    // A folder the table does not place fails, however deep it lies.
    void unknownFolders() {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        WriteFile(dir.filePath(file), "\n");
        QCOMPARE(Violations(dir.path(), WidgetHeaders()), expected);
    }

    void licenceLine_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("carries");
        const QByteArray cpp = "// " + kLicence + "\n";
        const QByteArray hash = "# " + kLicence + "\n";
        auto row = [](const char* name, const char* file, const QByteArray& text, bool carries) {
            QTest::addRow("%s", name) << QString::fromLatin1(file) << text << carries;
        };
        row("header", "src/board/serialport.h", cpp + "#pragma once\n", true);
        row("header, line second", "src/board/serialport.h", "#pragma once\n" + cpp, false);
        row("C stand-in without", "tests/doubles/windows/vt1.c", "int main(void) {}\n", false);
        row("CMake file with #", "src/CMakeLists.txt", hash + "add_library(x)\n", true);
        row("CMake file with //", "cmake/install.cmake", cpp, false);
        row("script after #!", "scripts/build", "#!/usr/bin/env bash\n" + hash, true);
        row("stand-in after #!", "tests/doubles/VT.exe", "#!/bin/sh\n" + hash, true);
        row("shell script, line third", "tests/install/check_install.sh",
            "#!/bin/sh\n# Checks the tree.\n" + hash, false);
        row("script without", "scripts/run", "#!/usr/bin/env bash\nset -e\n", false);
        row("completion script", "share/bash-completion/vortan-cli", "_vortan() {\n", false);
        row("top CMakeLists.txt", "CMakeLists.txt", "project(x)\n", false);
        row("fixture", "tests/data/avr/blink.c", "int main(void) {}\n", true);
        row("fuzz corpus", "fuzz/corpus/sourcefile/c_source.c", "int x;\n", true);
        row("man page", "share/man/vortan.1.scd", "vortan(1)\n", true);
        row("build folder", "build/src/moc_x.cpp", "int x;\n", true);
    }

    // A source file without the line at its head is named; data and other text are not read.
    void licenceLine() {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(bool, carries);
        QTemporaryDir dir;
        WriteFile(dir.filePath(file), text);
        if (file != QLatin1String("CMakeLists.txt"))
            WriteFile(dir.filePath(QStringLiteral("CMakeLists.txt")), "# " + kLicence + "\n");
        const QStringList missing = MissingLicence(dir.path());
        QCOMPARE(missing.size(), carries ? 0 : 1);
        if (!carries) {
            QVERIFY2(missing[0].startsWith(file + QStringLiteral(": ")), qPrintable(missing[0]));
            QVERIFY(missing[0].endsWith(QLatin1String("run scripts/spdx")));
        }
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
