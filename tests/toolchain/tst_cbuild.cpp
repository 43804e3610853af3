// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/vortanerror.h"
#include "image/memoryimages.h"
#include "support/avrtooldir.h"
#include "support/recordinghost.h"
#include "toolchain/cbuild.h"
#include "toolchain/toolrunner.h"

#include <QtTest>

namespace {
// Build runs CBuild against the fake tool directory. It returns the text of any VortanError
// thrown, or an empty string on success, so each test checks one value.
QString Build(RecordingHost& host, const AvrToolDir& dir, MemoryImages& images,
              bool debug = false) {
    ToolRunner runner(dir.Path());
    try {
        CBuild::Run(host, runner, dir.Path(), debug, images);
    } catch (const VortanError& e) {
        return e.Text();
    }
    return {};
}

// SeenLines splits a file recorded by the fake tools on CRLF. A trailing CRLF leaves a final empty
// element, which success expects at the end of seen.c.
QStringList SeenLines(const AvrToolDir& dir, const QString& name) {
    return QString::fromLatin1(dir.Read(name)).split("\r\n");
}
} // namespace

class TestCBuild : public QObject {
    Q_OBJECT
private slots:
    void usageFigure_data();
    void usageFigure();
    void success_data();
    void success();
    void compilerError_data();
    void compilerError();
    void toolErrors_data();
    void toolErrors();
    void imageBeyondFlash_data();
    void imageBeyondFlash();
    void missingCompiler();
    void refusedWithoutBoard();
};

void TestCBuild::usageFigure_data() {
    QTest::addColumn<QString>("linker");
    QTest::addColumn<QString>("figure");
    // The expected figures show the rule. In this row, after the fourth line feed come a tab and
    // then "1234 bytes de CODE". One character is dropped and the figure runs through the second
    // space, giving "1234 bytes ".
    QTest::newRow("after the fourth line feed") << "\r\nL\r\n\r\nS\r\n\t1234 bytes de CODE\r\n"
                                                << "1234 bytes ";
    // With fewer than four line feeds the scan starts at the beginning, so "X" is the dropped
    // character and "12 34 " is kept through the second space.
    QTest::newRow("fewer than four line feeds") << "X12 34 56"
                                                << "12 34 ";
    // After the dropped space only one space remains in "1234 bytes", so no figure is found and
    // the result is empty.
    QTest::newRow("fewer than two spaces") << "\n\n\n\n 1234 bytes"
                                           << "";
}

void TestCBuild::usageFigure() {
    QFETCH(QString, linker);
    QFETCH(QString, figure);
    QCOMPARE(CBuild::UsageFigure(linker), figure);
}

void TestCBuild::success_data() {
    QTest::addColumn<Board>("board");
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<int>("headLines");
    QTest::addColumn<QString>("include");
    QTest::addColumn<QString>("assembler");
    QTest::addColumn<QString>("linker");
    QTest::addColumn<QString>("panel");
    // headLines is the number of generated temp.c lines before the #asm include block: 57 for M8,
    // 99 for M16 and M32. The "//!uso 321" directive makes the fake linker report 321 bytes, while
    // the other rows get its default of 1234. M8 uses -v1 and sdata=60, the others -v3 and
    // sdata=0-FF.
    QTest::newRow("VT M8") << Board::M8 << QStringList{"void main(void) {", "}", "//!uso 321"} << 57
                           << "#include \"iom8.h\""
                           << "temp -v1 -L"
                           << "InitM8 temp libcavr -cAVR -Z(DATA)sdata=60 -Z(CODE)scode=0 "
                              "-Fintel-standard -o temp.hex -xsem -l map"
                           << " 321 bytes  usados de 7935 FLASH";
    QTest::newRow("VT M16") << Board::M16 << QStringList{"int x;"} << 99 << "#include \"iom16.h\""
                            << "temp -v3 -L"
                            << "InitM16 temp libcavr -cAVR -Z(DATA)sdata=0-FF -Z(CODE)scode=0 "
                               "-Fintel-standard -o temp.hex -xsem -l map"
                            << " 1234 bytes  usados de 16128 FLASH";
    // An empty editor still gets the header, the #asm include block and the final empty line.
    QTest::newRow("VT M32, empty editor")
        << Board::M32 << QStringList{} << 99 << "#include \"iom32.h\""
        << "temp -v3 -L"
        << "InitM32 temp libcavr -cAVR -Z(DATA)sdata=0-FF -Z(CODE)scode=0 "
           "-Fintel-standard -o temp.hex -xsem -l map"
        << " 1234 bytes  usados de 32512 FLASH";
}

