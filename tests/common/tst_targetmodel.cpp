// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/inifile.h"
#include "common/settings.h"
#include "common/targetmodel.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Records what the model does through RuleSwitches. On keeps the last state set for each of nine
// rule indices, all starting enabled. NumbersZ keeps only the z order last given to index 3.
struct RecordedRules : RuleSwitches {
    bool On[9] = {true, true, true, true, true, true, true, true, true};
    int NumbersZ = 0;
    void SetRuleEnabled(int p, bool on) override { On[p] = on; }
    void SetRuleZOrder(int p, int z) override {
        if (p == 3) NumbersZ = z;
    }
};
} // namespace

class TestTargetModel : public QObject {
    Q_OBJECT
private slots:
    // Start-up runs the language command, then the board command.
    void restore_data() {
        // ling and tipo are the raw LING and TIPO strings handed to Restore. The other columns
        // give the state expected after it.
        QTest::addColumn<QString>("ling");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("board");
        QTest::addColumn<bool>("basic");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("avrButtons");
        QTest::addColumn<bool>("compileC");
        QTest::newRow("defaults") << "S"
                                  << "1" << int(Board::VT1) << true << "Compilador Vortan VT1"
                                  << false << false;
        QTest::newRow("lt") << "BASIC"
                            << "LT" << int(Board::VT1LT) << true << "Compilador Vortan VT1 LT"
                            << false << false;
        QTest::newRow("c m8") << "C"
                              << "M8" << int(Board::M8) << false
                              << "Compilador Vortan M8 - Linguagem C" << true << true;
        QTest::newRow("basic m16")
            << "BASIC"
            << "M16" << int(Board::M16) << true << "Compilador Vortan M16" << true << false;
        QTest::newRow("c m32") << "C"
                               << "M32" << int(Board::M32) << false
                               << "Compilador Vortan M32 - Linguagem C" << true << true;
        // With BASIC, a TIPO of M32 ends with no board selected. The caption falls back to the M8
        // text, and the buttons are not the AVR set.
        QTest::newRow("basic m32: no board")
            << "BASIC"
            << "M32" << int(Board::None) << true << "Compilador Vortan M8" << false << false;
        // LING says C but TIPO is a VT1, and the result has BASIC checked, as when VT1 is chosen
        // by command.
        QTest::newRow("c then vt1: basic")
            << "C"
            << "1" << int(Board::VT1) << true << "Compilador Vortan VT1" << false << false;
        // Lowercase values match nothing. No board is selected, BASIC is not checked, and the
        // caption is the bare product name.
        QTest::newRow("unknown values")
            << "basic"
            << "m8" << int(Board::None) << false << "Compilador Vortan" << false << false;
    }
    void restore() {
        QFETCH(QString, ling);
        QFETCH(QString, tipo);
        QFETCH(int, board);
        QFETCH(bool, basic);
        QFETCH(QString, caption);
        QFETCH(bool, avrButtons);
        QFETCH(bool, compileC);
        // Both pointers are null: Restore works here without settings or rule switches.
        TargetModel m(nullptr, nullptr);
        m.Restore(ling, tipo);
        QCOMPARE(int(m.SelectedBoard()), board);
        QCOMPARE(m.BasicChecked(), basic);
        QCOMPARE(m.Caption(), caption);
        QCOMPARE(m.Buttons() == TargetModel::ButtonSet::Avr, avrButtons);
        // CompileCShown is compared only for rows that expect the AVR buttons.
        if (avrButtons) QCOMPARE(m.CompileCShown(), compileC);
    }

    void commandsWriteTheirChoice() {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("VT.INI"));
        Settings settings(ini.Path());
        TargetModel m(&settings, nullptr);
        // Choices go to VT.INI as they are made. A second IniFile on the same path reads back
        // LING=C and TIPO=M16 after BASIC, M16 and then C.
        m.SelectLanguage(true);
        m.SelectBoard(Board::M16);
        m.SelectLanguage(false);
        QCOMPARE(ini.ReadString("Vortan", "LING", ""), QString("C"));
        QCOMPARE(ini.ReadString("Vortan", "TIPO", ""), QString("M16"));
        QCOMPARE(m.Caption(), QString("Compilador Vortan M16 - Linguagem C"));
        QVERIFY(m.M32Enabled());
        QVERIFY(m.CompileCShown());

