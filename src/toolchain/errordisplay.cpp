#include "toolchain/errordisplay.h"

#include <QRegularExpression>

std::optional<TextSelection> ErrorShowStep(QStringList& lines) {
    for (int i = 0; i < 2 && i < lines.size(); ++i)
        lines[i].clear();
    int offset = 0;
    for (const QString& line : lines) {
        const int p = line.indexOf(QLatin1String("ERRO"));
        if (p >= 0) return TextSelection{offset + p, int(line.size())};
        offset += int(line.size()) + 2;
    }
    return std::nullopt;
}

std::optional<TextSelection> MarcaLinhaSelection(const QStringList& lines, int n) {
    int count = 0;
    int offset = 0;
    for (const QString& line : lines) {
        if (!line.isEmpty()) ++count;
        if (count == n) return TextSelection{offset, int(line.size())};
        offset += int(line.size()) + 2;
    }
    return std::nullopt;
}

int LineOfOffset(const QStringList& lines, int offset) {
    int start = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const int next = start + int(lines[i].size()) + 2;
        if (offset < next) return i;
        start = next;
    }
    return lines.isEmpty() ? 0 : int(lines.size()) - 1;
}

QStringList SplitTextLines(const QString& text) {
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A text control shows no empty line after a final line break.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void MostraErro(ErrorWindow& window, const QString& text) {
    window.SetText(text);
    window.BringUp();
}

void ErrorWindowModel::BringUp() {
    if (m_visible) return;
    m_visible = true;
    m_selection = ErrorShowStep(m_lines);
}

void ErrorWindowModel::SetText(const QString& text) {
    m_lines = SplitTextLines(text);
    m_selection.reset();
}
