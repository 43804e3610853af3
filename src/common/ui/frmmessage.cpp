// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/frmmessage.h"

#include <QLabel>
#include <QVBoxLayout>

// This is a frameless tool window that stays on top, with a fixed size and position. The layout
// has no margins, so the raised label fills the window edge to edge.
frmMessage::frmMessage(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmMessage"));
    setFixedSize(261, 63);
    move(427, 339);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_panel = new QLabel(this);
    m_panel->setObjectName(QStringLiteral("panel_message"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel->setLineWidth(2);
    m_panel->setAlignment(Qt::AlignCenter);
    m_panel->setAutoFillBackground(true);
    QFont f = m_panel->font();
    f.setPixelSize(13);
    f.setBold(true);
    m_panel->setFont(f);
    layout->addWidget(m_panel);
}

void frmMessage::ShowMessage(const QString& text) {
    m_panel->setText(text);
    show();
    // repaint is used rather than update, because update only queues a paint for the event loop.
    repaint();
}

// This is the text last passed to ShowMessage, or an empty string before the first call.
QString frmMessage::Message() const {
    return m_panel->text();
}
