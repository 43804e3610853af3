// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/vortanerror.h"
#include "image/memoryimages.h"
#include "support/avrtooldir.h"
#include "support/recordinghost.h"
#include "support/verifycmp.h"
#include "toolchain/avrbasicbuild.h"
#include "toolchain/toolrunner.h"

#include <QtTest>

namespace {
// A one-character separator that UsageText puts between the three figures of the status panel.
const QString kSection = QString(QChar(0xA7));

// Runs the build; the failure text, when it raised one.
QString Build(RecordingHost& host, const AvrToolDir& dir, MemoryImages& images, bool debug = false,
              int translatorWait = 5) {
    // The runner works in the tool directory, whose Path ends in '/', the same form the build
    // receives.
    ToolRunner runner(dir.Path());
    // slowTranslator passes 1 here, and a build that returns in under 1.9 s against a 2 s sleep
    // shows that this wait bounds it; the default of 5 leaves the tools room to finish.
    runner.SetNewProcessWait(translatorWait);
    // Only VortanError is caught and turned into its text, so an empty result means Run returned
    // normally, whether or not the source compiled.
    try {
        AvrBasicBuild::Run(host, runner, dir.Path(), debug, images);
    } catch (const VortanError& e) {
        return e.Text();
    }
    return {};
}
} // namespace

// Each test builds in a fresh AvrToolDir and steers the tools with comment lines in the source
// such as 'erro, 'hex, 'eep, 'uso, 'sleep and 'asmerro.
class TestAvrBasicBuild : public QObject {
    Q_OBJECT
private slots:
    void preparaLinha_data();
    void preparaLinha();
    void tempBas_data();
    void tempBas();
    void usageText_data();
    void usageText();
    void translatorError_data();
    void translatorError();
    void success();
    void debugModeKeepsFiles();
    void assemblerMakesNoImage();
    void slowTranslator();
    void imageFileFailures_data();
    void imageFileFailures();
    void missingAssembler();
    void refusedWithoutBoard();
};

// The rows show a comment cut only after an upper-case INTERRUPT word at the line's start, and
// every tab turned into four spaces.
void TestAvrBasicBuild::preparaLinha_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("prepared");
    QTest::newRow("INTERRUPT line loses its comment") << "\tINTERRUPT TIMER0 ' a cada 1 ms"
                                                      << "    INTERRUPT TIMER0 ";
    QTest::newRow("lower case keeps its comment") << "\tinterrupt timer0 ' a cada 1 ms"
                                                  << "    interrupt timer0 ' a cada 1 ms";
    // The quote and the comment go, but the space before the quote stays, and INTERRUPTS counts as
    // well.
    QTest::newRow("longer word counts") << "INTERRUPTS 'x"
                                        << "INTERRUPTS ";
    QTest::newRow("INTERRUPT without comment") << "  INTERRUPT INT0"
                                               << "  INTERRUPT INT0";
    QTest::newRow("INTERRUPT not at the start") << "X = 1 ' INTERRUPT 'y"
                                                << "X = 1 ' INTERRUPT 'y";
    // Tabs are expanded everywhere, not only at the start: "A\t=\t1" gets four spaces on each side
    // of the '='.
    QTest::newRow("tabs inside a line") << "A\t=\t1"
                                        << "A    =    1";
}

void TestAvrBasicBuild::preparaLinha() {
    QFETCH(QString, line);
    QFETCH(QString, prepared);
    QCOMPARE(AvrBasicBuild::PreparaLinha(line), prepared);
}

// Each row gives the expected temp.bas: a DEVICE and MHZ header for the board, then each prepared
// line ending in CRLF.
void TestAvrBasicBuild::tempBas_data() {
    QTest::addColumn<Board>("board");
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QByteArray>("written");
    // An empty editor still yields the two header lines.
    QTest::newRow("VT M8, empty editor")
        << Board::M8 << QStringList{} << QByteArray("DEVICE MEGA8\r\nMHZ 8\r\n");
    QTest::newRow("VT M16") << Board::M16 << QStringList{"\tX = 1", ""}
                            << QByteArray("DEVICE MEGA16\r\nMHZ 8\r\n    X = 1\r\n\r\n");
    // The M32 board is written as MEGA323, not MEGA32.
    QTest::newRow("VT M32 names the MEGA323")
        << Board::M32 << QStringList{"INTERRUPT T0 'c"}
        << QByteArray("DEVICE MEGA323\r\nMHZ 8\r\nINTERRUPT T0 \r\n");
}

