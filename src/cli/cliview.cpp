// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cliview.h"

#include "cli/cli.h"

#include <cmath>

// Prints title and text on stderr and answers at once: Yes over Ok over No, else Cancel.
Dialogs::Button CliDialogs::Message(const QString& title, const QString& text, Icon, int buttons) {
    m_err << title << ": " << text << Qt::endl;
    if (buttons & Yes) return Yes;
    if (buttons & Ok) return Ok;
    return (buttons & No) ? No : Cancel;
}

// A repeated status is not printed again; an empty one is remembered but prints nothing.
void CliView::ShowPortStatus(const QString& text) {
    if (text == m_portStatus) return;
    m_portStatus = text;
    if (!text.isEmpty()) m_err << text.trimmed() << Qt::endl;
}

// Capped at 100 and rounded: position 128 of 255 gives 50; zero or negative positions are skipped.
void CliView::SetProgress(int position) {
    if (!m_showPercent || position <= 0 || m_max <= 0) return;
    const int percent = int(std::lround(100.0 * qMin(position, m_max) / m_max));
    if (percent == m_lastPercent) return;
    m_lastPercent = percent;
    m_err << percent << '%' << Qt::endl;
}

// An interrupt counts from the moment it came, even before the protocol started.
bool CliView::CancelRequested() const {
    return Cli::CancelRequested();
}
