// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/serialport.h"
#include "board/ui/frmplaca.h"
#include "board/ui/frmterminal.h"
#include "common/safewrite.h"
#include "editor/ui/colormemo.h"
#include "sim/inprocessboard.h"
#include "support/avrprograms.h"
#include "support/avrtooldir.h"
#include "support/scripteddialogs.h"
#include "support/windowparts.h"
#include "workspace/ui/mainwindow.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>

// "Placa simulada" in the IDE: the port menu's simulated board runs the program that
// "Compila e Grava" wrote (real avr-gcc programs from tests/data/avrprograms, handed over by
// the stand-in linker), the terminal shows its UART and the pins window its LEDs.
class TestSimulatedBoard : public QObject {
    Q_OBJECT

    std::unique_ptr<AvrToolDir> m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<InProcessBoardProvider> m_sim;
    std::unique_ptr<MainWindow> m_window;

    void MakeWindow() {
        m_window.reset();
        m_sim = std::make_unique<InProcessBoardProvider>(m_dir->Path());
        m_window =
            std::make_unique<MainWindow>(m_dir->Path(), false, &m_dialogs, nullptr, m_sim.get());
        m_window->show();
    }
    // A window on the simulated VT M8 with C, its pins window shown.
    MainWindow& SimulatedM8() {
        MakeWindow();
        MainWindow& w = *m_window;
        w.mnuCClick();
        w.mnuVTM8Click();
        w.mnuSimuladaClick();
        return w;
    }
    void ProgramM8(const QString& program) {
        MainWindow& w = *m_window;
        w.mnuCClick();
        w.mnuVTM8Click();
        Part<ColorMemo>(w, "RichEdit1")->SetLines(AvrPrograms::CSource(program));
        w.cmdGravaM8Click();
        QVERIFY2(m_dialogs.Messages.isEmpty(), qPrintable(m_dialogs.Messages.value(0).Text));
        QCOMPARE(Part<QLabel>(w, "Panel2")->text(), QStringLiteral("VT AVR 1.0"));
    }

private slots:
    void init() {
        m_dir = std::make_unique<AvrToolDir>();
        m_dialogs = ScriptedDialogs();
    }
    void cleanup() {
        m_window.reset();
        m_sim.reset();
    }

