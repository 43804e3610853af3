// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/scripteddialogs.h"
#include "toolchain/buildhost.h"

#include <QStringList>

// A build host without windows that records everything a pipeline reports to it.
class RecordingHost : public BuildHost {
public:
    // The editor lines are both what the pipeline reads and what MarkedLine maps marks against.
    RecordingHost(Board board, bool basic, QStringList lines = {})
        : Lines(std::move(lines)), BoardValue(board), Basic(basic) {}

    QStringList EditorLines() const override { return Lines; }
    Board TargetBoard() const override { return BoardValue; }
    bool LanguageIsBasic() const override { return Basic; }
    void SetCompilado(bool built) override { Built = built; }
    void ShowStatus(const QString& text) override { Panel1 = text; }
    ErrorWindow& ErrorText() override { return Errors; }
    void ShowOutput(const QStringList& lines) override { OutputPane = lines; }
    void ShowOutputPane(bool shown) override { MostrandoErro = shown; }
    void FocusOutput() override { ++PaneFocused; }
    // Each call is appended, so a test sees every mark in order, not only the last one.
    void MarcaLinha(int n) override { Marked << n; }
    void ShowAssembler(const QString& text) override { Assembler = text; }

    // The source line (from 0) the last MarcaLinha selected; -1 when it selected nothing.
    int MarkedLine() const {
        if (Marked.isEmpty()) return -1;
        // Converts the last raw MarcaLinha argument back into a source line using the same lines
        // the host handed out; value_or turns an empty result into -1.
        return MarcaLinhaLine(Lines, Marked.last()).value_or(-1);
    }

    QStringList Lines;
    Board BoardValue;
    bool Basic;
    bool Built = false;
    // Starts non-empty so a test can tell whether the build wrote the status panel at all.
    QString Panel1 = QStringLiteral("antes");
    ErrorWindowModel Errors;
    QStringList OutputPane;
    bool MostrandoErro = false;
    int PaneFocused = 0;
    QList<int> Marked;
    QString Assembler;
    // Tests read its Messages to check that the build showed no message box.
    ScriptedDialogs Boxes;
};