void TestAvrBasicBuild::tempBas() {
    QFETCH(Board, board);
    QFETCH(QStringList, source);
    QFETCH(QByteArray, written);
    // What the translator is given, as it saw it.
    AvrToolDir dir;
    RecordingHost host(board, true, source);
    MemoryImages images;
    // The failure text is ignored here; only the written file matters.
    Build(host, dir, images);
    QCOMPARE(dir.Read("seen.bas"), written);
}

void TestAvrBasicBuild::usageText_data() {
    QTest::addColumn<QStringList>("report");
    QTest::addColumn<QString>("panel");
    // Padding of 39 characters puts the figures from column 40 onward, right-aligned with spaces.
    const QString pad = QString(39, QLatin1Char('-'));
    // The expected flash figure is 1234, taken from the line starting "[flash]", not the 100 on
    // the line above it.
    QTest::newRow("figures at column 40") << QStringList{"banner",
                                                         "   ",
                                                         pad + "    100 bytes",
                                                         "[flash]" + pad.mid(7) + "   1234 b",
                                                         pad + "     20 bytes",
                                                         pad + "      3 bytes",
                                                         "fim"}
                                          << " Bytes usados:1234 de 7935 FLASH  " + kSection +
                                                 "  20 de 1024  " + kSection + "  3 de 512 EEPROM";
    // "[flash] 62" ends before column 40, so the flash figure is empty while the other two still
    // appear.
    QTest::newRow("short flash line")
        << QStringList{"[flash] 62", pad + "     20 bytes", pad + "      3 bytes"}
        << " Bytes usados:de 7935 FLASH  " + kSection + "  20 de 1024  " + kSection +
               "  3 de 512 EEPROM";
    // With no figures, each number is left out but the M8's totals of 7935, 1024 and 512 remain.
    QTest::newRow("no summary") << QStringList{"a", "b"}
                                << " Bytes usados:de 7935 FLASH  " + kSection + "  de 1024  " +
                                       kSection + "  de 512 EEPROM";
}

void TestAvrBasicBuild::usageText() {
    QFETCH(QStringList, report);
    QFETCH(QString, panel);
    QCOMPARE(AvrBasicBuild::UsageText(Board::M8, report), panel);
}

// pane is the output pane's text, and marked is the single raw argument MarcaLinha receives.
void TestAvrBasicBuild::translatorError_data() {
    QTest::addColumn<QString>("directive");
    QTest::addColumn<QStringList>("pane");
    QTest::addColumn<int>("marked");
    QTest::newRow("ERRO on the 7th line")
        << "'erro 7 falta THEN" << QStringList{"linha 6", "ERRO: falta THEN"} << 3;
    // For an error on the first line, the context line in the pane is empty and the mark is
    // negative.
    QTest::newRow("ERRO on the first line")
        << "'erro 1 falta THEN" << QStringList{"", "ERRO: falta THEN"} << -3;
    // Even with no ERRO line, the build shows the pane, marks 1 and does not count as built.
    QTest::newRow("no ERRO line") << "'relatorio 5" << QStringList{} << 1;
}

void TestAvrBasicBuild::translatorError() {
    QFETCH(QString, directive);
    QFETCH(QStringList, pane);
    QFETCH(int, marked);
    AvrToolDir dir;
    RecordingHost host(Board::M8, true, {"A = 1", directive});
    MemoryImages images;
    // Setting FimFlash to 9 beforehand shows that the failed build leaves the image as it was.
    images.FimFlash = 9;
    QCOMPARE(Build(host, dir, images), QString());
    QVERIFY(host.MostrandoErro);
    QCOMPARE(host.OutputPane, pane);
    QCOMPARE(host.Marked, QList<int>{marked});
    QVERIFY(!host.Built);
    QCOMPARE(images.FimFlash, quint16(9));
    QVERIFY(!dir.Has("seen.args"));                       // the assembler did not run
    // The work files are checked only after the assertions on the host.
    QVERIFY(dir.Has("temp.bas") && dir.Has("error.txt")); // left for the user to inspect
}

