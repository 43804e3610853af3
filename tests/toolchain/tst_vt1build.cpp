// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/vortanerror.h"
#include "support/recordinghost.h"
#include "support/smalldisk.h"
#include "support/testfiles.h"
#include "toolchain/toolrunner.h"
#include "toolchain/vt1build.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using TestFiles::Read;

// A program directory holding the stand-in compiler.
struct ProgramDir {
    QTemporaryDir dir;
    ProgramDir() { TestFiles::InstallDouble("vt1.exe", dir.path()); }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

} // namespace

class TestVt1Build : public QObject {
    Q_OBJECT
private slots:
    void memoryUse_data() {
        QTest::addColumn<QString>("firstByte");
        QTest::addColumn<int>("board");
        QTest::addColumn<QString>("panel");
        QTest::newRow("0x80 vt1") << "80" << int(Board::VT1) << " Usados 128 de 256 bytes";
        QTest::newRow("0x80 lt") << "80" << int(Board::VT1LT) << " Usados 128 de 128 bytes";
        QTest::newRow("0x00") << "00" << int(Board::VT1) << " Usados 0 de 256 bytes";
        QTest::newRow("0xFF") << "FF" << int(Board::VT1) << " Usados 1 de 256 bytes";
        QTest::newRow("0x01 lt") << "01" << int(Board::VT1LT) << " Usados 255 de 128 bytes";
    }
    void memoryUse() {
        QFETCH(QString, firstByte);
        QFETCH(int, board);
        QFETCH(QString, panel);
        ProgramDir pd;
        const QStringList source = {"for b0 = 1 to 10", "", "\tnext b0", "'obj " + firstByte};
        RecordingHost host(Board(board), true, source);
        host.ShowStatus("old");
        ToolRunner runner(pd.dir.path());
        Vt1Build::Run(host, runner, pd.dir.path() + "/");
        QCOMPARE(host.Panel1, panel);
        QVERIFY(host.Built);
        QCOMPARE(Read(pd.Path("seen.vt1")),
                 QByteArray("for b0 = 1 to 10\r\n\r\n\tnext b0\r\n'obj ") + firstByte.toLatin1() +
                     "\r\n");
        QCOMPARE(QFile(pd.Path("code.obj")).size(), qint64(256)); // left for the download
        for (const char* gone : {"code.vt1", "code.err", "code.prn"})
            QVERIFY(!QFile::exists(pd.Path(gone)));
        QVERIFY(!host.Errors.IsVisible());
    }

    // A link planted at the source file's name in a shared program directory does not carry
    // the program's text to the file it points at.
    void plantedLinkIsNotFollowed() {
        ProgramDir pd;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath("victim");
        QVERIFY(TestFiles::Write(victim, "kept"));
        QVERIFY(QFile::link(victim, pd.Path("code.vt1")));
        RecordingHost host(Board::VT1, true, {"'obj 80"});
        ToolRunner runner(pd.dir.path());
        Vt1Build::Run(host, runner, pd.dir.path() + "/");
        QCOMPARE(Read(victim), QByteArray("kept"));
        QCOMPARE(Read(pd.Path("seen.vt1")), QByteArray("'obj 80\r\n"));
        QVERIFY(host.Built);
    }

    // A full disk cuts code.vt1 short: the compiler must not build what is left of it (the
    // first lines alone make an image here), and the build ends as a failure with the
    // message, however much of the file was written.
    void truncatedSourceNeverReachesTheCompiler_data() {
        QTest::addColumn<int>("lines");
        QTest::newRow("10 KB, 4 KB free") << 250;
        QTest::newRow("20 KB, 4 KB free") << 500;
    }
    void truncatedSourceNeverReachesTheCompiler() {
        QFETCH(int, lines);
        SMALL_DISK_OR_SKIP(disk);
        QVERIFY(TestFiles::InstallDouble("vt1.exe", disk.Path()));
        QStringList source{"'obj 80"};
        for (int n = 0; n < lines; ++n)
            source << QStringLiteral("print \"linha %1 de um programa longo\"").arg(n);
        QVERIFY(disk.Fill(4096));
        RecordingHost host(Board::VT1, true, source);
        ToolRunner runner(disk.Path());
        QString failure;
        try {
            Vt1Build::Run(host, runner, disk.Path() + "/");
        } catch (const VortanError& e) {
            failure = e.Text();
        }
        QCOMPARE(failure, "Erro gravando o arquivo " + disk.FilePath("code.vt1"));
        QVERIFY(!host.Built);
        QCOMPARE(host.Panel1, QString());
        QVERIFY(!QFile::exists(disk.FilePath("seen.vt1"))); // the compiler never ran
        QVERIFY(!QFile::exists(disk.FilePath("code.obj")));
    }

