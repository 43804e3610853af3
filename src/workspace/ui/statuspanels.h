// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "workspace/formlayout.h"

#include <QObject>

class GradProgress;
class QLabel;
class QWidget;

// The main window's status row: Panel1 (the line indicator and the memory use), Panel2 (the
// serial progress texts) and Panel3 (the progress bar). A panel whose text does not fit
// grows as far as the row allows, and shows its whole text as its tool tip.
class StatusPanels : public QObject {
    Q_OBJECT
public:
    // Makes the three panels as children of `parent`.
    explicit StatusPanels(QWidget* parent);

    // The widths the panels' texts need now; and the widths the longest texts they show (a
    // full AVR memory line, the search for the board) need.
    FormLayout::PanelNeeds Needs() const;
    FormLayout::PanelNeeds LongestNeeds() const;
    void Place(const FormLayout& layout);

    void SetStatus(const QString& text);
    void SetPortStatus(const QString& text);
    QString PortStatus() const;
    // Paints the port status at once (a serial loop does not return to the event loop).
    void RepaintPortStatus();
    void SetProgress(int position);
    void SetProgressMax(int maxValue);
    void SetShowPercent(bool on);

signals:
    // A panel's text changed: the row is to be laid out again for it.
    void TextChanged();

private:
    // The width a status panel needs to show text in full.
    static int Need(const QLabel* panel, const QString& text);
    void SetText(QLabel* panel, const QString& text);

    QLabel* m_status = nullptr;
    QLabel* m_portStatus = nullptr;
    GradProgress* m_progress = nullptr;
};
