// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/ui/statuspanels.h"

#include "editor/ui/gradprogress.h"

#include <QLabel>

namespace {
// The longest texts the status panels show: a full AVR memory line and the search for the
// board. The window opens wide enough for them.
const char* const kLongestStatus =
    " Bytes usados: 32768 de 32768 FLASH  \xc2\xa7  2048 de 2048  \xc2\xa7  1024 de 1024 EEPROM";
const char* const kLongestPortStatus = "Procurando VT, ESC cancela";

// The status line's small type, as the progress bar's: the longest memory line and the board
// search fit side by side on a 1024-pixel screen at 150 %.
void SmallType(QWidget* w) {
    QFont f = w->font();
    f.setPixelSize(11);
    w->setFont(f);
}
} // namespace

StatusPanels::StatusPanels(QWidget* parent) : QObject(parent) {
    auto makePanel = [&](const QString& name) {
        auto* p = new QLabel(parent);
        p->setObjectName(name);
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        p->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        SmallType(p);
        return p;
    };
    m_status = makePanel(QStringLiteral("Panel1"));
    m_portStatus = makePanel(QStringLiteral("Panel2"));
    m_progress = new GradProgress(parent);
    m_progress->setObjectName(QStringLiteral("Panel3"));
    m_progress->SetStartColor(QColor(0, 0, 255));
    m_progress->SetEndColor(QColor(0, 0, 128));
    m_progress->SetMaxValue(255);
    m_progress->SetShowPercent(false);
    SmallType(m_progress);
}

int StatusPanels::Need(const QLabel* panel, const QString& text) {
    if (text.isEmpty()) return 0;
    return panel->fontMetrics().horizontalAdvance(text) + 2 * panel->frameWidth() +
           2 * panel->margin() + 4;
}

FormLayout::PanelNeeds StatusPanels::Needs() const {
    return {Need(m_status, m_status->text()), Need(m_portStatus, m_portStatus->text()), 0};
}

FormLayout::PanelNeeds StatusPanels::LongestNeeds() const {
    return {Need(m_status, QString::fromUtf8(kLongestStatus)),
            Need(m_portStatus, QString::fromLatin1(kLongestPortStatus)), 0};
}

void StatusPanels::Place(const FormLayout& layout) {
    m_status->setGeometry(layout.Panel1);
    m_portStatus->setGeometry(layout.Panel2);
    m_progress->setGeometry(layout.Panel3);
}

void StatusPanels::SetText(QLabel* panel, const QString& text) {
    panel->setText(text);
    // The whole text on hover, also where the row is too narrow to show it.
    panel->setToolTip(text.trimmed().isEmpty() ? QString() : text);
    emit TextChanged();
}

void StatusPanels::SetStatus(const QString& text) {
    SetText(m_status, text);
}

void StatusPanels::SetPortStatus(const QString& text) {
    SetText(m_portStatus, text);
}

QString StatusPanels::PortStatus() const {
    return m_portStatus->text();
}

void StatusPanels::RepaintPortStatus() {
    m_portStatus->repaint();
}

void StatusPanels::SetProgress(int position) {
    m_progress->SetPosition(position);
}

void StatusPanels::SetProgressMax(int maxValue) {
    m_progress->SetMaxValue(maxValue);
}

void StatusPanels::SetShowPercent(bool on) {
    m_progress->SetShowPercent(on);
}
