// The terminal's views and tools beside the plain terminal: hex and time views, the log,
// line and file sending, and the plot of the numbers received.
#include "board/serialport.h"
#include "board/ui/frmterminal.h"
#include "board/ui/plotview.h"
#include "board/ui/terminalplot.h"
#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/vortanerror.h"

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

// Builds the controls beside the plain terminal. It copies Memo1's style sheet, font and line
// limit and Memo2's font, so Memo1 and Memo2 must exist before it runs. Every tool button is 25
// pixels high at top 4 and takes no focus, so clicking one leaves the keyboard focus where it was.
void frmTerminal::CreateExtras() {
    auto button = [this](const QString& name, const QString& text, int left, int width,
                         bool checkable) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setCheckable(checkable);
        b->setGeometry(left, 4, width, 25);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // Each button starts just past the one before it: Hex at 250 and 40 wide ends at 290, and Hora
    // starts at 293. Hora ends at 337 and Log starts at 340. Log ends at 428 and Gráfico starts at
    // 431. Gráfico ends at 491 and Enviar arquivo starts at 494.
    cmdHex = button(QStringLiteral("cmdHex"), QStringLiteral("Hex"), 250, 40, true);
    cmdHora = button(QStringLiteral("cmdHora"), QStringLiteral("Hora"), 293, 44, true);
    cmdLog = button(QStringLiteral("cmdLog"), QStringLiteral("Gravar log..."), 340, 88, true);
    cmdGrafico = button(QStringLiteral("cmdGrafico"), QString::fromUtf8("Gráfico"), 431, 60, false);
    cmdEnviarArquivo = button(QStringLiteral("cmdEnviarArquivo"),
                              QStringLiteral("Enviar arquivo..."), 494, 118, true);
    connect(cmdHex, &QToolButton::clicked, this, &frmTerminal::cmdHexClick);
    // Hora listens to toggled rather than clicked, so every change of its check state restarts the
    // log's format with the new time setting, including a change made from code.
    connect(cmdHora, &QToolButton::toggled, this, &frmTerminal::RestartLogFormat);
    connect(cmdLog, &QToolButton::clicked, this, &frmTerminal::cmdLogClick);
    connect(cmdGrafico, &QToolButton::clicked, this, &frmTerminal::cmdGraficoClick);
    connect(cmdEnviarArquivo, &QToolButton::clicked, this, &frmTerminal::cmdEnviarArquivoClick);

    // Hex view: a read-only copy of Memo1's look that takes Memo1's place while Hex is checked. It
    // starts hidden, and it does not wrap, so each hex line stays on one row.
    MemoHex = new QPlainTextEdit(this);
    MemoHex->setObjectName(QStringLiteral("MemoHex"));
    MemoHex->setReadOnly(true);
    MemoHex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoHex->setStyleSheet(Memo1->styleSheet());
    MemoHex->setMaximumBlockCount(kMaxLines);
    MemoHex->setFont(Memo1->font());
    MemoHex->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoHex->setFocusPolicy(Qt::ClickFocus);
    MemoHex->hide();

    txtLinha = new QLineEdit(this);
    txtLinha->setObjectName(QStringLiteral("txtLinha"));
    txtLinha->setFont(Memo2->font());
    // With the event filter installed, this form's eventFilter sees txtLinha's events before the
    // line edit handles them.
    txtLinha->installEventFilter(this);
    cboFimLinha = new QComboBox(this);
    cboFimLinha->setObjectName(QStringLiteral("cboFimLinha"));
    cboFimLinha->addItems({QStringLiteral("nenhum"), QStringLiteral("CR"), QStringLiteral("LF"),
                           QStringLiteral("CR LF")});
    cboFimLinha->setCurrentIndex(1); // the boards read a line up to its CR
    cboFimLinha->setFocusPolicy(Qt::NoFocus);
    cmdEnviar = new QPushButton(QStringLiteral("Enviar"), this);
    cmdEnviar->setObjectName(QStringLiteral("cmdEnviar"));
    cmdEnviar->setFocusPolicy(Qt::NoFocus);
    // Without autoDefault, a Return in the dialog does not also press this button. A Return in
    // txtLinha sends only through returnPressed, so one press sends the line once.
    cmdEnviar->setAutoDefault(false);
    connect(cmdEnviar, &QPushButton::clicked, this, &frmTerminal::cmdEnviarClick);
    connect(txtLinha, &QLineEdit::returnPressed, this, &frmTerminal::cmdEnviarClick);
    barEnvio = new QProgressBar(this);
    barEnvio->setObjectName(QStringLiteral("barEnvio"));
    barEnvio->hide();

    // The plot window reads m_numbers in place. It is a child of this form, so it is deleted with
    // the form.
    Grafico = new TerminalPlot(&m_numbers, m_dialogs, this);
    connect(&m_sender, &FileSender::Progress, this, [this](qint64 sent, qint64 total) {
        // The maximum is kept at 1 or more: a total of 0 gives a range of 0..1 rather than 0..0,
        // which QProgressBar draws as a busy bar.
        barEnvio->setMaximum(int(qMax<qint64>(1, total)));
        barEnvio->setValue(int(sent));
    });
    // Hides the bar and unchecks the button on every finish. A dialog appears only when the error
    // text is not empty.
    connect(&m_sender, &FileSender::Finished, this, [this](bool, const QString& error) {
        barEnvio->hide();
        cmdEnviarArquivo->setChecked(false);
        if (!error.isEmpty()) m_dialogs->Failure(error);
    });
}

