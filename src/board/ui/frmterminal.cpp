#include "board/ui/frmterminal.h"

#include "board/resetcontrol.h"
#include "board/serialport.h"
#include "board/terminaltext.h"
#include "board/ui/terminalplot.h"
#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/vortanerror.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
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

namespace {
constexpr int kWidth = 620;
constexpr int kHeight = 430;
} // namespace

frmTerminal::frmTerminal(SerialPort* port, Dialogs* dialogs, QWidget* parent)
    : QDialog(parent), m_port(port), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("frmTerminal"));
    setWindowTitle(QStringLiteral("Terminal"));
    setFixedSize(kWidth, kHeight);
    // Modal to the main window and the windows it owns; windows of their own (the simulated
    // board's pins, the terminal's own plot) stay usable beside it.
    setWindowModality(Qt::WindowModal);

    auto button = [this](const QString& name, const QString& tip, QStyle::StandardPixmap icon,
                         int left) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        b->setGeometry(left, 4, 25, 25);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    cmdResetOn = button(QStringLiteral("cmdResetOn"), QStringLiteral("Libera Reset"),
                        QStyle::SP_MediaPlay, 8);
    cmdResetOff = button(QStringLiteral("cmdResetOff"), QString::fromUtf8("Mantém em Reset"),
                         QStyle::SP_MediaStop, 32);
    cmdResetOff->setEnabled(false);
    SpeedButton1 = button(QStringLiteral("SpeedButton1"), QStringLiteral("Apaga"),
                          QStyle::SP_DialogResetButton, 64);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(TerminalText::RateNames());
    ComboBox1->setCurrentIndex(TerminalText::kDefaultRateIndex);
    ComboBox1->setGeometry(96, 5, 110, 23);
    ComboBox1->setFocusPolicy(Qt::NoFocus);
    cmdEnd =
        button(QStringLiteral("cmdEnd"), QStringLiteral("Fim"), QStyle::SP_DialogCloseButton, 216);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; }"));
    Memo1->setMaximumBlockCount(kMaxLines);
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(13);
    Memo1->setFont(mono);
    Memo1->setFocusPolicy(Qt::ClickFocus);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setFont(mono);
    Memo2->installEventFilter(this);

    connect(cmdResetOn, &QToolButton::clicked, this, &frmTerminal::cmdResetOnClick);
    connect(cmdResetOff, &QToolButton::clicked, this, &frmTerminal::cmdResetOffClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &frmTerminal::SpeedButton1Click);
    connect(cmdEnd, &QToolButton::clicked, this, &frmTerminal::cmdEndClick);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &frmTerminal::ComboBox1Change);

    m_batch.setSingleShot(true);
    connect(&m_batch, &QTimer::timeout, this, &frmTerminal::FlushReceived);
    CreateExtras();
    FormCreate();
}

void frmTerminal::FormCreate() {
    Memo1->setGeometry(5, 33, width() - 10, height() - 148);
    MemoHex->setGeometry(Memo1->geometry());
    const int top = Memo1->geometry().bottom() + 6;
    // The line row takes the bottom of the typing area's place.
    constexpr int kRow = 26;
    Memo2->setGeometry(5, top, width() - 10, height() - top - 5 - kRow - 4);
    const int row = height() - 5 - kRow;
    txtLinha->setGeometry(5, row, 330, kRow);
    cboFimLinha->setGeometry(340, row, 80, kRow);
    cmdEnviar->setGeometry(425, row, 70, kRow);
    barEnvio->setGeometry(500, row, width() - 505, kRow);
}

void frmTerminal::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The plot and its CSV hold the lines since the window opened.
    if (!event->spontaneous()) {
        m_numbers.Reset();
        m_steady.invalidate();
    }
    // The rate is applied at every showing, also where no window manager activates it.
    FormActivate();
}

void frmTerminal::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void frmTerminal::hideEvent(QHideEvent* event) {
    // What arrived up to the closing stays in the receive area for the next showing.
    FlushReceived();
    if (!event->spontaneous()) {
        // Nothing is received while the window is closed: the log and a file being sent
        // end with it.
        m_sender.Stop();
        StopLog();
        Grafico->hide();
    }
    QDialog::hideEvent(event);
}

