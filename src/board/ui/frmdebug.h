// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/vt1debug.h"
#include "board/vt1debugloop.h"

#include <QList>
#include <QWidget>
#include <functional>

class DebugPlot;
class Dialogs;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class SerialPort;

// The "Debug" window: shows the 14 variables a running VT1 program reports, as bytes or as
// words, and counts the packets in its caption. It starts the receive loop (Vt1DebugLoop)
// when it is activated, once per showing, and shows what the loop reports; the rest of the
// program stays usable while the loop waits. The controls keep their names as object names
// (txtB0 ... txtB13, opByte, opWord, cmdFechar, chkGrafico, Timer1).
class frmDebug : public QWidget, public Vt1Debug::View {
    Q_OBJECT
public:
    // cancelado / setCancelado: the main window's shared Escape flag.
    frmDebug(SerialPort* port, Dialogs* dialogs, std::function<bool()> cancelado,
             std::function<void(bool)> setCancelado, QWidget* parent = nullptr);

    // "Gráfico" shows the plot beside the panels, kPlotWidth wide where the screen has room.
    static constexpr int kPlotWidth = 520;

    // Runs the receive loop (returns when it ends). Does nothing when a loop already runs or
    // has run during this showing.
    void FormActivate();
    bool LoopRunning() const { return m_loop.Running(); }
    bool LoopEnded() const { return m_loop.Ended(); }

    // Vt1Debug::View
    void SetPanel(int i, const QString& text) override;
    void SetCaption(const QString& text) override;
    bool WordView() const override;
    void PacketValues(const QByteArray& vars) override;

public slots:
    void cmdFecharClick();
    void Timer1Timer();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowPlot(bool on);

    QLabel* m_panels[Vt1Debug::kPanels] = {}; // txtB0 ... txtB13
    QRadioButton* m_byteOption = nullptr;     // opByte
    QRadioButton* m_wordOption = nullptr;     // opWord
    QCheckBox* m_plotCheck = nullptr;         // chkGrafico
    QPushButton* m_closeButton = nullptr;     // cmdFechar
    DebugPlot* m_plot = nullptr;
    QTimer* m_closeTimer = nullptr; // Timer1
    QList<QWidget*> m_plotButtons;  // shown with the plot, in the window's column of buttons
    Dialogs* m_dialogs;
    std::function<bool()> m_cancelado;
    std::function<void(bool)> m_setCancelado;
    Vt1DebugLoop m_loop;
    bool m_ranThisShowing = false;
};
