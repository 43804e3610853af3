#pragma once

#include "board/vt1debug.h"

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
// words, and counts the packets in its caption. Its receive loop runs when the window is
// activated, once per showing, and keeps the rest of the program usable while it waits.
class frmDebug : public QWidget, public Vt1Debug::View {
    Q_OBJECT
public:
    // cancelado / setCancelado: the main window's shared Escape flag.
    frmDebug(SerialPort* port, Dialogs* dialogs, std::function<bool()> cancelado,
             std::function<void(bool)> setCancelado, QWidget* parent = nullptr);

    QLabel* txtB[Vt1Debug::kPanels] = {};
    QPushButton* cmdFechar = nullptr;
    QRadioButton* opByte = nullptr;
    QRadioButton* opWord = nullptr;
    QTimer* Timer1 = nullptr;
    // "Gráfico": shows the plot beside the panels, kPlotWidth wide where the screen has room.
    QCheckBox* chkGrafico = nullptr;
    static constexpr int kPlotWidth = 520;
    DebugPlot* Grafico = nullptr;

    // The receive loop (returns when it ends). Does nothing when a loop already runs or has
    // run during this showing.
    void FormActivate();
    bool LoopRunning() const { return m_running; }
    bool LoopEnded() const { return m_loopEnded; }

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
    QList<QWidget*> m_plotButtons; // shown with the plot, in the window's column of buttons
    SerialPort* m_port;
    Dialogs* m_dialogs;
    std::function<bool()> m_cancelado;
    std::function<void(bool)> m_setCancelado;
    bool m_running = false;
    bool m_ranThisShowing = false;
    bool m_loopEnded = false;
};
