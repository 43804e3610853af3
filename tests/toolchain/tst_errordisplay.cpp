// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ui/colormemo.h"
#include "support/windowparts.h"
#include "toolchain/errordisplay.h"
#include "toolchain/ui/frmerro.h"

#include <QTest>

class TestErrorDisplay : public QObject {
    Q_OBJECT
private slots:
    void showStep_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        // The first two lines are blanked as a banner, and the first later line containing "ERRO"
        // is selected. The start counts two characters per line break: after two blanked lines and
        // "ab", "ERRO" begins at 6.
        QTest::newRow("ERRO on line 2") << QStringList{"banner", "x", "abERRO:12"}
                                        << QStringList{"", "", "abERRO:12"} << 6 << 9;
        QTest::newRow("banner lines never match") << QStringList{"ERRO", "ERRO 2", "ok", "ERRO 4"}
                                                  << QStringList{"", "", "ok", "ERRO 4"} << 8 << 6;
        // The match is case-sensitive, so "Erro" and "Error" are not selected.
        QTest::newRow("other case") << QStringList{"", "", "Erro", "Error"}
                                    << QStringList{"", "", "Erro", "Error"} << -1 << 0;
        // A lone line is still blanked, and nothing is selected. An empty list is left unchanged.
        QTest::newRow("one line") << QStringList{"ERRO"} << QStringList{""} << -1 << 0;
        QTest::newRow("empty") << QStringList{} << QStringList{} << -1 << 0;
    }
    void showStep() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, after);
        QFETCH(int, start);
        QFETCH(int, length);
        auto sel = ErrorShowStep(lines);
        QCOMPARE(lines, after);
        QCOMPARE(sel.has_value(), start >= 0);
        if (sel) QCOMPARE(*sel, (TextSelection{start, length}));
    }

    void marcaLinha_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("line"); // -1: none
        const QStringList abc{"a", "", "c"};
        // n counts only non-empty lines, starting from 1. Here n=2 skips the empty line and finds
        // "c" at index 2.
        QTest::newRow("empty lines not counted") << abc << 2 << 2;
        QTest::newRow("first") << abc << 1 << 0;
        // n=0 matches only when the text begins with an empty line, and then gives index 0.
        QTest::newRow("zero, first line not empty") << abc << 0 << -1;
        QTest::newRow("zero, first line empty") << QStringList{"", "x"} << 0 << 0;
        QTest::newRow("zero, empty lines first") << QStringList{"", "", "x"} << 0 << 0;
        QTest::newRow("empty line after the n-th") << QStringList{"a", "", "", "b"} << 1 << 0;
        // An n beyond the count of non-empty lines, or a negative n, gives no line.
        QTest::newRow("past the end") << abc << 3 << -1;
        QTest::newRow("negative") << abc << -1 << -1;
    }
    void marcaLinha() {
        QFETCH(QStringList, lines);
        QFETCH(int, n);
        QFETCH(int, line);
        QCOMPARE(MarcaLinhaLine(lines, n), line < 0 ? std::nullopt : std::optional<int>(line));
    }

    void errorWindowShowsAndSelects() {
        frmErro w;
        // The window starts hidden, so this call applies the same blanking and selection as
        // ErrorShowStep.
        MostraErro(w, "Assembler v2\nCopyright\nabERRO:12\nfim");
        QVERIFY(w.isVisible());
        QCOMPARE(Part<ColorMemo>(w, "Memo1")->Lines(), (QStringList{"", "", "abERRO:12", "fim"}));
        QCOMPARE(Part<ColorMemo>(w, "Memo1")->SelectionStart(), 6);
        QCOMPARE(Part<ColorMemo>(w, "Memo1")->SelectionLength(), 9);

        // Already visible: the text is shown whole and nothing is selected.
        MostraErro(w, "linha 0\nlinha 1\nERRO 2");
        QCOMPARE(Part<ColorMemo>(w, "Memo1")->Lines(),
                 (QStringList{"linha 0", "linha 1", "ERRO 2"}));
        QCOMPARE(Part<ColorMemo>(w, "Memo1")->SelectionLength(), 0);
        // The window title is "Erros" whether or not a selection was made.
        QCOMPARE(w.windowTitle(), QString("Erros"));
    }
};

QTEST_MAIN(TestErrorDisplay)
#include "tst_errordisplay.moc"
