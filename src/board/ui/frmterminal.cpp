// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ui/frmterminal.h"

#include "common/ui/commandtable.h"

#include "board/resetstate.h"
#include "board/serialport.h"
#include "board/terminaltext.h"
#include "board/ui/plotview.h"
#include "board/ui/terminalplot.h"
#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/ui/commandtable.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>

#include <functional>

namespace {
constexpr int kWidth = 620;
constexpr int kHeight = 430;

// Adds text at the end of a receive view. The view follows the end only while it shows the
// end: a user who scrolled back to read keeps his place while text arrives below.
void AppendFollowing(QPlainTextEdit* view, const QString& text, bool replaceLastLine = false) {
    QScrollBar* bar = view->verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    QTextCursor c(view->document());
    c.movePosition(QTextCursor::End);
    if (replaceLastLine) c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    c.insertText(text);
    if (atEnd) bar->setValue(bar->maximum());
}
} // namespace

frmTerminal::frmTerminal(SerialPort& port, ResetState& reset, Dialogs* dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_session(port, reset) {
    setObjectName(QStringLiteral("frmTerminal"));
    setWindowTitle(QStringLiteral("Terminal"));
    setFixedSize(kWidth, kHeight);
    // Modal to the main window and the windows it owns; windows of their own (the simulated
    // board's pins, the terminal's own plot) stay usable beside it.
    setWindowModality(Qt::WindowModal);
    CreateToolButtons();
    CreateAreas();
    FormCreate();
    ConnectSession();
}

void frmTerminal::CreateToolButtons() {
    // The reset, clear and end buttons show an icon and their hint; the tools beside the plain
    // terminal show their text.
    const auto icon = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
    const QList<QToolButton*> b = CommandTable::AddButtons(
        this, {
                  {"cmdResetOn",
                   QStringLiteral("Libera Reset"),
                   icon(QStyle::SP_MediaPlay),
                   {},
                   8,
                   [this] { cmdResetOnClick(); }},
                  {"cmdResetOff",
                   QString::fromUtf8("Mantém em Reset"),
                   icon(QStyle::SP_MediaStop),
                   {},
                   32,
                   [this] { cmdResetOffClick(); }},
                  {"SpeedButton1",
                   QStringLiteral("Apaga"),
                   icon(QStyle::SP_DialogResetButton),
                   {},
                   64,
                   [this] { SpeedButton1Click(); }},
                  {"cmdEnd",
                   QStringLiteral("Fim"),
                   icon(QStyle::SP_DialogCloseButton),
                   {},
                   216,
                   [this] { cmdEndClick(); }},
                  {"cmdHex",
                   {},
                   {},
                   QStringLiteral("Hex"),
                   250,
                   [this] { cmdHexClick(); },
                   true,
                   40,
                   true},
                  {"cmdHora", {}, {}, QStringLiteral("Hora"), 293, {}, true, 44, true},
                  {"cmdLog",
                   {},
                   {},
                   QStringLiteral("Gravar log..."),
                   340,
                   [this] { cmdLogClick(); },
                   true,
                   88,
                   true},
                  {"cmdGrafico",
                   {},
                   {},
                   QString::fromUtf8("Gráfico"),
                   431,
                   [this] { cmdGraficoClick(); },
                   true,
                   60},
                  {"cmdEnviarArquivo",
                   {},
                   {},
                   QStringLiteral("Enviar arquivo..."),
                   494,
                   [this] { cmdEnviarArquivoClick(); },
                   true,
                   118,
                   true},
              });
    m_resetOnButton = b[0];
    m_resetOffButton = b[1];
    m_clearButton = b[2];
    m_endButton = b[3];
    m_hexButton = b[4];
    m_timeButton = b[5];
    m_logButton = b[6];
    m_plotButton = b[7];
    m_sendFileButton = b[8];
    // "Hora" changes the view whichever way it is switched.
    connect(m_timeButton, &QToolButton::toggled, this, [this](bool on) { m_session.SetTimes(on); });

    m_rateList = new QComboBox(this);
    m_rateList->setObjectName(QStringLiteral("ComboBox1"));
    m_rateList->addItems(TerminalText::RateNames());
    m_rateList->setCurrentIndex(TerminalText::kDefaultRateIndex);
    m_rateList->setGeometry(96, 5, 110, 23);
    m_rateList->setFocusPolicy(Qt::NoFocus);
    connect(m_rateList, &QComboBox::currentIndexChanged, this, &frmTerminal::ComboBox1Change);
}

void frmTerminal::CreateAreas() {
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(13);
    const auto receiveView = [this, &mono](const char* name) {
        auto* view = new QPlainTextEdit(this);
        view->setObjectName(QLatin1String(name));
        view->setReadOnly(true);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; }"));
        view->setMaximumBlockCount(kMaxLines);
        view->setFont(mono);
        view->setFocusPolicy(Qt::ClickFocus);
        return view;
    };
    m_receiveArea = receiveView("Memo1");
    m_hexArea = receiveView("MemoHex");
    m_hexArea->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_hexArea->hide();
    m_typingArea = new QPlainTextEdit(this);
    m_typingArea->setObjectName(QStringLiteral("Memo2"));
    m_typingArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_typingArea->setFont(mono);
    m_typingArea->installEventFilter(this);

    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("txtLinha"));
    m_lineEdit->setFont(mono);
    m_lineEdit->installEventFilter(this);
    m_lineEndList = new QComboBox(this);
    m_lineEndList->setObjectName(QStringLiteral("cboFimLinha"));
    m_lineEndList->addItems({QStringLiteral("nenhum"), QStringLiteral("CR"), QStringLiteral("LF"),
                             QStringLiteral("CR LF")});
    m_lineEndList->setCurrentIndex(1); // the boards read a line up to its CR
    m_lineEndList->setFocusPolicy(Qt::NoFocus);
    m_sendLineButton = new QPushButton(QStringLiteral("Enviar"), this);
    m_sendLineButton->setObjectName(QStringLiteral("cmdEnviar"));
    m_sendLineButton->setFocusPolicy(Qt::NoFocus);
    m_sendLineButton->setAutoDefault(false);
    connect(m_sendLineButton, &QPushButton::clicked, this, &frmTerminal::cmdEnviarClick);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &frmTerminal::cmdEnviarClick);
    m_sendProgress = new QProgressBar(this);
    m_sendProgress->setObjectName(QStringLiteral("barEnvio"));
    m_sendProgress->hide();

    m_plotWindow = new TerminalPlot(m_session.NumbersForPlot(), m_dialogs, this);
}

