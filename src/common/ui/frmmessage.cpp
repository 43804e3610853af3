#include "common/ui/frmmessage.h"

#include <QLabel>
#include <QVBoxLayout>

frmMessage::frmMessage(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmMessage"));
    setFixedSize(261, 63);
    move(427, 339);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panel_message = new QLabel(this);
    panel_message->setObjectName(QStringLiteral("panel_message"));
    panel_message->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_message->setLineWidth(2);
    panel_message->setAlignment(Qt::AlignCenter);
    panel_message->setAutoFillBackground(true);
    QFont f = panel_message->font();
    f.setPixelSize(13);
    f.setBold(true);
    panel_message->setFont(f);
    layout->addWidget(panel_message);
}

void frmMessage::ShowMessage(const QString& text) {
    panel_message->setText(text);
    show();
    repaint();
}

QString frmMessage::Message() const {
    return panel_message->text();
}
