// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A selection in a text control, as character offsets in its whole text where each line
// break counts as the two characters CR LF.
struct TextSelection {
    int Start = 0;
    int Length = 0;
    bool operator==(const TextSelection&) const = default;
};

// The error window's show step, run when the window goes from hidden to visible: its first
// two lines are emptied (the tools' banner lines) and the first line holding "ERRO" is
// selected from that word on, for the length of the whole line.
std::optional<TextSelection> ErrorShowStep(QStringList& lines);

// The one place where a pipeline's line number (MarcaLinha's n) becomes an editor line: the
// n-th non-empty line of the source (n from 1; empty lines are not counted), from 0. None when
// there is no such line.
// Kept as the original does: n = 0 gives the first line when that line is empty (a
// translator error counted before the source's first line marks it), none otherwise.
std::optional<int> MarcaLinhaLine(const QStringList& lines, int n);

// The error window "Erros" as the pipelines see it. The window itself and the command-line
// front end both implement it; `ErrorWindowModel` is the windowless one.
class ErrorWindow {
public:
    virtual ~ErrorWindow() = default;
    // Makes the window visible; the show step runs when it was hidden.
    virtual void BringUp() = 0;
    // Replaces the whole text (line breaks inside make further lines).
    virtual void SetText(const QString& text) = 0;
    virtual QString Text() const = 0;
    // The text as the window holds it, line by line (SplitTextLines of Text() unless the
    // window keeps its lines itself).
    virtual QStringList Lines() const;
    virtual bool IsVisible() const = 0;
};

// Shows a text in the error window: the text replaces the window's, then the window comes up.
void MostraErro(ErrorWindow& window, const QString& text);

// Splits a window's text into lines as a text control holds them.
QStringList SplitTextLines(const QString& text);

class ErrorWindowModel : public ErrorWindow {
public:
    void BringUp() override;
    void SetText(const QString& text) override;
    QString Text() const override { return m_lines.join(QStringLiteral("\r\n")); }
    bool IsVisible() const override { return m_visible; }
    QStringList Lines() const override { return m_lines; }
    std::optional<TextSelection> Selection() const { return m_selection; }

private:
    QStringList m_lines;
    bool m_visible = false;
    std::optional<TextSelection> m_selection;
};