void frmTerminal::FormCreate() {
    m_receiveArea->setGeometry(5, 33, width() - 10, height() - 148);
    m_hexArea->setGeometry(m_receiveArea->geometry());
    const int top = m_receiveArea->geometry().bottom() + 6;
    // The line row takes the bottom of the typing area's place.
    constexpr int kRow = 26;
    m_typingArea->setGeometry(5, top, width() - 10, height() - top - 5 - kRow - 4);
    const int row = height() - 5 - kRow;
    m_lineEdit->setGeometry(5, row, 330, kRow);
    m_lineEndList->setGeometry(340, row, 80, kRow);
    m_sendLineButton->setGeometry(425, row, 70, kRow);
    m_sendProgress->setGeometry(500, row, width() - 505, kRow);
}

void frmTerminal::ConnectSession() {
    connect(&m_session, &TerminalSession::Text, this,
            [this](const QString& text) { AppendFollowing(m_receiveArea, text); });
    connect(&m_session, &TerminalSession::Hex, this, [this](const QString& text, bool replace) {
        AppendFollowing(m_hexArea, text, replace);
    });
    // A port failure is shown as the program's general failure handler does; the window
    // stays open.
    connect(&m_session, &TerminalSession::PortFailed, this,
            [this](const QString& error) { m_dialogs->Failure(error); });
    connect(&m_session, &TerminalSession::LogFailed, this, [this] {
        ShowLogging(false);
        m_dialogs->Error(QStringLiteral("Erro gravando o arquivo"));
    });
    connect(&m_session.Reset(), &ResetState::Changed, this, &frmTerminal::ShowReset);
    ShowReset(m_session.Reset().Released());
    FileSender& sender = m_session.Sender();
    connect(&sender, &FileSender::Progress, this, [this](qint64 sent, qint64 total) {
        m_sendProgress->setMaximum(int(qMax<qint64>(1, total)));
        m_sendProgress->setValue(int(sent));
    });
    connect(&sender, &FileSender::Finished, this, [this](bool, const QString& error) {
        m_sendProgress->hide();
        m_sendFileButton->setChecked(false);
        if (!error.isEmpty()) m_dialogs->Failure(error);
    });
}

void frmTerminal::ShowReset(bool released) {
    m_resetOnButton->setEnabled(!released);
    m_resetOffButton->setEnabled(released);
}

void frmTerminal::ShowLogging(bool on) {
    m_logButton->setChecked(on);
    m_logButton->setText(on ? QStringLiteral("Parar log") : QStringLiteral("Gravar log..."));
}

void frmTerminal::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The plot and its CSV hold the lines since the window opened.
    if (!event->spontaneous()) m_session.RestartNumbers();
    // What the board sends is read while the window shows.
    m_session.SetReceiving(true);
    // The rate is applied at every showing, also where no window manager activates it.
    FormActivate();
}