    // Compila e Grava, then the terminal's Libera Reset shows the greeting; holding the reset
    // stops the program. The choice and the program survive a restart of the IDE.
    void greetingInTheTerminal() {
        MainWindow& w = SimulatedM8();
        QVERIFY(Part<QAction>(w, "mnuSimulada")->isChecked());
        QVERIFY(TopLevelPart<frmPlaca>("frmPlaca") &&
                TopLevelPart<frmPlaca>("frmPlaca")->isVisible());
        ProgramM8(QStringLiteral("greeting"));

        frmTerminal& t = *Part<frmTerminal>(w, "frmTerminal");
        const QPlainTextEdit* receive = Part<QPlainTextEdit>(t, "Memo1");
        t.show();
        t.cmdResetOnClick();
        QTRY_VERIFY2_WITH_TIMEOUT(receive->toPlainText().contains(QStringLiteral("2\n")),
                                  qPrintable(receive->toPlainText()), 5000);
        QVERIFY2(receive->toPlainText().startsWith(QStringLiteral("Ola do AVR!\n1\n")),
                 qPrintable(receive->toPlainText()));
        QVERIFY(m_sim->Running());
        t.cmdResetOffClick();
        QVERIFY(!m_sim->Running());
        t.cmdEndClick();

        MakeWindow();
        QVERIFY(Part<QAction>(*m_window, "mnuSimulada")->isChecked());
        m_window->cmdResetOnClick();
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->Running(), 5000);
        QVERIFY(m_dialogs.Messages.isEmpty());
    }

    // The pins window follows the blink program's LED on PB0 and its reset button restarts
    // the program.
    void blinkingLed() {
        MainWindow& w = SimulatedM8();
        ProgramM8(QStringLiteral("blink"));
        w.cmdResetOnClick();
        frmPlaca& placa = *TopLevelPart<frmPlaca>("frmPlaca");
        QSet<bool> shown;
        const auto sawBoth = [&] {
            if (placa.ShownPins()[0].Output(0)) shown << placa.ShownPins()[0].Lit(0);
            return shown.size() == 2;
        };
        QTRY_VERIFY_WITH_TIMEOUT(sawBoth(), 10000);
        QCOMPARE(Part<QLabel>(placa, "lblEstado")->text(),
                 QString::fromUtf8("Programa em execução"));

        Part<QPushButton>(placa, "cmdReset")->click();
        QVERIFY(m_sim->Running());
        w.cmdResetOffClick();
        QTRY_VERIFY2(
            Part<QLabel>(placa, "lblEstado")->text().startsWith(QStringLiteral("Programa parado")),
            qPrintable(Part<QLabel>(placa, "lblEstado")->text()));
        // Held in reset, the chip drives nothing: the LED's pin shows as an input again.
        QTRY_COMPARE(placa.ShownPins()[0].ddr, quint8(0));
        QVERIFY(m_dialogs.Messages.isEmpty());
    }

    // The pins window is a window of its own: not kept above the IDE, clear of its tool bar,
    // and usable beside the modal terminal, where its Reset shows an effect.
    void pinsWindowBesideTheTerminal() {
        MainWindow& w = SimulatedM8();
        frmPlaca& placa = *TopLevelPart<frmPlaca>("frmPlaca");
        QVERIFY(QTest::qWaitForWindowExposed(&placa));
        QVERIFY(!placa.windowHandle()->transientParent());
        QVERIFY(!placa.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const auto* bar = Part<QWidget>(w, "SpeedBar");
        const QRect barOnScreen(bar->mapToGlobal(QPoint()), QSize(w.width(), bar->height()));
        QVERIFY(!placa.frameGeometry().intersects(barOnScreen));
        QVERIFY(placa.screen()->availableGeometry().contains(placa.frameGeometry()));

        QSignalSpy pressed(Part<QPushButton>(placa, "cmdReset"), &QPushButton::clicked);
        bool terminalShown = false;
        QTimer::singleShot(0, &placa, [&] {
            terminalShown = Part<frmTerminal>(w, "frmTerminal")->isVisible();
            // Through the window system, where a modal window blocks the windows it owns.
            QTest::mouseClick(
                placa.windowHandle(), Qt::LeftButton, {},
                Part<QPushButton>(placa, "cmdReset")
                    ->mapTo(&placa, Part<QPushButton>(placa, "cmdReset")->rect().center()));
            Part<frmTerminal>(w, "frmTerminal")->cmdEndClick();
        });
        w.cmdTerminalClick();
        QVERIFY(terminalShown);
        QCOMPARE(pressed.count(), 1);
    }

    // A board that cannot keep what it received (its memory file cannot be written) says so
    // after the programming, which itself went through.
    void lostMemoryIsReported() {
        QVERIFY(QDir(m_dir->Path()).mkdir(InProcessBoard::FlashFile()));
        MainWindow& w = SimulatedM8();
        Part<ColorMemo>(w, "RichEdit1")->SetLines(AvrPrograms::CSource(QStringLiteral("greeting")));
        w.cmdGravaM8Click();
        QCOMPARE(m_dialogs.Texts(),
                 QStringList{SafeWrite::ErrorText(
                     QDir(m_dir->Path()).filePath(InProcessBoard::FlashFile()))});
    }

    // A program that crashed says why in the pins window, until the reset is held.
    void crashReasonInThePinsWindow() {
        m_dir->Write(InProcessBoard::FlashFile(), QByteArray("\x01\x00", 2));
        m_dir->Write(InProcessBoard::BoardFile(), "M8");
        MainWindow& w = SimulatedM8();
        frmPlaca& placa = *TopLevelPart<frmPlaca>("frmPlaca");
        w.cmdResetOnClick();
        QTRY_COMPARE(Part<QLabel>(placa, "lblEstado")->text(),
                     QString::fromUtf8("Programa parado: instrução inválida (0x0001) no "
                                       "endereço 0x0000 do programa"));
        // The reason's lines show whole: the window grew for them.
        QTRY_VERIFY(Part<QLabel>(placa, "lblEstado")->height() >=
                    Part<QLabel>(placa, "lblEstado")
                        ->heightForWidth(Part<QLabel>(placa, "lblEstado")->width()));
        w.cmdResetOffClick();
        QTRY_COMPARE(Part<QLabel>(placa, "lblEstado")->text(),
                     QStringLiteral("Programa parado (reset ou sem programa)"));
        QVERIFY(m_dialogs.Messages.isEmpty());
    }
};

QTEST_MAIN(TestSimulatedBoard)
#include "tst_simulatedboard.moc"
