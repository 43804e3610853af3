// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"
#include "common/wineprefix.h"
#include "support/avrtooldir.h"
#include "support/testfiles.h"
#include "support/verifycmp.h"
#include "toolchain/toolrunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A stand-in for Wine: `wine wineboot MODE` records MODE and leaves a prepared prefix (as
// Wine does, a stamp holding the time of Wine's setup file); any other run records the
// program with the Wine settings it was given. FAKE_BOOT_SLEEP and FAKE_BOOT_FAIL slow down
// or fail the preparation.
const QByteArray kFakeWine = R"sh(here=$(cd "$(dirname "$0")/.." && pwd)
if [ "$1" = wineboot ]; then
  echo "wineboot $2" >> "$here/log"
  [ -n "$FAKE_BOOT_SLEEP" ] && sleep "$FAKE_BOOT_SLEEP"
  [ -n "$FAKE_BOOT_FAIL" ] && exit 1
  mkdir -p "$WINEPREFIX/drive_c"
  printf '%s\r\n' "$(stat -c %Y "$here/share/wine/wine.inf")" > "$WINEPREFIX/.update-timestamp"
  exit 0
fi
echo "tool $(basename "$1") WINEDEBUG=${WINEDEBUG-unset} WINEPREFIX=$WINEPREFIX" >> "$here/log"
)sh";

