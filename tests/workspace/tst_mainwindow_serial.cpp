// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/serialport.h"
#include "board/ui/debugplot.h"
#include "board/ui/frmdebug.h"
#include "board/ui/plotview.h"
#include "common/ui/screenfit.h"
#include "editor/ui/colormemo.h"
#include "editor/ui/gradprogress.h"
#include "sim/simbackend.h"
#include "sim/vt1board.h"
#include "support/scripteddialogs.h"
#include "support/verifycmp.h"
#include "support/windowparts.h"
#include "workspace/ui/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>

// The main window's serial commands on an in-process VT1 board.
class TestMainWindowSerial : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts backend creations, one per attempt to open the port; init resets it before each test.
    int m_opens = 0;

    // Builds a window on the VT1 whose port reaches the given in-process board, with a two-line
    // program in the editor; the board is captured by reference and must outlive the window, which
    // each test ensures by declaring it first.
    std::unique_ptr<MainWindow> Window(ScriptedDialogs& dialogs, Vt1Board& board) {
        // QFile::copy does not overwrite an existing file, so the copy from an earlier test is
        // removed first.
        QFile::remove(m_dir.filePath(QStringLiteral("vt1.exe")));
        QFile::copy(QStringLiteral(VORTAN_TEST_DOUBLES "/vt1.exe"),
                    m_dir.filePath(QStringLiteral("vt1.exe")));
        // Owner read and execute only, so the copied test double can be run.
        QFile(m_dir.filePath(QStringLiteral("vt1.exe")))
            .setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        auto w = std::make_unique<MainWindow>(m_dir.path(), false, &dialogs);
        w->mnuVT1Click();
        // Each port open gets a fresh SimBackend on the same board and is counted in m_opens.
        w->Work().Link().Port().SetBackendFactory([this, &board] {
            ++m_opens;
            return std::make_unique<SimBackend>(&board);
        });
        Part<ColorMemo>(*w, "RichEdit1")->setPlainText(QStringLiteral("'obj 20\nlet b0 = 1"));
        return w;
    }

