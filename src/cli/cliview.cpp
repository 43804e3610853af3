#include "cli/cliview.h"

#include "cli/cli.h"

#include <cmath>

Dialogs::Button CliDialogs::Message(const QString& title, const QString& text, Icon, int buttons) {
    m_err << title << ": " << text << Qt::endl;
    if (buttons & Yes) return Yes;
    if (buttons & Ok) return Ok;
    return (buttons & No) ? No : Cancel;
}

void CliView::SelectSource(int start, int) {
    m_marked = LineOfOffset(m_lines, start);
}

QStringList CliView::ShownErrors() const {
    if (m_erros.IsVisible()) return m_erros.Lines();
    return m_mostrandoErro ? m_outputPane : QStringList();
}

QString CliView::FailureReport() const {
    QStringList out = ShownErrors();
    if (m_marked) out << QStringLiteral("Linha %1").arg(*m_marked + 1);
    return out.isEmpty() ? QString() : out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CliView::ShowPortStatus(const QString& text) {
    if (text == m_portStatus) return;
    m_portStatus = text;
    if (!text.isEmpty()) m_err << text.trimmed() << Qt::endl;
}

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