    void compilerErrorsWinOverTheImage() {
        ProgramDir pd;
        RecordingHost host(Board::VT1, true, {"'obj 80", "'err ERRO: linha 2 desconhecida"});
        host.ErrorText().SetText("a\r\nb\r\nERRO velho");
        ToolRunner runner(pd.dir.path());
        Vt1Build::Run(host, runner, pd.dir.path());
        QVERIFY(!host.Built);
        QCOMPARE(host.Panel1, QString());
        QVERIFY(host.Errors.IsVisible());
        // The window came up before the report was loaded: the report is seen whole, unselected.
        QCOMPARE(host.Errors.Lines(),
                 (QStringList{"Compilador VT1", "", "ERRO: linha 2 desconhecida"}));
        QVERIFY(!host.Errors.Selection());
        QVERIFY(!QFile::exists(pd.Path("code.err")));
    }

    void staleImageNeverPassesForANewOne() {
        QTemporaryDir dir; // no compiler at all
        QVERIFY(TestFiles::Write(dir.filePath("code.obj"), QByteArray(256, '\x80')));
        RecordingHost host(Board::VT1, true, {"print 1"});
        host.SetCompilado(true);
        ToolRunner runner(dir.path());
        Vt1Build::Run(host, runner, dir.path());
        QVERIFY(!host.Built);
        QCOMPARE(host.Panel1, QString());
        QVERIFY(!QFile::exists(dir.filePath("code.obj")));
        QVERIFY(!host.Errors.IsVisible());
    }

    // An image whose first byte cannot be read is no image: nothing shown, not built.
    void emptyImageIsNoImage() {
        QTemporaryDir dir;
        TestFiles::WriteScript(dir.filePath("vt1.exe"), ": > code.obj\n");
        RecordingHost host(Board::VT1, true, {"print 1"});
        ToolRunner runner(dir.path());
        Vt1Build::Run(host, runner, dir.path());
        QVERIFY(!host.Built);
        QCOMPARE(host.Panel1, QString());
        QVERIFY(!host.Errors.IsVisible());
    }

    // The compiler's report is code page text, shown as such.
    void reportIsCodePageText() {
        QTemporaryDir dir;
        TestFiles::WriteScript(dir.filePath("vt1.exe"),
                               "printf 'Compilador VT1\\r\\n\\r\\nERRO: \\223x\\224 \\200\\r\\n' "
                               "> code.err\n");
        RecordingHost host(Board::VT1, true, {"print 1"});
        ToolRunner runner(dir.path());
        Vt1Build::Run(host, runner, dir.path());
        QCOMPARE(host.Errors.Lines().value(2), QString::fromUtf8("ERRO: “x” €"));
    }

    void emptyEditorStillRunsTheCompiler() {
        ProgramDir pd;
        RecordingHost host(Board::VT1, true, {});
        ToolRunner runner(pd.dir.path());
        Vt1Build::Run(host, runner, pd.dir.path());
        QVERIFY(QFile::exists(pd.Path("seen.vt1")));
        QCOMPARE(Read(pd.Path("seen.vt1")), QByteArray());
        QVERIFY(!host.Built);
    }
};

QTEST_GUILESS_MAIN(TestVt1Build)
#include "tst_vt1build.moc"
