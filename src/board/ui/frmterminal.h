// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/terminalsession.h"

#include <QDialog>

class Dialogs;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class ResetState;
class SerialPort;
class TerminalPlot;

// The "Terminal" window: a plain serial terminal for a running AVR board, a view over its
// TerminalSession. What is typed goes to the board byte by byte while the port is open; what
// the board sends is shown line by line. Its reset buttons follow the board's one reset
// state: "Libera Reset" opens the port (reset released), "Mantém em Reset" closes it.
// The controls keep their names as object names (Memo1 the receive area, Memo2 the typing
// area, cmdResetOn, ComboBox1, ...).
class frmTerminal : public QDialog {
    Q_OBJECT
public:
    frmTerminal(SerialPort& port, ResetState& reset, Dialogs* dialogs, QWidget* parent = nullptr);

    // The receive area keeps this many lines; older ones scroll away.
    static constexpr int kMaxLines = 10000;

    TerminalSession& Session() { return m_session; }
    const NumberPlot& Numbers() const { return m_session.Numbers(); }
    bool Logging() const { return m_session.Logging(); }
    bool SendingFile() const { return m_session.SendingFile(); }
    // Starts the log on that file (what "Gravar log..." does once a file is chosen).
    bool StartLog(const QString& path);
    void StopLog();
    // Sends a file's bytes (what "Enviar arquivo..." does once a file is chosen).
    void SendFile(const QByteArray& data);

public slots:
    void FormActivate();
    void ComboBox1Change();
    void SpeedButton1Click();
    void cmdResetOnClick();
    void cmdResetOffClick();
    void cmdEndClick();
    void cmdHexClick();
    void cmdLogClick();
    void cmdGraficoClick();
    void cmdEnviarClick();
    void cmdEnviarArquivoClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateToolButtons();
    void CreateAreas();
    void FormCreate();
    void ConnectSession();
    void ShowReset(bool released);
    void ShowLogging(bool on);

    Dialogs* m_dialogs;
    TerminalSession m_session;

    // The row of tool buttons.
    QToolButton* m_resetOnButton = nullptr;  // cmdResetOn, "Libera Reset"
    QToolButton* m_resetOffButton = nullptr; // cmdResetOff, "Mantém em Reset"
    QToolButton* m_clearButton = nullptr;    // SpeedButton1, "Apaga"
    QComboBox* m_rateList = nullptr;         // ComboBox1
    QToolButton* m_endButton = nullptr;      // cmdEnd, "Fim"
    QToolButton* m_hexButton = nullptr;      // cmdHex: the receive area as hex lines
    QToolButton* m_timeButton = nullptr;     // cmdHora: each received line after its time
    QToolButton* m_logButton = nullptr;      // cmdLog: "Gravar log..." / "Parar log"
    QToolButton* m_plotButton = nullptr;     // cmdGrafico
    QToolButton* m_sendFileButton = nullptr; // cmdEnviarArquivo
    // The areas and the line row.
    QPlainTextEdit* m_receiveArea = nullptr; // Memo1
    QPlainTextEdit* m_hexArea = nullptr;     // MemoHex, in the receive area's place
    QPlainTextEdit* m_typingArea = nullptr;  // Memo2
    QLineEdit* m_lineEdit = nullptr;         // txtLinha
    QComboBox* m_lineEndList = nullptr;      // cboFimLinha: "nenhum", "CR", "LF", "CR LF"
    QPushButton* m_sendLineButton = nullptr; // cmdEnviar
    QProgressBar* m_sendProgress = nullptr;  // barEnvio: the file being sent
    TerminalPlot* m_plotWindow = nullptr;    // the "Gráfico" window
};
