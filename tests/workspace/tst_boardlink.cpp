// SPDX-License-Identifier: GPL-3.0-or-later
// The board link without a window: the port menu's choice, refused under a running command,
// and the AVR board's reset state.
#include "board/serialport.h"
#include "common/settings.h"
#include "common/targetmodel.h"
#include "sim/avrboard.h"
#include "sim/simbackend.h"
#include "support/recordingview.h"
#include "support/scripteddialogs.h"
#include "workspace/boardlink.h"
#include "workspace/commandrunner.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A link over a temporary program directory, its port reaching a simulated VT M8.
struct Fixture {
    AvrBoard board; // outlives the port
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingView view;
    Settings settings{Settings::PathIn(dir.path())};
    TargetModel target{nullptr, nullptr};
    CommandRunner runner{dir.path(), dialogs, view};
    BoardLink link{dir.path() + QLatin1Char('/'), dialogs, view, settings, target, runner};

    Fixture() {
        target.SelectBoard(Board::M8);
        link.Port().SetBackendFactory([this] { return std::make_unique<SimBackend>(&board); });
    }
};

} // namespace

class TestBoardLink : public QObject {
    Q_OBJECT
private slots:
    // A port chosen in the menu gets the check mark and is remembered; while a command holds
    // the port, another choice is refused and the mark goes back to the port in use.
    void portChoice() {
        Fixture f;
        f.link.SelectPort(2);
        QCOMPARE(f.view.Checked, QStringLiteral("COM2"));
        QCOMPARE(f.settings.Port(), QStringLiteral("COM2"));
        QCOMPARE(f.link.Port().PortName(), QStringLiteral("COM2"));

        f.link.Port().Claim(QStringLiteral("Download"));
        f.view.Checked = QStringLiteral("COM3"); // the menu checks the item it was clicked on
        f.link.SelectPort(3);
        QCOMPARE(f.dialogs.Texts(), QStringList{SerialPort::BusyMessage("Download")});
        QCOMPARE(f.view.Checked, QStringLiteral("COM2"));
        QCOMPARE(f.settings.Port(), QStringLiteral("COM2"));
        QCOMPARE(f.link.Port().PortName(), QStringLiteral("COM2"));
        f.link.Port().Release(QStringLiteral("Download"));
    }

    // The reset buttons: released, the board runs with the port open; held, the port is
    // closed. A port held by another command refuses the release and changes nothing.
    void resetState() {
        Fixture f;
        QVERIFY(!f.link.ResetReleased());
        f.link.ReleaseReset();
        QVERIFY(f.link.ResetReleased());
        QVERIFY(f.view.ResetReleased);
        QVERIFY(f.link.Port().IsOpen());
        QVERIFY(f.board.Dtr() && f.board.Rts());

        f.link.HoldReset();
        QVERIFY(!f.link.ResetReleased());
        QVERIFY(!f.view.ResetReleased);
        QVERIFY(!f.link.Port().IsOpen());
        QVERIFY(f.dialogs.Messages.isEmpty());

        f.link.Port().Claim(QStringLiteral("Terminal"));
        f.link.ReleaseReset();
        QCOMPARE(f.dialogs.Texts(), QStringList{SerialPort::BusyMessage("Terminal")});
        QVERIFY(!f.link.ResetReleased());
        QVERIFY(!f.view.ResetReleased);
        f.link.Port().Release(QStringLiteral("Terminal"));
    }
};

QTEST_GUILESS_MAIN(TestBoardLink)
#include "tst_boardlink.moc"
