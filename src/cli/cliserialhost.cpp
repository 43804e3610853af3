#include "cli/cliserialhost.h"

#include "cli/cli.h"

#include <cmath>

void CliSerialHost::ShowPortStatus(const QString& text) {
    if (text == m_status) return;
    m_status = text;
    if (!text.isEmpty()) m_err << text.trimmed() << Qt::endl;
}

void CliSerialHost::SetProgress(int position) {
    if (!m_showPercent || position <= 0 || m_max <= 0) return;
    const int percent = int(std::lround(100.0 * qMin(position, m_max) / m_max));
    if (percent == m_lastPercent) return;
    m_lastPercent = percent;
    m_err << percent << '%' << Qt::endl;
}

bool CliSerialHost::Cancelado() const {
    // A protocol clears the flag when it starts; an interrupt that came before counts once
    // it is seen, and then stays.
    return m_cancelled || Cli::CancelRequested();
}