void TestAvrBasicBuild::success() {
    AvrToolDir dir(true); // a program directory with a space in its path
    RecordingHost host(Board::M16, true,
                       {"X = 1", "'uso 100 20 3", "'hex 000000:C001", "'hex 00001A:940C",
                        "'eep 0000:12", "'eep 0003:7F"});
    // MostrandoErro starts true so the test can see a successful build hide the output pane.
    host.MostrandoErro = true;
    MemoryImages images;
    // An earlier build's words and EEPROM bytes that this build does not name.
    images.MemFlash[1] = 0x5555;
    images.MemFlash[27] = 0x5555;
    images.MemEEPROM[1] = 0x55;
    QCOMPARE(Build(host, dir, images), QString());
    QCOMPARE(host.Panel1, " Bytes usados:100 de 16128 FLASH  " + kSection + "  20 de 1024  " +
                              kSection + "  3 de 512 EEPROM");
    QVERIFY(host.Built);
    QVERIFY(!host.MostrandoErro);
    QVERIFY(host.Assembler.startsWith("Listagem de temp.asm"));
    // Address 00001A is word 26, so FimFlash becomes 26, and words 1 and 27 reading 0 show the
    // image is cleared before loading.
    QCOMPARE(images.FimFlash, quint16(26));
    QCOMPARE(images.MemFlash[0], quint16(0xC001));
    QCOMPARE(images.MemFlash[1], quint16(0));
    QCOMPARE(images.MemFlash[26], quint16(0x940C));
    QCOMPARE(images.MemFlash[27], quint16(0));
    // The last EEPROM address named is 0003, so FimEEPROM is 3, and byte 1, set to 0x55 before,
    // now reads 0.
    QCOMPARE(images.FimEEPROM, quint16(3));
    QVERIFY(images.HasEepromData);
    QCOMPARE(images.MemEEPROM[0], quint8(0x12));
    QCOMPARE(images.MemEEPROM[1], quint8(0));
    QCOMPARE(images.MemEEPROM[3], quint8(0x7F));
    // The assembler receives only relative names, so the space in the directory's path never
    // appears in its arguments.
    QCOMPARE(QString::fromLatin1(dir.Read("seen.args")).trimmed(),
             "-fG -etemp.eep -ltemp.lst temp.asm");
    // After a normal build, no work files remain besides the tools and the seen.* records.
    QCOMPARE(dir.Leftovers(), QStringList{});
    QVERIFY(host.Boxes.Messages.isEmpty());
}

void TestAvrBasicBuild::debugModeKeepsFiles() {
    AvrToolDir dir;
    RecordingHost host(Board::M8, true, {"X = 1"});
    MemoryImages images;
    QCOMPARE(Build(host, dir, images, true), QString());
    QVERIFY(host.Built);
    // Debug mode adds -dtemp.cof, and unlike success it keeps every work file in place.
    QCOMPARE(QString::fromLatin1(dir.Read("seen.args")).trimmed(),
             "-fG -etemp.eep -dtemp.cof -ltemp.lst temp.asm");
    for (const char* f : {"temp.bas", "temp.asm", "OutPut.lst", "temp.lst", "temp.hex", "temp.cof"})
        QVERIFY2(dir.Has(f), f);
}

