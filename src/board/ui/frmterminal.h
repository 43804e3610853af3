#pragma once

#include "board/filesender.h"
#include "board/numberplot.h"
#include "board/terminallog.h"
#include "board/terminaltext.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class Dialogs;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class SerialPort;
class TerminalPlot;

// The "Terminal" window: a plain serial terminal for a running AVR board. What is typed goes
// to the board byte by byte while the port is open; what the board sends is shown line by
// line. Its own reset buttons open the port (reset released) and close it (reset held).
class frmTerminal : public QDialog {
    Q_OBJECT
public:
    frmTerminal(SerialPort* port, Dialogs* dialogs, QWidget* parent = nullptr);

    QToolButton* cmdResetOn = nullptr;
    QToolButton* cmdResetOff = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QToolButton* cmdEnd = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // receive area
    QPlainTextEdit* Memo2 = nullptr; // typing area

    // Views and tools beside the plain terminal.
    QToolButton* cmdHex = nullptr;  // "Hex": the receive area as hex lines
    QToolButton* cmdHora = nullptr; // "Hora": each received line after its time
    QToolButton* cmdLog = nullptr;  // "Gravar log..." / stop
    QToolButton* cmdGrafico = nullptr;
    QToolButton* cmdEnviarArquivo = nullptr;
    QPlainTextEdit* MemoHex = nullptr; // the hex view, in the receive area's place
    QLineEdit* txtLinha = nullptr;
    QComboBox* cboFimLinha = nullptr; // "nenhum", "CR", "LF", "CR LF"
    QPushButton* cmdEnviar = nullptr;
    QProgressBar* barEnvio = nullptr; // the file being sent
    TerminalPlot* Grafico = nullptr;

    // Bytes the board sent (the main window's ComPort1RxChar hands them over). They reach the
    // receive area in batches on a short timer, so that a board pouring out text costs one
    // repaint per batch rather than one per byte.
    void Received(const QByteArray& bytes);
    // Puts what waits for the next batch into the receive area now.
    void FlushReceived();

    // How long received bytes may wait for their batch.
    static constexpr int kBatchMs = 30;
    // The receive area keeps this many lines; older ones scroll away.
    static constexpr int kMaxLines = 10000;
    // Received bytes kept to draw the hex view when it is switched on.
    static constexpr int kHexKeepBytes = 64 * 1024;

    // The line end "Enviar" adds, per cboFimLinha entry.
    static QByteArray LineEnd(int index);
    const NumberPlot& Numbers() const { return m_numbers; }
    bool Logging() const { return m_log.IsOpen(); }
    bool SendingFile() const { return m_sender.Sending(); }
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
    void FormCreate();
    void CreateExtras();
    void RebuildHex();
    void LogText(const QString& text);
    // The view changed: the log goes on in the new one from a fresh line.
    void RestartLogFormat();
    // A port failure is shown as the program's general failure handler does; the window
    // stays open.

    SerialPort* m_port;
    Dialogs* m_dialogs;
    QString m_pending;
    int m_column = 0; // length of the receive area's last line, pending text included
    QTimer m_batch;

    struct Chunk {
        QTime at;
        QByteArray bytes;
    };
    QList<Chunk> m_recent; // the last kHexKeepBytes received, for RebuildHex
    qint64 m_recentBytes = 0;
    QString m_pendingHex;
    bool m_hexPartialShown = false;
    TerminalText::LineStamper m_stamper;
    TerminalText::HexLayout m_hex;
    TerminalLog m_log;
    std::optional<TerminalText::LogFormat> m_logFormat;
    QString m_pendingLog;
    NumberPlot m_numbers;
    QElapsedTimer m_steady;
    FileSender m_sender;
};
