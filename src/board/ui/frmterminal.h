#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>

#include <functional>

class Dialogs;
class QComboBox;
class QPlainTextEdit;
class QToolButton;
class SerialPort;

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

public slots:
    void FormActivate();
    void ComboBox1Change();
    void SpeedButton1Click();
    void cmdResetOnClick();
    void cmdResetOffClick();
    void cmdEndClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    // A port failure is shown as the program's general failure handler does; the window
    // stays open.

    SerialPort* m_port;
    Dialogs* m_dialogs;
    QString m_pending;
    QTimer m_batch;
};