void TestAvrBasicBuild::assemblerMakesNoImage() {
    AvrToolDir dir;
    // A temp.hex kept by an earlier build in debug mode must not pass for this build's image.
    dir.Write("temp.hex", "000000:1111\r\n000005:2222\r\n");
    // 'asmerro makes the assembler fail; Built starts true and the error window holds old text, so
    // the test can see both reset.
    RecordingHost host(Board::M8, true, {"X = 1", "'asmerro"});
    host.Built = true;
    host.Errors.SetText("texto antigo");
    MemoryImages images;
    images.FimFlash = 30;
    images.FimEEPROM = 4;
    QCOMPARE(Build(host, dir, images), QString());
    // The error window is shown but emptied, and the status panel keeps "antes".
    QVERIFY(host.Errors.IsVisible());
    QCOMPARE(host.Errors.Text(), QString());
    QVERIFY(!host.Built);
    QCOMPARE(host.Panel1, QString("antes"));
    // Both image ends fall to 0, and word 5 staying 0 shows the old 000005:2222 line was not
    // loaded.
    QCOMPARE(images.FimFlash, quint16(0));
    QCOMPARE(images.FimEEPROM, quint16(0));
    QCOMPARE(images.MemFlash[5], quint16(0));
}

void TestAvrBasicBuild::slowTranslator() {
    // The build goes on without the translator's output; it is not stopped.
    AvrToolDir dir;
    RecordingHost host(Board::M8, true, {"'sleep 2", "'erro 3 tarde demais"});
    MemoryImages images;
    QElapsedTimer t;
    t.start();
    QCOMPARE(Build(host, dir, images, false, 1), QString());
    VERIFY_CMP(t.elapsed(), <, 1900);
    QVERIFY(!host.MostrandoErro);
    QVERIFY(host.Errors.IsVisible());
    QVERIFY(!host.Built);
    // The translator keeps running after Build returns and writes error.txt later, so QTRY polls
    // for up to 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(dir.Has("error.txt"), 5000);
}

// Each row adds one bad image line, and message is the VortanError text that Build returns.
void TestAvrBasicBuild::imageFileFailures_data() {
    QTest::addColumn<QString>("directive");
    QTest::addColumn<QString>("message");
    QTest::newRow("temp.hex word beyond the VT M8's program flash")
        << "'hex 001000:FFFF"
        << QString::fromUtf8("Linha 2 de temp.hex: o endereço 0x2000 (palavra 0x001000) fica "
                             "fora da memória FLASH da placa Vortan M8 (7935 bytes para o "
                             "programa). A carga da imagem foi interrompida.");
    QTest::newRow("temp.eep bad digit")
        << "'eep 00x1:7F"
        << QString::fromUtf8("Linha 1 de temp.eep: o caractere \"x\" na coluna 3 não é um dígito "
                             "hexadecimal. A carga da imagem foi interrompida.");
}

void TestAvrBasicBuild::imageFileFailures() {
    QFETCH(QString, directive);
    QFETCH(QString, message);
    AvrToolDir dir;
    RecordingHost host(Board::M8, true, {"'hex 000000:C001", directive});
    MemoryImages images;
    QCOMPARE(Build(host, dir, images), message);
    QVERIFY(!host.Built); // half an image is never offered to the programming
    // The load stops after the valid first word was already stored, so MemFlash[0] keeps 0xC001.
    QCOMPARE(images.MemFlash[0], quint16(0xC001));
}

void TestAvrBasicBuild::missingAssembler() {
    AvrToolDir dir;
    // Without avrasm2 the runner cannot start the assembler, and the error text names the function
    // that failed.
    QFile::remove(dir.File("avrasm2"));
    RecordingHost host(Board::M8, true, {"X = 1"});
    MemoryImages images;
    QCOMPARE(Build(host, dir, images),
             "[function: CreateDOSProcessRedirected]\n\nFunction failure\n\n");
    // OutPut.lst still exists after the failure.
    QVERIFY(dir.Has("OutPut.lst"));
}

void TestAvrBasicBuild::refusedWithoutBoard() {
    AvrToolDir dir;
    // Board::None ends the build before anything is written, so there is no seen.bas and no
    // leftover file.
    RecordingHost host(Board::None, true, {"X = 1"});
    MemoryImages images;
    QCOMPARE(Build(host, dir, images), AvrBasicBuild::NoBoardText());
    QCOMPARE(dir.Leftovers(), QStringList{});
    QVERIFY(!dir.Has("seen.bas"));
}

// QTEST_MAIN creates the application and runs every private slot; the .moc include is needed
// because this .cpp declares a Q_OBJECT class.
QTEST_MAIN(TestAvrBasicBuild)
#include "tst_avrbasicbuild.moc"
