/*
 * Gives the command-line build host its behaviour: a message takes its most affirmative button, a
 * marked line is kept as a line index, and a failed build's text is gathered for printing.
 */
#include "cli/clihost.h"

Dialogs::Button CliDialogs::Message(const QString& title, const QString& text, Icon, int buttons) {
    m_err << title << ": " << text << Qt::endl;
    if (buttons & Yes) return Yes;
    if (buttons & Ok) return Ok;
    return (buttons & No) ? No : Cancel;
}

void CliHost::MarcaLinha(int n) {
    if (auto sel = MarcaLinhaSelection(m_lines, n)) m_marked = LineOfOffset(m_lines, sel->Start);
}

QString CliHost::FailureReport() const {
    QStringList out;
    if (m_erros.IsVisible()) out = m_erros.Lines();
    else if (m_mostrandoErro) out = m_outputPane;
    if (m_marked) out << QStringLiteral("Linha %1").arg(*m_marked + 1);
    return out.isEmpty() ? QString() : out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
