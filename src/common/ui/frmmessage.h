// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;

// A borderless panel with one line of bold text, shown while the program is busy.
class frmMessage : public QWidget {
    Q_OBJECT
public:
    explicit frmMessage(QWidget* parent = nullptr);

    // Sets the text, shows the window and paints it at once (the caller goes on working
    // without returning to the event loop).
    void ShowMessage(const QString& text);
    QString Message() const;

private:
    QLabel* m_panel = nullptr; // panel_message
};