// Maps cboFimLinha's index to the bytes added after a sent line. Index 0 ("nenhum") and any
// unknown index add nothing.
QByteArray frmTerminal::LineEnd(int index) {
    switch (index) {
    case 1:
        return QByteArrayLiteral("\r");
    case 2:
        return QByteArrayLiteral("\n");
    case 3:
        return QByteArrayLiteral("\r\n");
    default:
        return {};
    }
}

// The button's check state has already flipped when clicked fires. RestartLogFormat therefore
// restarts the log format with the new Hex state. The hex text is rebuilt before the hex view is
// shown.
void frmTerminal::cmdHexClick() {
    RestartLogFormat();
    if (cmdHex->isChecked()) RebuildHex();
    MemoHex->setVisible(cmdHex->isChecked());
    Memo1->setVisible(!cmdHex->isChecked());
}

// Lays out every kept chunk again from a fresh formatter, with a time prefix per chunk when Hora
// is checked. m_hexPartialShown records whether the text ends in an unfinished hex line. The view
// then scrolls to its end so the newest bytes are visible.
void frmTerminal::RebuildHex() {
    // The hex view starts from the bytes kept, laid out as they came.
    m_hex.Reset();
    m_pendingHex.clear();
    QString text;
    const bool hora = cmdHora->isChecked();
    for (const Chunk& c : std::as_const(m_recent))
        text += m_hex.Append(c.bytes, hora ? TerminalText::TimePrefix(c.at) : QString());
    text += m_hex.Partial();
    m_hexPartialShown = !m_hex.Partial().isEmpty();
    MemoHex->setPlainText(text);
    MemoHex->verticalScrollBar()->setValue(MemoHex->verticalScrollBar()->maximum());
}

void frmTerminal::LogText(const QString& text) {
    // Does nothing when no log is open. A failed write drops the format, puts the button back to
    // "Gravar log..." and reports the error.
    if (!m_log.IsOpen() || m_log.Write(text)) return;
    m_logFormat.reset();
    cmdLog->setChecked(false);
    cmdLog->setText(QStringLiteral("Gravar log..."));
    m_dialogs->Error(QStringLiteral("Erro gravando o arquivo"));
}

// Steps run in this order: pending received text goes through the current format first, then the
// format's unfinished output is written, and only then does a new format start with the current
// Hex and Hora.
void frmTerminal::RestartLogFormat() {
    FlushReceived();
    if (!m_logFormat) return;
    LogText(m_logFormat->Finish());
    if (m_log.IsOpen()) m_logFormat.emplace(cmdHex->isChecked(), cmdHora->isChecked());
}

