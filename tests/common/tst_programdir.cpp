// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/programdir.h"
#include "common/qttranslations.h"
#include "support/testfiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Where the program keeps its settings, tools and temporary files: beside the executable,
// unless that is an installed location or a folder it cannot write.
// LC_TIME as the test was started with, before the Portuguese locale was prepared.
namespace {
QByteArray g_lcTimeBefore;
bool g_lcTimeWasSet = false;
} // namespace

class TestProgramDir : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_user;

    QString Dir(const QString& relative) {
        const QString path = m_root.filePath(relative);
        QDir().mkpath(path);
        return path;
    }
    // An install prefix under the temporary root: <prefix>/bin and <prefix>/share/vortan.
    ProgramDir::InstallPaths Installed(const QString& prefix) {
        return {m_root.filePath(prefix + QStringLiteral("/bin")),
                m_root.filePath(prefix + QStringLiteral("/share/vortan")),
                QStringLiteral("../share/vortan")};
    }

private slots:
    void initTestCase() {
        QVERIFY(m_root.isValid());
        m_user = m_root.filePath(QStringLiteral("home/.local/share/vortan"));
        Dir(QStringLiteral("usr/bin"));
        Dir(QStringLiteral("usr/share/vortan"));
        Dir(QStringLiteral("stage/usr/bin"));
        Dir(QStringLiteral("stage/usr/share/vortan"));
        Dir(QStringLiteral("build/dev/bin"));
        Dir(QStringLiteral("pendrive/vortan"));
        // A symbolic link to the binary directory is the same installed location.
        QVERIFY(QFile::link(m_root.filePath(QStringLiteral("usr/bin")),
                            m_root.filePath(QStringLiteral("bin"))));
    }

    void chooses_data() {
        QTest::addColumn<QString>("exeDir");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("installed");
        // The prefix configured at build time is usr; the data folder marks an install tree.
        QTest::newRow("build tree") << "build/dev/bin" << true << false;
        QTest::newRow("portable copy") << "pendrive/vortan" << true << false;
        QTest::newRow("installed bin, writable (root)") << "usr/bin" << true << true;
        QTest::newRow("installed bin through a link") << "bin" << true << true;
        QTest::newRow("staged install tree") << "stage/usr/bin" << true << true;
        QTest::newRow("read-only portable copy") << "pendrive/vortan" << false << true;
    }
    void chooses() {
        QFETCH(QString, exeDir);
        QFETCH(bool, writable);
        QFETCH(bool, installed);
        const QString exe = m_root.filePath(exeDir);
        const QString chosen = ProgramDir::Choose(exe, writable, Installed("usr"), m_user);
        QCOMPARE(chosen, installed ? m_user + '/' : QDir(exe).absolutePath() + '/');
    }

    // A folder the user cannot write sends the running program to the user's folder (root
    // writes everywhere, so this only shows for an ordinary user).
    void readOnlyFolderSendsToUserFolder() {
        if (::geteuid() == 0) QSKIP("root writes into read-only folders");
        const QString dir = Dir(QStringLiteral("readonly"));
        QVERIFY(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        qputenv("XDG_DATA_HOME", m_root.filePath(QStringLiteral("xdg-ro")).toLocal8Bit());
        QCOMPARE(ProgramDir::ForExecutable(dir), ProgramDir::UserDir());
        qunsetenv("XDG_DATA_HOME");
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    }

    // The running program: the user's folder is made when it is chosen, and only then.
    void userFolderCreatedOnFirstStart() {
        const QString data = m_root.filePath(QStringLiteral("xdg"));
        qputenv("XDG_DATA_HOME", data.toLocal8Bit());
        const QString user = data + QStringLiteral("/vortan/");
        QCOMPARE(ProgramDir::UserDir(), user);
        const QString beside = Dir(QStringLiteral("portable"));
        QCOMPARE(ProgramDir::ForExecutable(beside), beside + '/');
        QVERIFY(!QFileInfo::exists(user));
        // An install tree of this build's layout, wherever it lies.
        QCOMPARE(ProgramDir::ForExecutable(m_root.filePath(QStringLiteral("stage/usr/bin"))), user);
        QVERIFY(QFileInfo(user).isDir());
        qunsetenv("XDG_DATA_HOME");
    }

    // The help file: the program directory's own first, then the installed data's; with
    // neither, the program directory's name for the message.
    void helpFileLookup() {
        const ProgramDir::InstallPaths paths = Installed("usr");
        const QString exe = m_root.filePath(QStringLiteral("usr/bin"));
        const QString user = Dir(QStringLiteral("home2/vortan"));
        const QString shared = m_root.filePath(QStringLiteral("usr/share/vortan/Vortan.chm"));
        const QString own = user + QStringLiteral("/Vortan.chm");
        QCOMPARE(ProgramDir::HelpFile(user, exe, paths), own);
        QVERIFY(TestFiles::Write(shared, "ITSF"));
        QCOMPARE(ProgramDir::HelpFile(user, exe, paths), shared);
        QVERIFY(TestFiles::Write(own, "ITSF"));
        QCOMPARE(ProgramDir::HelpFile(user, exe, paths), own);
        // A staged tree finds its own data folder rather than the configured one.
        QCOMPARE(ProgramDir::DataDirFor(m_root.filePath(QStringLiteral("stage/usr/bin")), paths),
                 m_root.filePath(QStringLiteral("stage/usr/share/vortan/")));
    }

    // The dates and sizes Qt's file dialogs show come from the system locale: Portuguese,
    // whatever the desktop's, while the environment the tools inherit stays the user's.
    void datesAndNumbersInPortuguese() {
        const QLocale system = QLocale::system();
        QCOMPARE(system.toString(QDate(2026, 12, 13), QLocale::ShortFormat),
                 QStringLiteral("13/12/2026"));
        QCOMPARE(system.toString(1.5), QStringLiteral("1,5"));
        QCOMPARE(system.formattedDataSize(2048000), QStringLiteral("1,95 MiB"));
        QCOMPARE(qEnvironmentVariableIsSet("LC_TIME"), g_lcTimeWasSet);
        QCOMPARE(qgetenv("LC_TIME"), g_lcTimeBefore);
    }

    // Qt's own texts (file dialogs, the editor's menu) in Portuguese.
    void qtTextsInPortuguese() {
        if (!InstallQtTranslations()) QSKIP("Qt's pt_BR translations are not installed");
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Abrir"));
        QCOMPARE(QCoreApplication::translate("QWidgetTextControl", "&Undo"),
                 QStringLiteral("&Desfazer"));
    }
};

// The test's application object is made as the program makes its own, so the locale Qt reads
// at that moment is the one the program gets.
int main(int argc, char* argv[]) {
    g_lcTimeWasSet = qEnvironmentVariableIsSet("LC_TIME");
    g_lcTimeBefore = qgetenv("LC_TIME");
    PortugueseSystemLocale portuguese;
    QCoreApplication app(argc, argv);
    portuguese.Done();
    TestProgramDir test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_programdir.moc"