void frmTerminal::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void frmTerminal::hideEvent(QHideEvent* event) {
    // What arrived up to the closing stays in the receive area for the next showing.
    m_session.Flush();
    if (!event->spontaneous()) {
        // Nothing is received while the window is closed: the log and a file being sent
        // end with it.
        m_session.SetReceiving(false);
        m_session.Sender().Stop();
        StopLog();
        m_plotWindow->hide();
    }
    QDialog::hideEvent(event);
}

void frmTerminal::FormActivate() {
    m_typingArea->setFocus();
    ComboBox1Change();
}

void frmTerminal::ComboBox1Change() {
    const int i = m_rateList->currentIndex();
    m_dialogs->Guard([&] { m_session.SelectRate(i); });
}

bool frmTerminal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_session.SendingFile() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape stops a file being sent, and does nothing else then.
        m_session.Sender().Stop();
        return true;
    }
    if (watched == m_typingArea && event->type() == QEvent::KeyPress) {
        // Memo2KeyPress: each typed character goes out as its single byte (Enter as CR,
        // Backspace as 0x08) while the reset is released; the typing area shows it anyway.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool escape = key->key() == Qt::Key_Escape;
        if (escape || !text.isEmpty()) {
            const QByteArray bytes = escape ? QByteArray("\x1b") : Cp1252::Encode(text);
            m_dialogs->Guard([&] { m_session.SendTyped(bytes); });
        }
        // Escape is a character for the board like any other: it must not also reach the
        // dialog, which would close the window with the reset released and the port open.
        if (escape) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmTerminal::reject() {
    // Escape anywhere else in the window does not close it either; "Fim" and the frame's
    // close button do, both as "Fim".
}

void frmTerminal::closeEvent(QCloseEvent* event) {
    cmdEndClick();
    event->accept();
}

void frmTerminal::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_session.SendingFile()) {
        m_session.Sender().Stop();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmTerminal::SpeedButton1Click() {
    m_session.Clear();
    m_receiveArea->clear();
    m_hexArea->clear();
    m_typingArea->clear();
}

void frmTerminal::cmdResetOnClick() {
    m_dialogs->Guard([&] { m_session.ReleaseReset(); });
}

void frmTerminal::cmdResetOffClick() {
    m_dialogs->Guard([&] { m_session.HoldReset(); });
}

void frmTerminal::cmdEndClick() {
    m_dialogs->Guard([&] { m_session.End(); });
    accept();
}

void frmTerminal::cmdHexClick() {
    const bool hex = m_hexButton->isChecked();
    m_session.SetHexView(hex);
    if (hex) {
        m_hexArea->setPlainText(m_session.RebuildHex());
        m_hexArea->verticalScrollBar()->setValue(m_hexArea->verticalScrollBar()->maximum());
    }
    m_hexArea->setVisible(hex);
    m_receiveArea->setVisible(!hex);
}

bool frmTerminal::StartLog(const QString& path) {
    const bool ok = m_session.StartLog(path);
    ShowLogging(ok);
    if (!ok) m_dialogs->Error(QStringLiteral("Erro gravando o arquivo"));
    return ok;
}

void frmTerminal::StopLog() {
    if (!m_session.StopLog()) m_dialogs->Error(QStringLiteral("Erro gravando o arquivo"));
    ShowLogging(false);
}

void frmTerminal::cmdLogClick() {
    if (m_session.Logging()) {
        StopLog();
        return;
    }
    m_logButton->setChecked(false);
    Dialogs::FileSpec spec;
    spec.Title = QStringLiteral("Gravar log");
    spec.Filter = QStringLiteral("Arquivos de log (*.log *.txt)|*.log;*.txt");
    spec.DefaultExt = QStringLiteral(".log");
    spec.FileName = QStringLiteral("terminal.log");
    const QString path = m_dialogs->SaveFileName(spec);
    if (!path.isEmpty()) StartLog(path);
}

void frmTerminal::cmdGraficoClick() {
    m_plotWindow->show();
    m_plotWindow->raise();
    m_plotWindow->activateWindow();
    m_plotWindow->Refresh();
}

void frmTerminal::cmdEnviarClick() {
    bool sent = false;
    if (m_dialogs->Guard([&] {
            sent = m_session.SendLine(m_lineEdit->text(), m_lineEndList->currentIndex());
        }) &&
        sent)
        m_lineEdit->clear();
}

void frmTerminal::SendFile(const QByteArray& data) {
    m_sendFileButton->setChecked(true);
    m_sendProgress->setValue(0);
    m_sendProgress->show();
    if (m_session.SendFile(data)) return;
    m_sendProgress->hide();
    m_sendFileButton->setChecked(false);
}

void frmTerminal::cmdEnviarArquivoClick() {
    if (m_session.SendingFile()) {
        m_session.Sender().Stop();
        return;
    }
    m_sendFileButton->setChecked(false);
    if (!m_session.Port().IsOpen()) return;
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
