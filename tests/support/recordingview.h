// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolchain/errordisplay.h"
#include "workspace/workspace.h"
#include "workspace/workspaceview.h"

#include <QStringList>

// A view that keeps the editor's text and flags and records what the workspace shows.
class RecordingView : public WorkspaceView {
public:
    QStringList SourceLines() const override {
        ++LinesRead;
        return Lines;
    }
    void SetSourceLines(const QStringList& lines) override { Edit(lines); }
    void ClearSource() override { Edit({}); }
    bool SourceModified() const override { return Modified; }
    void SetSourceModified(bool modified) override { Modified = modified; }
    void SetCaretOffset(int offset) override { Caret = offset; }
    void ShowFileName(const QString& text) override { FileName = text; }
    void SetSaveEnabled(bool on) override { SaveEnabled = on; }
    void ShowRecentFile(const QString& path) override { Recent = path; }
    void ShowRecentFiles(const QStringList& paths) override {
        RecentList = paths;
        Recent = paths.value(0);
    }
    void ShowErrorLine(int line) override {
        Marked = line;
        if (line >= 0) Selected = line;
    }
    void ShowStatus(const QString& text) override { Status = text; }
    ErrorWindow& ErrorText() override { return Errors; }
    void ShowOutput(const QStringList&) override {}
    void ShowOutputPane(bool) override {}
    void ShowAssembler(const QString&) override {}
    void ShowPortStatus(const QString& text) override { PortText = text; }
    QString PortStatus() const override { return PortText; }
    void SetProgress(int) override {}
    void SetProgressMax(int) override {}
    void SetShowPercent(bool) override {}
    void CheckPort(const QString& name) override { Checked = name; }
    void ShowResetReleased(bool released) override { ResetReleased = released; }

    // A user's edit: the text changes and the workspace hears of it, as from the editor.
    void Type(Workspace& work, const QString& line) {
        Edit(Lines + QStringList{line});
        work.Document().SourceChanged();
    }

    QStringList Lines;
    mutable int LinesRead = 0; // how often the editor's text was read
    bool Modified = false;
    int Caret = -1;
    int Selected = -1; // the line ShowErrorLine last selected
    QString FileName = QStringLiteral("Arquivo: Sem nome");
    bool SaveEnabled = false;
    QString Recent;
    QStringList RecentList;
    int Marked = -1; // the line marked beside the text; -1: none
    QString Status;
    ErrorWindowModel Errors;
    QString PortText;
    QString Checked;
    bool ResetReleased = false;

private:
    void Edit(const QStringList& lines) {
        Lines = lines;
        Modified = true;
    }
};