void frmTerminal::FormActivate() {
    Memo2->setFocus();
    ComboBox1Change();
}

void frmTerminal::ComboBox1Change() {
    const int i = ComboBox1->currentIndex();
    if (i < 0) return;
    m_dialogs->Guard([&] { m_port->SelectBaudRate(TerminalText::RateAt(i)); });
}

bool frmTerminal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_sender.Sending() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape stops a file being sent, and does nothing else then.
        m_sender.Stop();
        return true;
    }
    if (watched == Memo2 && event->type() == QEvent::KeyPress) {
        // Memo2KeyPress: each typed character goes out as its single byte (Enter as CR,
        // Backspace as 0x08) while the reset is released; the typing area shows it anyway.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool escape = key->key() == Qt::Key_Escape;
        if ((escape || !text.isEmpty()) && m_port->IsOpen()) {
            const QByteArray bytes = escape ? QByteArray("\x1b") : Cp1252::Encode(text);
            m_dialogs->Guard([&] { m_port->WriteBytes(bytes.constData(), int(bytes.size())); });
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

void frmTerminal::Received(const QByteArray& bytes) {
    if (!m_steady.isValid()) m_steady.start();
    // Times are taken as the bytes arrive, not when their batch is shown.
    const QTime now = QTime::currentTime();
    const bool hora = cmdHora->isChecked();
    m_pending += m_stamper.Stamp(TerminalText::Translate(bytes, &m_column), hora ? now : QTime());
    m_recent.append({now, bytes});
    m_recentBytes += bytes.size();
    while (m_recentBytes - m_recent.first().bytes.size() >= kHexKeepBytes) {
        m_recentBytes -= m_recent.first().bytes.size();
        m_recent.removeFirst();
    }
    if (cmdHex->isChecked())
        m_pendingHex += m_hex.Append(bytes, hora ? TerminalText::TimePrefix(now) : QString());
    if (m_logFormat) m_pendingLog += m_logFormat->Add(bytes, now);
    m_numbers.Feed(bytes, m_steady.elapsed());
    if (!m_batch.isActive()) m_batch.start(kBatchMs);
}

namespace {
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

void frmTerminal::FlushReceived() {
    m_batch.stop();
    if (!m_pending.isEmpty()) {
        AppendFollowing(Memo1, m_pending);
        m_pending.clear();
    }
    LogText(m_pendingLog);
    m_pendingLog.clear();
    if (!cmdHex->isChecked()) return;
    // The unfinished hex line is drawn again with the bytes that joined it.
    AppendFollowing(MemoHex, m_pendingHex + m_hex.Partial(), m_hexPartialShown);
    m_hexPartialShown = !m_hex.Partial().isEmpty();
    m_pendingHex.clear();
}

void frmTerminal::SpeedButton1Click() {
    // Bytes waiting for their batch were received before the clearing: they go too.
    m_batch.stop();
    m_pending.clear();
    m_pendingHex.clear();
    m_recent.clear();
    m_recentBytes = 0;
    m_stamper.Reset();
    m_hex.Reset();
    m_hexPartialShown = false;
    m_column = 0;
    Memo1->clear();
    MemoHex->clear();
    Memo2->clear();
}

void frmTerminal::cmdResetOnClick() {
    m_dialogs->Guard([&] {
        if (ResetControl::BusyElsewhere(*m_port))
            throw VortanError(SerialPort::BusyMessage(m_port->Owner()));
        cmdResetOn->setEnabled(false);
        cmdResetOff->setEnabled(true);
        ResetControl::Release(*m_port);
    });
}

void frmTerminal::cmdResetOffClick() {
    m_dialogs->Guard([&] {
        cmdResetOn->setEnabled(true);
        cmdResetOff->setEnabled(false);
        ResetControl::Hold(*m_port, true);
    });
}

void frmTerminal::cmdEndClick() {
    m_sender.Stop();
    if (m_port->IsOpen()) cmdResetOffClick();
    accept();
}
