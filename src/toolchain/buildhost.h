// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/target.h"
#include "toolchain/errordisplay.h"

#include <QString>
#include <QStringList>

// What a build shows: the status panel, the error window, the output pane and the assembler
// listing.
class BuildReport {
public:
    virtual ~BuildReport() = default;

    // The left status panel (line indicator and memory use).
    virtual void ShowStatus(const QString& text) = 0;

    // The error window "Erros".
    virtual ErrorWindow& ErrorText() = 0;

    // The output pane under the editor: its lines, and whether it is open.
    virtual void ShowOutput(const QStringList& lines) = 0;
    virtual void ShowOutputPane(bool shown) = 0;
    // Gives the output pane the input focus and shows its first line.
    virtual void FocusOutput() {}

    // The "Assembler" tab's text.
    virtual void ShowAssembler(const QString& text) = 0;

    // The source line (from 0) a build's error points at: selected in the editor and marked
    // beside the text until the next build. -1 takes the mark away and selects nothing.
    virtual void ShowErrorLine(int /*line*/) {}
};

// What a build pipeline reads from and reports to: Pipelines::Build implements it over a
// BuildReport, the tests with a recording host. Pipelines never touch widgets.
class BuildHost : public BuildReport {
public:
    // The source editor's lines.
    virtual QStringList EditorLines() const = 0;
    virtual Board TargetBoard() const = 0;
    virtual bool LanguageIsBasic() const = 0;

    // The build made its image (true) or has none (false).
    virtual void SetCompilado(bool built) = 0;

    // Marks the n-th non-empty source line (MarcaLinha; see MarcaLinhaLine).
    virtual void MarcaLinha(int n) = 0;
};
