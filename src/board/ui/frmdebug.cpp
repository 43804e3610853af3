#include "board/ui/frmdebug.h"

#include "board/serialport.h"
#include "board/ui/debugplot.h"
#include "board/ui/plotview.h"
#include "common/dialogs.h"
#include "common/ui/screenfit.h"
#include "common/vortanerror.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

frmDebug::frmDebug(SerialPort* port, Dialogs* dialogs, std::function<bool()> cancelado,
                   std::function<void(bool)> setCancelado, QWidget* parent)
    : QWidget(parent, Qt::Window), m_port(port), m_dialogs(dialogs),
      m_cancelado(std::move(cancelado)), m_setCancelado(std::move(setCancelado)) {
    setObjectName(QStringLiteral("frmDebug"));
    setWindowTitle(QStringLiteral("Debug"));
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPixelSize(13);
    fixed.setBold(true);

    auto* panels = new QVBoxLayout;
    panels->setSpacing(2);
    const QStringList initial = Vt1Debug::Panels(QByteArray(), false);
    for (int i = 0; i < Vt1Debug::kPanels; ++i) {
        txtB[i] = new QLabel(initial[i], this);
        txtB[i]->setObjectName(QStringLiteral("txtB%1").arg(i));
        txtB[i]->setFont(fixed);
        txtB[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        txtB[i]->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QLatin1Char('0')) * 24);
        panels->addWidget(txtB[i]);
    }

    auto* mode = new QGroupBox(QStringLiteral("Modo do display"), this);
    opByte = new QRadioButton(QStringLiteral("Byte"), mode);
    opByte->setObjectName(QStringLiteral("opByte"));
    opWord = new QRadioButton(QStringLiteral("Word"), mode);
    opWord->setObjectName(QStringLiteral("opWord"));
    opByte->setChecked(true);
    auto* modeLayout = new QVBoxLayout(mode);
    modeLayout->addWidget(opByte);
    modeLayout->addWidget(opWord);

    cmdFechar = new QPushButton(QStringLiteral("Fechar"), this);
    cmdFechar->setObjectName(QStringLiteral("cmdFechar"));
    connect(cmdFechar, &QPushButton::clicked, this, &frmDebug::cmdFecharClick);

    chkGrafico = new QCheckBox(QString::fromUtf8("Gráfico"), this);
    chkGrafico->setObjectName(QStringLiteral("chkGrafico"));
    Grafico = new DebugPlot(dialogs, this);
    Grafico->setVisible(false);
    connect(chkGrafico, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* b : std::as_const(m_plotButtons))
            b->setVisible(on);
        if (!on) {
            Grafico->setVisible(false);
            resize(minimumSizeHint());
            return;
        }
        // The plot takes its designed width where the screen has room for it, and the room
        // there is otherwise: the window's buttons and frame stay on the screen.
        const int before = width();
        Grafico->setVisible(true);
        const QSize room = ScreenFit::Room(this);
        resize(std::min(before + kPlotWidth, room.width()), std::min(height(), room.height()));
    });
    connect(opWord, &QRadioButton::toggled, Grafico, &DebugPlot::SetWord);

    auto* side = new QVBoxLayout;
    side->addWidget(mode);
    side->addWidget(chkGrafico);
    // The plot's buttons go with the window's own, where there is width to spare: beside the
    // panels the plot keeps what a small screen leaves.
    m_plotButtons = Grafico->Buttons();
    for (QWidget* b : std::as_const(m_plotButtons)) {
        side->addWidget(b);
        b->setVisible(false);
    }
    side->addStretch();
    side->addWidget(cmdFechar);
    auto* top = new QHBoxLayout(this);
    top->addLayout(panels);
    top->addLayout(side);
    top->addWidget(Grafico, 1);

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &frmDebug::Timer1Timer);
}

void frmDebug::SetPanel(int i, const QString& text) {
    txtB[i]->setText(text);
}

void frmDebug::SetCaption(const QString& text) {
    setWindowTitle(text);
}

bool frmDebug::WordView() const {
    return opWord->isChecked();
}

void frmDebug::PacketValues(const QByteArray& vars) {
    Grafico->Add(vars);
}

void frmDebug::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &frmDebug::FormActivate);
}

void frmDebug::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The plot and its CSV hold the packets since the window opened (not since it was
    // restored from an icon).
    if (!event->spontaneous()) Grafico->Restart();
    // Without a window manager the window may never be activated; the showing starts the
    // loop as well (only one runs).
    QTimer::singleShot(0, this, &frmDebug::FormActivate);
}

void frmDebug::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_running)
        m_setCancelado(true);
    else
        m_ranThisShowing = false;
}

void frmDebug::FormActivate() {
    if (m_running || m_ranThisShowing || !isVisible()) return;
    m_running = true;
    m_ranThisShowing = true;
    m_loopEnded = false;
    Timer1->start();
    Vt1Debug::End end = Vt1Debug::End::AtWait;
    try {
        PortClaim claim(*m_port, QStringLiteral("Debug"));
        end = Vt1Debug::Run(*m_port, *this, m_cancelado, [this] { m_setCancelado(false); });
    } catch (const VortanError& e) {
        // A port failure ends the loop but not the window: it stays up with the last values
        // shown (Timer1 closes it only after a loop that ended at a wait).
        m_port->CloseQuietly();
        m_running = false;
        Timer1->stop();
        m_dialogs->Failure(e.Text());
        return;
    }
    m_running = false;
    m_loopEnded = true;
    if (end == Vt1Debug::End::AfterPacket) {
        Timer1->stop();
        close();
    }
    // Ended while waiting: Timer1 closes the window within half a second.
    if (!isVisible()) m_ranThisShowing = false;
}

void frmDebug::cmdFecharClick() {
    // Only the loop closes the window, as it ends; after a port failure there is no loop
    // left, and the window stays until its frame is closed.
    m_setCancelado(true);
}

void frmDebug::Timer1Timer() {
    if (!m_loopEnded) return;
    Timer1->stop();
    close();
}

void frmDebug::closeEvent(QCloseEvent* event) {
    // The frame's close button ends the loop as "Fechar" does; the port is closed by the
    // loop as it returns.
    if (m_running) m_setCancelado(true);
    event->accept();
}

void frmDebug::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        m_setCancelado(true);
        return;
    }
    QWidget::keyPressEvent(event);
}
