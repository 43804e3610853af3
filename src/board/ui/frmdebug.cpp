// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ui/frmdebug.h"

#include "board/serialport.h"
#include "board/ui/debugplot.h"
#include "common/dialogs.h"
#include "common/ui/screenfit.h"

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
    : QWidget(parent, Qt::Window), m_dialogs(dialogs), m_cancelado(std::move(cancelado)),
      m_setCancelado(std::move(setCancelado)), m_loop(*port) {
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
        QLabel* panel = new QLabel(initial[i], this);
        panel->setObjectName(QStringLiteral("txtB%1").arg(i));
        panel->setFont(fixed);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QLatin1Char('0')) * 24);
        panels->addWidget(panel);
        m_panels[i] = panel;
    }

    auto* mode = new QGroupBox(QStringLiteral("Modo do display"), this);
    m_byteOption = new QRadioButton(QStringLiteral("Byte"), mode);
    m_byteOption->setObjectName(QStringLiteral("opByte"));
    m_wordOption = new QRadioButton(QStringLiteral("Word"), mode);
    m_wordOption->setObjectName(QStringLiteral("opWord"));
    m_byteOption->setChecked(true);
    auto* modeLayout = new QVBoxLayout(mode);
    modeLayout->addWidget(m_byteOption);
    modeLayout->addWidget(m_wordOption);

    m_closeButton = new QPushButton(QStringLiteral("Fechar"), this);
    m_closeButton->setObjectName(QStringLiteral("cmdFechar"));
    connect(m_closeButton, &QPushButton::clicked, this, &frmDebug::cmdFecharClick);

    m_plotCheck = new QCheckBox(QString::fromUtf8("Gráfico"), this);
    m_plotCheck->setObjectName(QStringLiteral("chkGrafico"));
    m_plot = new DebugPlot(dialogs, this);
    m_plot->setVisible(false);
    connect(m_plotCheck, &QCheckBox::toggled, this, &frmDebug::ShowPlot);
    connect(m_wordOption, &QRadioButton::toggled, m_plot, &DebugPlot::SetWord);

    auto* side = new QVBoxLayout;
    side->addWidget(mode);
    side->addWidget(m_plotCheck);
    // The plot's buttons go with the window's own, where there is width to spare: beside the
    // panels the plot keeps what a small screen leaves.
    m_plotButtons = m_plot->Buttons();
    for (QWidget* b : std::as_const(m_plotButtons)) {
        side->addWidget(b);
        b->setVisible(false);
    }
    side->addStretch();
    side->addWidget(m_closeButton);
    auto* top = new QHBoxLayout(this);
    top->addLayout(panels);
    top->addLayout(side);
    top->addWidget(m_plot, 1);

    m_closeTimer = new QTimer(this);
    m_closeTimer->setObjectName(QStringLiteral("Timer1"));
    m_closeTimer->setInterval(500);
    connect(m_closeTimer, &QTimer::timeout, this, &frmDebug::Timer1Timer);
}

void frmDebug::ShowPlot(bool on) {
    for (QWidget* b : std::as_const(m_plotButtons))
        b->setVisible(on);
    if (!on) {
        m_plot->setVisible(false);
        resize(minimumSizeHint());
        return;
    }
    // The plot takes its designed width where the screen has room for it, and the room
    // there is otherwise: the window's buttons and frame stay on the screen.
    const int before = width();
    m_plot->setVisible(true);
    const QSize room = ScreenFit::Room(this);
    resize(std::min(before + kPlotWidth, room.width()), std::min(height(), room.height()));
}

void frmDebug::SetPanel(int i, const QString& text) {
    m_panels[i]->setText(text);
}

void frmDebug::SetCaption(const QString& text) {
    setWindowTitle(text);
}

bool frmDebug::WordView() const {
    return m_wordOption->isChecked();
}

void frmDebug::PacketValues(const QByteArray& vars) {
    m_plot->Add(vars);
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
    if (!event->spontaneous()) m_plot->Restart();
    // Without a window manager the window may never be activated; the showing starts the
    // loop as well (only one runs).
    QTimer::singleShot(0, this, &frmDebug::FormActivate);
}

void frmDebug::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (m_loop.Running())
        m_setCancelado(true);
    else
        m_ranThisShowing = false;
}

void frmDebug::FormActivate() {
    if (m_loop.Running() || m_ranThisShowing || !isVisible()) return;
    m_ranThisShowing = true;
    m_closeTimer->start();
    const Vt1DebugLoop::Outcome out =
        m_loop.Run(*this, m_cancelado, [this] { m_setCancelado(false); });
    if (out.failed) {
        // A port failure ends the loop but not the window: it stays up with the last values
        // shown (Timer1 closes it only after a loop that ended at a wait).
        m_closeTimer->stop();
        m_dialogs->Failure(out.error);
        return;
    }
    if (out.end == Vt1Debug::End::AfterPacket) {
        m_closeTimer->stop();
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
    if (!m_loop.Ended()) return;
    m_closeTimer->stop();
    close();
}

void frmDebug::closeEvent(QCloseEvent* event) {
    // The frame's close button ends the loop as "Fechar" does; the port is closed by the
    // loop as it returns.
    if (m_loop.Running()) m_setCancelado(true);
    event->accept();
}

void frmDebug::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        m_setCancelado(true);
        return;
    }
    QWidget::keyPressEvent(event);
}