void TestCBuild::success() {
    QFETCH(Board, board);
    QFETCH(QStringList, source);
    QFETCH(int, headLines);
    QFETCH(QString, include);
    QFETCH(QString, assembler);
    QFETCH(QString, linker);
    QFETCH(QString, panel);
    AvrToolDir dir(true);
    RecordingHost host(board, false, source);
    // MostrandoErro is set beforehand so the test can see that a successful build clears it.
    host.MostrandoErro = true;
    MemoryImages images;
    // An earlier build's: a word beyond this program and EEPROM data.
    images.MemFlash[2] = 0x7777;
    images.MemEEPROM[0] = 0x77;
    images.FimEEPROM = 0;
    images.HasEepromData = true;
    QCOMPARE(Build(host, dir, images), QString());

    const QStringList c = SeenLines(dir, "seen.c");
    // From headLines on, seen.c holds the include block, the editor lines verbatim, and the empty
    // element left by the final CRLF.
    QCOMPARE(c.mid(headLines),
             QStringList({"#asm", include, "#endasm"}) + source + QStringList{""});
    QCOMPARE(QString::fromLatin1(dir.Read("seen.aavr")).trimmed(), assembler);
    QCOMPARE(QString::fromLatin1(dir.Read("seen.xlink")).trimmed(), linker);
    QCOMPARE(host.Panel1, panel);
    QVERIFY(host.Built);
    QVERIFY(!host.MostrandoErro);
    // Words 0 and 1 are loaded, and FimFlash reads 1.
    QCOMPARE(images.FimFlash, quint16(1));
    QCOMPARE(images.MemFlash[0], quint16(0xC001));
    QCOMPARE(images.MemFlash[1], quint16(0x9508));
    QCOMPARE(images.MemFlash[2], quint16(0));
    QVERIFY(!images.HasEepromData);
    QCOMPARE(images.MemEEPROM[0], quint8(0));
    QVERIFY(host.Assembler.startsWith("Listagem C"));
    // Of the build's files, only the listing temp.lst is left in the directory.
    QCOMPARE(dir.Leftovers(), QStringList{"temp.lst"});
}

void TestCBuild::compilerError_data() {
    QTest::addColumn<QStringList>("source");
    QTest::addColumn<QStringList>("pane");
    QTest::addColumn<int>("markedLine");
    // The compiler's CRLF output splits into an empty first line and "Sem erros " with its
    // trailing space kept. No source line is marked (-1).
    QTest::newRow("success text with a trailing space")
        << QStringList{"int x;", "//!saida \\r\\nSem erros \\r\\n"} << QStringList{"", "Sem erros "}
        << -1;
    // The compiler quotes the offending line after one character of its own; that line is
    // selected, whatever empty lines stand above it.
    QTest::newRow("quoted line is selected")
        << QStringList{"int a;", "", "int b;", "", "", "x = 1 +; //!erro", "int c;"}
        << QStringList{">x = 1 +; //!erro", "erro de sintaxe"} << 5;
}

void TestCBuild::compilerError() {
    QFETCH(QStringList, source);
    QFETCH(QStringList, pane);
    QFETCH(int, markedLine);
    AvrToolDir dir;
    RecordingHost host(Board::M8, false, source);
    // Built starts true so the test shows that a compiler error clears it.
    host.Built = true;
    MemoryImages images;
    QCOMPARE(Build(host, dir, images), QString());
    QVERIFY(host.MostrandoErro);
    QCOMPARE(host.OutputPane, pane);
    QCOMPARE(host.PaneFocused, 1);
    QCOMPARE(host.MarkedLine(), markedLine);
    QVERIFY(!host.Built);
    // After a compiler error the assembler never runs, and no intermediate file remains.
    QVERIFY(!dir.Has("seen.aavr"));
    QCOMPARE(dir.Leftovers(), QStringList{});
}