// Each line the fake Wine appends stands for one run, either "wineboot MODE" or "tool NAME ...".
// The log is read as Latin-1 and split on newlines with empty pieces dropped, so the newline
// ending the last echo adds no empty entry. The list keeps the order in which the runs happened.
QStringList LogLines(const QString& path) {
    return QString::fromLatin1(TestFiles::Read(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Sets an environment variable for one test and gives the old value back afterwards.
class EnvScope {
public:
    // The earlier state is saved before anything changes, so the destructor can put it back. A
    // null QByteArray removes the variable. An empty but non-null one sets it to an empty value.
    // init relies on the null case to clear WINEPREFIX and WINEDEBUG.
    EnvScope(const char* name, const QByteArray& value) : m_name(name) {
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // whether it was set has to be kept apart from its value.
        m_had = qEnvironmentVariableIsSet(name);
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // The variable is set back to its old value whenever it was set before, even to an empty
    // string, and is removed otherwise. A scope made inside a test over the same variable as one
    // from init is destroyed first, when the test function returns, so init's state comes back
    // before cleanup restores the user's.
    ~EnvScope() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept. Every caller passes a string literal, which outlives the scope.
    const char* m_name;
    bool m_had = false;
    QByteArray m_old;
};

} // namespace

// Each test function gets fresh directories and a fresh environment from init. Every test but the
// last one runs the runner against the shell script in kFakeWine rather than a real Wine, and
// reads back what it did from the log.
class TestWineTools : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toolsGetWineSettings_data();
    void toolsGetWineSettings();
    void preparesOnceBeforeTheFirstTool();
    void repairsAnIncompleteOrOutdatedPrefix_data();
    void repairsAnIncompleteOrOutdatedPrefix();
    void failedPreparationNamesTheCommand();
    void escapeStopsThePreparation();
    void timeLimitCountsOnlyTheTool();
    void realWineFirstBuildsSucceed();

private:
    // The script sets `here` to the parent of its own directory. It is installed at
    // <root>/bin/wine, so `here` is <root> and the log lands at <root>/log.
    QString Log() const { return m_root->filePath(QStringLiteral("log")); }
    // init points XDG_DATA_HOME at m_data and clears WINEPREFIX, so the prefix the runner picks by
    // default is expected here. The tests compare it against what the fake Wine logs.
    QString DefaultPrefix() const { return m_data->filePath(QStringLiteral("vortan/wine")); }
    // The hooks capture the caller's list pointers, so those lists must outlive every use of the
    // returned runner.
    ToolRunner Runner(QStringList* notices = nullptr, QStringList* statuses = nullptr) const {
        ToolRunner r(m_prog->path());
        if (notices) r.SetNoticeHook([notices](const QString& t) { *notices << t; });
        if (statuses) r.SetStatusHook([statuses](const QString& t) { *statuses << t; });
        return r;
    }

    // These are held by pointer so that init can make new directories for each test function.
    // Assigning a new one destroys the old QTemporaryDir, which removes its files.
    std::unique_ptr<QTemporaryDir> m_root; // the fake Wine's bin/, share/wine/ and log
    std::unique_ptr<QTemporaryDir> m_data; // the user's data directory
    std::unique_ptr<QTemporaryDir> m_prog; // the program directory with a Windows "tool"
    // The scopes stay alive for the whole test, so the variables set in init hold while the test
    // runs. cleanup then restores them.
    std::unique_ptr<EnvScope> m_wine, m_xdg, m_prefix, m_debug;
};

void TestWineTools::init() {
    m_root = std::make_unique<QTemporaryDir>();
    m_data = std::make_unique<QTemporaryDir>();
    m_prog = std::make_unique<QTemporaryDir>();
    // The script needs this layout: bin/ for itself and share/wine/wine.inf. The prefix stamp it
    // writes is wine.inf's modification time in seconds (stat -c %Y), so a stamp holding any other
    // number looks like a prefix made by another Wine.
    QDir(m_root->path()).mkpath(QStringLiteral("bin"));
    QDir(m_root->path()).mkpath(QStringLiteral("share/wine"));
    QVERIFY(TestFiles::WriteScript(m_root->filePath(QStringLiteral("bin/wine")), kFakeWine));
    QVERIFY(TestFiles::Write(m_root->filePath(QStringLiteral("share/wine/wine.inf")), "[x]\n"));
    // The fake Wine never runs this file; it only logs its base name. The file just has to exist.
    QVERIFY(TestFiles::Write(m_prog->filePath(QStringLiteral("tool.exe")), "MZ stand-in"));
    // Through VORTAN_WINE the runner starts the script instead of a Wine found on the system.
    // realWineFirstBuildsSucceed clears it again to reach the real one.
    m_wine = std::make_unique<EnvScope>("VORTAN_WINE",
                                        m_root->filePath(QStringLiteral("bin/wine")).toLocal8Bit());
    m_xdg = std::make_unique<EnvScope>("XDG_DATA_HOME", m_data->path().toLocal8Bit());
    // Clearing the user's own WINEPREFIX and WINEDEBUG keeps them from changing the "defaults"
    // row. Tests that need them set them in their own scopes.
    m_prefix = std::make_unique<EnvScope>("WINEPREFIX", QByteArray());
    m_debug = std::make_unique<EnvScope>("WINEDEBUG", QByteArray());
}

void TestWineTools::cleanup() {
    m_debug.reset();
    m_prefix.reset();
    m_xdg.reset();
    m_wine.reset();
}

// A null userDebug leaves WINEDEBUG unset, and the runner is then expected to pass "-all". A
// user's value is passed through unchanged. With userPrefix the user's prefix is <data>/mine
// instead of the default.
void TestWineTools::toolsGetWineSettings_data() {
    QTest::addColumn<QByteArray>("userDebug");
    QTest::addColumn<bool>("userPrefix");
    QTest::addColumn<QString>("debugSeen");
    QTest::newRow("defaults") << QByteArray() << false << "-all";
    QTest::newRow("user's WINEDEBUG kept") << QByteArray("warn+all") << false << "warn+all";
    QTest::newRow("user's WINEPREFIX kept") << QByteArray() << true << "-all";
}

void TestWineTools::toolsGetWineSettings() {
    QFETCH(QByteArray, userDebug);
    QFETCH(bool, userPrefix);
    QFETCH(QString, debugSeen);
    const QString prefix = userPrefix ? m_data->filePath(QStringLiteral("mine")) : DefaultPrefix();
    EnvScope debug("WINEDEBUG", userDebug);
    EnvScope own("WINEPREFIX", userPrefix ? prefix.toLocal8Bit() : QByteArray());
    // The third argument works as the tool's time limit, as timeLimitCountsOnlyTheTool shows.
    QVERIFY(Runner().ExecWait(QStringLiteral("tool.exe"), false, 10));
    // An unprepared prefix yields exactly two runs. First comes one "wineboot --init", then the
    // tool, with the WINEDEBUG and WINEPREFIX it was given.
    QCOMPARE(
        LogLines(Log()),
        (QStringList{
            QStringLiteral("wineboot --init"),
            QStringLiteral("tool tool.exe WINEDEBUG=%1 WINEPREFIX=%2").arg(debugSeen, prefix)}));
    // The fake wineboot made drive_c and the stamp matching wine.inf, and IsReady accepts that as
    // prepared.
    QVERIFY(WinePrefix::IsReady(prefix));
}

// Three different ways of running a tool share one preparation. That gives four log lines: one
// wineboot and three tool runs.
void TestWineTools::preparesOnceBeforeTheFirstTool() {
    QStringList notices, statuses;
    ToolRunner r = Runner(&notices, &statuses);
    QVERIFY(r.ExecWait(QStringLiteral("tool.exe"), false, 10));
    QString text;
    r.GetDosOutput(QStringLiteral("tool.exe -c"), text);
    QVERIFY(r.CreateDOSProcessRedirected(QStringLiteral("tool.exe"), QString(),
                                         QStringLiteral("out.txt"), QString()));
    const QStringList log = LogLines(Log());
    QCOMPARE(log.size(), 4);
    QCOMPARE(log.first(), QStringLiteral("wineboot --init"));
    QCOMPARE(log.filter(QStringLiteral("wineboot")).size(), 1);
    // The status hook shows the preparing text once and then an empty string, which clears it when
    // the preparation ends.
    QCOMPARE(statuses,
             (QStringList{QStringLiteral("Preparando o Wine (só na primeira vez)..."), QString()}));
    QVERIFY2(notices.isEmpty(), qPrintable(notices.join(QLatin1Char('\n'))));
}

// The stamp column drives three cases. A null stamp means no stamp file, a prefix left half-way.
// "12345" cannot equal wine.inf's time, so that prefix reads as older. "disable" turns updates
// off, so no wineboot runs at all.
void TestWineTools::repairsAnIncompleteOrOutdatedPrefix_data() {
    QTest::addColumn<QByteArray>("stamp"); // null: no stamp file
    QTest::addColumn<QStringList>("boots");
    QTest::newRow("left half-way") << QByteArray() << QStringList{"wineboot -u"};
    QTest::newRow("older Wine") << QByteArray("12345\r\n") << QStringList{"wineboot -u"};
    QTest::newRow("updates turned off") << QByteArray("disable\n") << QStringList{};
}

void TestWineTools::repairsAnIncompleteOrOutdatedPrefix() {
    QFETCH(QByteArray, stamp);
    QFETCH(QStringList, boots);
    // With drive_c already there, the prefix counts as made before. The runner then updates it
    // with "-u" instead of making it with "--init".
    QVERIFY(QDir().mkpath(DefaultPrefix() + QStringLiteral("/drive_c")));
    if (!stamp.isNull())
        QVERIFY(TestFiles::Write(DefaultPrefix() + QStringLiteral("/.update-timestamp"), stamp));
    QVERIFY(Runner().ExecWait(QStringLiteral("tool.exe"), false, 10));
    QCOMPARE(LogLines(Log()).filter(QStringLiteral("wineboot")), boots);
}

// With FAKE_BOOT_FAIL set, the fake wineboot exits 1 before it makes anything. Each of the two
// calls then gets its own notice, which adds up to two notices. No tool is started.
void TestWineTools::failedPreparationNamesTheCommand() {
    EnvScope fail("FAKE_BOOT_FAIL", "1");
    QStringList notices;
    ToolRunner r = Runner(&notices);
    QVERIFY(!r.ExecWait(QStringLiteral("tool.exe"), false, 10));
    QString text;
    // GetDosOutput reports a failed preparation by throwing, where ExecWait reports it by
    // returning false.
    QVERIFY_THROWS_EXCEPTION(std::exception, r.GetDosOutput(QStringLiteral("tool.exe"), text));
    QCOMPARE(LogLines(Log()).filter(QStringLiteral("tool ")), QStringList());
    QCOMPARE(notices.size(), 2);
    QVERIFY2(notices.first().startsWith(QStringLiteral("Não foi possível preparar o Wine em ")),
             qPrintable(notices.first()));
    QVERIFY2(notices.first().contains(QStringLiteral("wine wineboot --init")),
             qPrintable(notices.first()));
}

// The fake wineboot sleeps 30 s here. A result in under 10 s shows that the cancel hook stopped
// the wait, about 300 ms in, rather than the wait running out.
void TestWineTools::escapeStopsThePreparation() {
    QStringList notices;
    ToolRunner r = Runner(&notices);
    QElapsedTimer clock;
    clock.start();
    // Nothing announces the cancel: the wait sees it through its periodic look.
    r.SetCancelHook([&clock] { return clock.elapsed() > 300; }, 50);
    {
        // This scope closes before the second run, so the new preparation below does not sleep.
        EnvScope slow("FAKE_BOOT_SLEEP", "30");
        QVERIFY(!r.ExecWait(QStringLiteral("tool.exe"), false, 60));
    }
    VERIFY_CMP(clock.elapsed(), <, 10000);
    QCOMPARE(notices, QStringList{QStringLiteral("A preparação do Wine foi cancelada.")});
    // The fake sleeps before it makes drive_c and the stamp, so a preparation stopped during the
    // sleep leaves nothing IsReady accepts.
    QVERIFY(!WinePrefix::IsReady(DefaultPrefix()));
    // The next tool prepares the prefix again and runs.
    r.SetCancelHook({});
    QVERIFY(r.ExecWait(QStringLiteral("tool.exe"), false, 10));
    // Two wineboot lines: the cancelled one and the one that succeeded.
    QCOMPARE(LogLines(Log()).filter(QStringLiteral("wineboot")).size(), 2);
}

// The preparation sleeps 2 s against a 1 s limit. The run still succeeds, so time spent preparing
// is not counted against the tool.
void TestWineTools::timeLimitCountsOnlyTheTool() {
    EnvScope slow("FAKE_BOOT_SLEEP", "2");
    QVERIFY(Runner().ExecWait(QStringLiteral("tool.exe"), false, 1));
}

// The maker's tools as real Windows console programs, through the real Wine, in a prefix
// that has never been prepared: the first build of each kind succeeds and the tools' text
// holds nothing Wine printed.
void TestWineTools::realWineFirstBuildsSucceed() {
#ifndef VORTAN_WINDOWS_TOOLS
    QSKIP("the mingw-w64 cross compiler was not found at configure time");
#else
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty()) QSKIP("Wine is absent");
    // The scope unsets VORTAN_WINE, which overrides init's scope, so the runner looks for a Wine
    // of its own. init's value comes back when this test function returns.
    EnvScope realWine("VORTAN_WINE", QByteArray());
    AvrToolDir dir;
    const QString tools = QStringLiteral(VORTAN_WINDOWS_TOOLS "/");
    // QFile::copy does not overwrite an existing file, so any VTC.EXE already there is removed
    // first.
    QFile::remove(dir.File(QStringLiteral("VTC.EXE")));
    QVERIFY(QFile::copy(tools + QStringLiteral("vtc.exe"), dir.File(QStringLiteral("VTC.EXE"))));
    QVERIFY(QFile::copy(tools + QStringLiteral("vt1.exe"), dir.File(QStringLiteral("vt1.exe"))));
    QVERIFY(QFile::copy(tools + QStringLiteral("stderrtool.exe"),
                        dir.File(QStringLiteral("stderrtool.exe"))));
    dir.Write(QStringLiteral("prog.bas"), "print 1\r\n");
    dir.Write(QStringLiteral("prog.c"), "int main(void) { return 0; }\r\n");

    // Runs the command-line front end in the tool directory and returns its exit code. The streams
    // are flushed before returning, so out and err hold all the text when it is compared.
    auto run = [&](const QStringList& args, QString* out, QString* err) {
        QTextStream o(out), e(err);
        const int code =
            Cli::Run(QStringList{QStringLiteral("--dir"), dir.Path()} + args, o, e, dir.Path());
        o.flush();
        e.flush();
        return code;
    };
    const QString preparing = WinePrefix::PreparingText();
    QElapsedTimer clock;
    clock.start();
    QString out, err;
    QCOMPARE(run({"build", "--board", "1", dir.File("prog.bas")}, &out, &err), 0);
    const qint64 firstBuild = clock.restart();
    QCOMPARE(out, QStringLiteral(" Usados 128 de 256 bytes\n"));
    // Only the first build prepares the prefix. The text appears exactly once, and the C build
    // afterwards must not show it again.
    QCOMPARE(err.count(preparing), 1);
    QVERIFY(WinePrefix::IsReady(DefaultPrefix()));

    out.clear();
    err.clear();
    QCOMPARE(run({"build", "--board", "M8", "--lang", "C", dir.File("prog.c")}, &out, &err), 0);
    const qint64 cBuild = clock.restart();
    QVERIFY2(!err.contains(preparing), qPrintable(err));
    for (const QString& text : {out, err})
        for (const char* wine : {"wine", "err:", "fixme:"})
            QVERIFY2(!text.contains(QLatin1String(wine), Qt::CaseInsensitive), qPrintable(text));

    QString text;
    ToolRunner(dir.Path()).GetDosOutput(QStringLiteral("stderrtool.exe"), text);
    // Both lines come back in one text, "saida" then "aviso", so GetDosOutput gathers both output
    // streams of the tool.
    QCOMPARE(text, QStringLiteral("saida\r\naviso\r\n"));
    qInfo("first VT1 build (with the preparation): %lld ms; C build afterwards: %lld ms",
          firstBuild, cBuild);
#endif
}

// No window is made, so a GUI-less application object is enough.
QTEST_GUILESS_MAIN(TestWineTools)
#include "tst_winetools.moc"
