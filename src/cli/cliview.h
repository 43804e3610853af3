// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/dialogs.h"
#include "toolchain/errordisplay.h"
#include "workspace/workspaceview.h"

#include <QTextStream>

// Dialogs for the command line: the text goes to stderr and the default answer is taken.
class CliDialogs : public Dialogs {
public:
    explicit CliDialogs(QTextStream& err) : m_err(err) {}
    Button Message(const QString& title, const QString& text, Icon icon, int buttons) override;
    QString OpenFileName(const FileSpec&) override { return {}; }
    QString SaveFileName(const FileSpec&) override { return {}; }
    bool PrintDialog(const QStringList&) override { return false; }
    void PrinterSetupDialog() override {}

private:
    QTextStream& m_err;
};

// The workspace's view on the command line: the source's lines stand in for the editor; what
// a build shows comes back in its BuildResult for the front end to print; port status texts
// and the progress percentage go to stderr as they change; Ctrl-C stands for Escape.
class CliView : public WorkspaceView {
public:
    CliView(QStringList lines, QTextStream& err)
        : m_lines(std::move(lines)), m_err(err), m_dialogs(err) {}

    Dialogs& Dialog() { return m_dialogs; }

    QStringList SourceLines() const override { return m_lines; }
    void SetSourceLines(const QStringList& lines) override { m_lines = lines; }
    void ClearSource() override { m_lines.clear(); }
    bool SourceModified() const override { return false; }
    void SetSourceModified(bool) override {}
    void SetCaretOffset(int) override {}
    void ShowFileName(const QString&) override {}
    void SetSaveEnabled(bool) override {}
    void ShowRecentFile(const QString&) override {}
    void ShowStatus(const QString&) override {}
    ErrorWindow& ErrorText() override { return m_erros; }
    void ShowOutput(const QStringList&) override {}
    void ShowOutputPane(bool) override {}
    void ShowAssembler(const QString&) override {}
    void ShowPortStatus(const QString& text) override;
    QString PortStatus() const override { return m_portStatus; }
    void SetProgress(int position) override;
    void SetProgressMax(int maxValue) override { m_max = maxValue; }
    void SetShowPercent(bool on) override { m_showPercent = on; }
    void CheckPort(const QString&) override {}
    void ShowResetReleased(bool) override {}
    bool CancelRequested() const override;
    // Ctrl-C is a flag set by a signal handler, not an event: the waits look at it 10 times
    // a second.
    int CancelPollMs() const override { return 100; }

private:
    QStringList m_lines;
    QTextStream& m_err;
    CliDialogs m_dialogs;
    ErrorWindowModel m_erros;
    QString m_portStatus;
    int m_max = 255;
    int m_lastPercent = -1;
    bool m_showPercent = false;
};