        // Choosing VT1 while C is selected rewrites LING to BASIC. It also disables C and M32 and
        // switches to the VT1 buttons.
        m.SelectBoard(Board::VT1);
        QCOMPARE(ini.ReadString("Vortan", "LING", ""), QString("BASIC"));
        QVERIFY(m.BasicChecked());
        QVERIFY(!m.CChecked());
        QVERIFY(!m.LanguageCEnabled());
        QVERIFY(!m.M32Enabled());
        QCOMPARE(m.Buttons(), TargetModel::ButtonSet::Vt1);
    }

    void disabledItemsDoNothing() {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("VT.INI"));
        Settings settings(ini.Path());
        TargetModel m(&settings, nullptr);
        // M32 is refused until a language has been chosen, so the board stays None.
        m.SelectBoard(Board::M32); // disabled before the first language command
        QCOMPARE(m.SelectedBoard(), Board::None);
        m.SelectBoard(Board::VT1);
        m.SelectLanguage(false); // "Linguagem C" is disabled with a VT1 board
        // BASIC stays checked, and the file still says BASIC as written when VT1 was chosen.
        QVERIFY(m.BasicChecked());
        QCOMPARE(ini.ReadString("Vortan", "LING", ""), QString("BASIC"));
    }

    void unselectingM32() {
        QTemporaryDir dir;
        IniFile ini(dir.filePath("VT.INI"));
        Settings settings(ini.Path());
        TargetModel m(&settings, nullptr);
        m.SelectBoard(Board::M8);
        m.SelectLanguage(false);
        // M32 is accepted here only because C was chosen after M8. Going back to BASIC then clears
        // the board to None and brings back the M8 caption and the AVR buttons, but TIPO in the
        // file keeps M32.
        m.SelectBoard(Board::M32);
        m.SelectLanguage(true);
        QCOMPARE(m.SelectedBoard(), Board::None);
        QCOMPARE(m.Caption(), QString("Compilador Vortan M8"));
        QCOMPARE(m.Buttons(), TargetModel::ButtonSet::Avr);
        QVERIFY(!m.CompileCShown());
        QVERIFY(!m.M32Enabled());
        QCOMPARE(ini.ReadString("Vortan", "TIPO", ""), QString("M32"));
    }

    void colouringRuleSwitches() {
        // Sequence traced: C turns rule 6 off. M8 turns rules 4 and 5 on, 0 and 1 off, and gives
        // rule 3 a z order of 2. BASIC turns 6 back on. VT1 turns 0 on but leaves 1 off, turns 4
        // to 6 off, and leaves the z order at 2. Rules 2, 7 and 8 are never disabled.
        RecordedRules rules;
        TargetModel m(nullptr, &rules);
        m.SelectLanguage(true);
        QVERIFY(!rules.On[6]);
        m.SelectBoard(Board::M8);
        QVERIFY(rules.On[4] && rules.On[5]);
        QVERIFY(!rules.On[0] && !rules.On[1]);
        QCOMPARE(rules.NumbersZ, 2);
        m.SelectLanguage(false);
        QVERIFY(rules.On[6]);
        m.SelectBoard(Board::VT1);
        QVERIFY(rules.On[0]);
        QVERIFY(!rules.On[1]); // nothing switches the Portuguese keywords back on
        QVERIFY(!rules.On[4] && !rules.On[5] && !rules.On[6]);
        QCOMPARE(rules.NumbersZ, 2);
        QVERIFY(rules.On[2] && rules.On[7] && rules.On[8]);
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestTargetModel)
#include "tst_targetmodel.moc"
