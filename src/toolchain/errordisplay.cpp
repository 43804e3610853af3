// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolchain/errordisplay.h"

#include <QRegularExpression>

// The first two lines are cleared but kept in the list, so each still adds its CR LF to the
// offset. For example, ["a","b","x ERRO y"] gives offset 2+2=4 and p=2, so Start 6 and Length 8.
// Length is the whole line's, not the rest of it.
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

std::optional<int> MarcaLinhaLine(const QStringList& lines, int n) {
    int count = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].isEmpty()) ++count;
        if (count == n) return i;
    }
    return std::nullopt;
}

// For example, "\r\n" splits into two empty lines, and dropping the last one leaves [""].
QStringList SplitTextLines(const QString& text) {
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A text control shows no empty line after a final line break.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList ErrorWindow::Lines() const {
    return SplitTextLines(Text());
}

void MostraErro(ErrorWindow& window, const QString& text) {
    window.SetText(text);
    window.BringUp();
}

// A second call while visible leaves the lines and the selection as they are.
void ErrorWindowModel::BringUp() {
    if (m_visible) return;
    m_visible = true;
    m_selection = ErrorShowStep(m_lines);
}

// Visibility is not changed here, so a window that is already visible keeps showing the new text
// without a new show step.
void ErrorWindowModel::SetText(const QString& text) {
    m_lines = SplitTextLines(text);
    m_selection.reset();
}