void TestCBuild::toolErrors_data() {
    QTest::addColumn<Board>("board");
    QTest::addColumn<QString>("directive");
    QTest::addColumn<QString>("shown"); // in the error window; empty: the build succeeds
    // This linker output holds a single "Error[" line and a usage of 99 bytes. M8 treats it as
    // success; M16 shows it in the error window.
    const QString singular =
        "//!xlink-saida \\r\\nL\\r\\nError[1]: aviso\\r\\n\\r\\n\\t99 bytes de CODE\\r\\n";
    QTest::newRow("assembler Error[") << Board::M16 << "//!aavr-erro"
                                      << "temp.s90(12): Error[23]: simbolo indefinido";
    QTest::newRow("VT M8 linker Errors[") << Board::M8 << "//!xlink-erro"
                                          << "Error[46]: simbolo externo indefinido";
    QTest::newRow("VT M8 linker Error[ alone is success") << Board::M8 << singular << "";
    QTest::newRow("VT M16 linker Error[") << Board::M16 << singular << "Error[1]: aviso";
}

void TestCBuild::toolErrors() {
    QFETCH(Board, board);
    QFETCH(QString, directive);
    QFETCH(QString, shown);
    AvrToolDir dir;
    RecordingHost host(board, false, {"int x;", directive});
    MemoryImages images;
    QCOMPARE(Build(host, dir, images), QString());
    // Assembler and linker errors go to the Errors window, never to the output pane that
    // MostrandoErro tracks.
    QVERIFY(!host.MostrandoErro);
    if (shown.isEmpty()) {
        QVERIFY(host.Built);
        QVERIFY(!host.Errors.IsVisible());
        QCOMPARE(host.Panel1, " 99 bytes  usados de 7935 FLASH");
        return;
    }
    QVERIFY(host.Errors.IsVisible());
    QVERIFY2(host.Errors.Lines().contains(shown), qPrintable(host.Errors.Text()));
    QVERIFY(!host.Built);
    // On failure Panel1 keeps its earlier text, and no image is loaded, so FimFlash stays 0.
    QCOMPARE(host.Panel1, QString("antes"));
    QCOMPARE(images.FimFlash, quint16(0));
}

// The linker's image must fit in the board's flash less the boot loader's share.
void TestCBuild::imageBeyondFlash_data() {
    QTest::addColumn<Board>("board");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("message");
    QTest::newRow("VT M8, data at 0x2000")
        << Board::M8 << "//!hex :042000000C94330009"
        << QString::fromUtf8("o endereço 0x2000 fica fora da memória FLASH da placa Vortan M8 "
                             "(7935 bytes para o programa).");
    QTest::newRow("VT M16, the boot loader's share")
        << Board::M16 << "//!hex :023F00000C941F"
        << QString::fromUtf8("o endereço 0x3F00 fica fora da memória FLASH da placa Vortan M16 "
                             "(16128 bytes para o programa).");
    QTest::newRow("VT M32, the boot loader's share")
        << Board::M32 << "//!hex :027F00000C94DF"
        << QString::fromUtf8("o endereço 0x7F00 fica fora da memória FLASH da placa Vortan M32 "
                             "(32512 bytes para o programa).");
}

void TestCBuild::imageBeyondFlash() {
    QFETCH(Board, board);
    QFETCH(QString, record);
    QFETCH(QString, message);
    AvrToolDir dir;
    RecordingHost host(board, false, {"//!hex :020000003412B8", record});
    MemoryImages images;
    QCOMPARE(Build(host, dir, images),
             QString::fromUtf8("Linha 2 de temp.hex: %1 A carga da imagem foi interrompida.")
                 .arg(message));
    QVERIFY(!host.Built);
    QCOMPARE(images.MemFlash[0], quint16(0x1234));
}

void TestCBuild::missingCompiler() {
    AvrToolDir dir;
    // Without the compiler executable, the runner's generic launch failure text comes back as the
    // build error.
    QFile::remove(dir.File("VTC.EXE"));
    RecordingHost host(Board::M8, false, {"int x;"});
    MemoryImages images;
    QCOMPARE(Build(host, dir, images), "Could not execute command line!");
}

void TestCBuild::refusedWithoutBoard() {
    AvrToolDir dir;
    // With no board selected the build reports some error and leaves no files behind.
    RecordingHost host(Board::None, false, {"int x;"});
    MemoryImages images;
    QVERIFY(!Build(host, dir, images).isEmpty());
    QCOMPARE(dir.Leftovers(), QStringList{});
}

QTEST_MAIN(TestCBuild)
#include "tst_cbuild.moc"