private slots:
    void init() { m_opens = 0; }

    // Download with the source not built: the build runs first, then the image goes over.
    void downloadBuildsThenSends() {
        ScriptedDialogs dialogs;
        Vt1Board board;
        auto w = Window(dialogs, board);
        // Download starts from an unbuilt source and ends built, and the board then holds exactly
        // the bytes of code.obj.
        QVERIFY(!w->Work().Compilado());
        w->cmdDownloadClick();
        QVERIFY(w->Work().Compilado());
        QFile obj(m_dir.filePath(QStringLiteral("code.obj")));
        QVERIFY(obj.open(QIODevice::ReadOnly));
        QCOMPARE(board.Image(), obj.readAll());
        QCOMPARE(Part<QLabel>(*w, "Panel2")->text(), QStringLiteral(" Firmware versão 2.1"));
        // After the transfer the progress panel is back at zero without a percentage, and the port
        // is closed and unclaimed.
        QCOMPARE(Part<GradProgress>(*w, "Panel3")->Position(), 0);
        QVERIFY(!Part<GradProgress>(*w, "Panel3")->ShowPercent());
        QVERIFY(!w->Work().Link().Port().IsOpen());
        QVERIFY(!w->Work().Link().Port().Busy());
        QVERIFY(dialogs.Messages.isEmpty());
    }

    void escapeEndsTheSearch() {
        ScriptedDialogs dialogs;
        Vt1BoardOptions o;
        // A silent board never answers, so the search can end only through Cancelado.
        o.silent = true;
        Vt1Board board(o);
        auto w = Window(dialogs, board);
        QString during;
        // The timer fires while the download's search is running, 100 ms in, reads the status text
        // there and raises Cancelado, the flag Escape sets.
        QTimer::singleShot(100, [&] {
            during = Part<QLabel>(*w, "Panel2")->text();
            w->Work().Commands().SetCancelado(true);
        });
        w->cmdDownloadClick();
        QCOMPARE(during, QStringLiteral("Procurando VT, ESC cancela"));
        // Once cancelled, the status text is cleared and no message appears.
        QCOMPARE(Part<QLabel>(*w, "Panel2")->text(), QString());
        QVERIFY(!w->Work().Link().Port().IsOpen());
        QVERIFY(dialogs.Messages.isEmpty());
    }

    // While one command holds the port, the others that need it are refused.
    void secondCommandRefused() {
        ScriptedDialogs dialogs;
        Vt1Board board;
        auto w = Window(dialogs, board);
        // COM1 is chosen before the port is claimed for "Download"; download, debug and a switch
        // to COM2 then each get the same busy message, no open is tried and the choice stays COM1.
        w->mnuCOMClick(1);
        w->Work().Link().Port().Claim(QStringLiteral("Download"));
        const QString busy = SerialPort::BusyMessage(QStringLiteral("Download"));
        w->cmdDownloadClick();
        w->cmdDebugClick();
        w->mnuCOMClick(2);
        QCOMPARE(dialogs.Texts(), (QStringList{busy, busy, busy}));
        QCOMPARE(m_opens, 0);
        QVERIFY(!Part<frmDebug>(*w, "frmDebug")->isVisible());
        QCOMPARE(w->Work().Link().Port().PortName(), QStringLiteral("COM1"));
        QVERIFY(Part<QAction>(*w, "mnuCOM1")->isChecked());
        QVERIFY(!Part<QAction>(*w, "mnuCOM2")->isChecked());
        // Released so the claim does not outlast the test.
        w->Work().Link().Port().Release(QStringLiteral("Download"));
    }

    // Switching the plot on grows the debug window: it stays on the screen, its plot sized to
    // the room there is, "Salvar CSV...", "Limpar" and "Fechar" within reach.
    void debugPlotStaysOnTheScreen() {
        ScriptedDialogs dialogs;
        Vt1Board board;
        auto w = Window(dialogs, board);
        // The port fails to open: the loop ends at once and the window stays, as it does
        // after any port failure.
        w->Work().Link().Port().SetBackendFactory([&board] {
            auto backend = std::make_unique<SimBackend>(&board);
            backend->FailNextOpen(EACCES);
            return backend;
        });
        w->show();
        w->cmdDebugClick();
        frmDebug& d = *Part<frmDebug>(*w, "frmDebug");
        // QTRY_COMPARE polls while processing events, so a message shown after cmdDebugClick
        // returns still counts.
        QTRY_COMPARE(dialogs.Messages.size(), 1);
        QVERIFY(d.isVisible());
        Part<QCheckBox>(d, "chkGrafico")->setChecked(true);
        const QWidget* plot = Part<QWidget>(d, "DebugPlot");
        const QRect room = d.screen()->availableGeometry();
        // size() excludes the window frame, so ScreenFit::Frame is added before testing that the
        // whole window lies within the available area; on failure the message gives the window's
        // size.
        QTRY_VERIFY2(plot->isVisible() &&
                         room.contains(QRect(d.pos(), d.size() + ScreenFit::Frame(&d))),
                     qPrintable(QStringLiteral("%1 x %2").arg(d.width()).arg(d.height())));
        for (const char* name : {"cmdSalvarCsv", "cmdLimpar", "cmdFechar"}) {
            const QWidget* part = Part<QWidget>(d, name);
            // Each button's rectangle, mapped into the dialog, must lie inside the dialog's own
            // rectangle.
            QVERIFY2(d.rect().contains(QRect(part->mapTo(&d, QPoint()), part->size())), name);
        }
        VERIFY_CMP(Part<PlotView>(d, "Grafico")->width(), >=, PlotView::kMinimumWidth);
    }

    void portErrorIsShownAndPortClosed() {
        ScriptedDialogs dialogs;
        Vt1Board board;
        auto w = Window(dialogs, board);
        // EBUSY on open: the message carries that number, and the port ends closed and unclaimed.
        w->Work().Link().Port().SetBackendFactory([&board] {
            auto b = std::make_unique<SimBackend>(&board);
            b->FailNextOpen(EBUSY);
            return b;
        });
        w->cmdDownloadClick();
        QCOMPARE(
            dialogs.Texts(),
            QStringList{QStringLiteral("Unable to open com port (win error code: %1)").arg(EBUSY)});
        QVERIFY(!w->Work().Link().Port().IsOpen());
        QVERIFY(!w->Work().Link().Port().Busy());
    }
};

QTEST_MAIN(TestMainWindowSerial)
#include "tst_mainwindow_serial.moc"