bool frmTerminal::StartLog(const QString& path) {
    FlushReceived();
    // The button's check state and text follow the result of opening the file, and the result is
    // returned to the caller.
    const bool ok = m_log.Open(path);
    if (ok) m_logFormat.emplace(cmdHex->isChecked(), cmdHora->isChecked());
    cmdLog->setChecked(ok);
    cmdLog->setText(ok ? QStringLiteral("Parar log") : QStringLiteral("Gravar log..."));
    if (!ok) m_dialogs->Error(QStringLiteral("Erro gravando o arquivo"));
    return ok;
}

// Can also be called with no log open: it then only clears the format and resets the button.
void frmTerminal::StopLog() {
    if (m_log.IsOpen()) {
        FlushReceived();
        // A hex line still being filled goes to the file as it stands.
        if (m_logFormat) LogText(m_logFormat->Finish());
        if (m_log.IsOpen() && !m_log.Close())
            m_dialogs->Error(QStringLiteral("Erro gravando o arquivo"));
    }
    m_logFormat.reset();
    cmdLog->setChecked(false);
    cmdLog->setText(QStringLiteral("Gravar log..."));
}

void frmTerminal::cmdLogClick() {
    if (m_log.IsOpen()) {
        StopLog();
        return;
    }
    // The click has already checked the button. It is unchecked here, and only StartLog checks it
    // again once a file opens, so cancelling the dialog leaves it unchecked.
    cmdLog->setChecked(false);
    Dialogs::FileSpec spec;
    spec.Title = QStringLiteral("Gravar log");
    spec.Filter = QStringLiteral("Arquivos de log (*.log *.txt)|*.log;*.txt");
    spec.DefaultExt = QStringLiteral(".log");
    spec.FileName = QStringLiteral("terminal.log");
    const QString path = m_dialogs->SaveFileName(spec);
    if (!path.isEmpty()) StartLog(path);
}

void frmTerminal::cmdGraficoClick() {
    Grafico->show();
    Grafico->raise();
    Grafico->activateWindow();
    Grafico->Refresh();
}

void frmTerminal::cmdEnviarClick() {
    if (!m_port->IsOpen()) return;
    // The line is encoded as CP1252 and the chosen line end is added. Empty text with "nenhum"
    // gives no bytes and sends nothing. The line is cleared only when Guard returns true.
    const QByteArray bytes =
        Cp1252::Encode(txtLinha->text()) + LineEnd(cboFimLinha->currentIndex());
    if (bytes.isEmpty()) return;
    if (m_dialogs->Guard([&] { m_port->WriteBytes(bytes.constData(), int(bytes.size())); }))
        txtLinha->clear();
}

void frmTerminal::SendFile(const QByteArray& data) {
    if (!m_port->IsOpen() || data.isEmpty()) {
        cmdEnviarArquivo->setChecked(false);
        return;
    }
    cmdEnviarArquivo->setChecked(true);
    barEnvio->setValue(0);
    barEnvio->show();
    // Paced by the port's current rate. A slice throws a VortanError with empty text when the port
    // has closed during the send.
    m_sender.Start(data, FileSender::BytesPerSecond(int(m_port->Rate())),
                   [this](const QByteArray& slice) {
                       if (!m_port->IsOpen()) throw VortanError(QString());
                       m_port->WriteBytes(slice.constData(), int(slice.size()));
                   });
}

void frmTerminal::cmdEnviarArquivoClick() {
    // A click during a send stops it. Otherwise the button stays unchecked until SendFile starts a
    // send and checks it.
    if (m_sender.Sending()) {
        m_sender.Stop();
        return;
    }
    cmdEnviarArquivo->setChecked(false);
    if (!m_port->IsOpen()) return;
    Dialogs::FileSpec spec;
    spec.Title = QStringLiteral("Enviar arquivo");
    spec.Filter = QStringLiteral("Todos os arquivos (*)|*");
    const QString path = m_dialogs->OpenFileName(spec);
    if (path.isEmpty()) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_dialogs->Error(QStringLiteral("Erro lendo o arquivo"));
        return;
    }
    SendFile(f.readAll());
}

// Escape during a file send stops the send. Without this, QDialog would handle Escape by closing
// the terminal.
void frmTerminal::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_sender.Sending()) {
        m_sender.Stop();
        return;
    }
    QDialog::keyPressEvent(event);
}
