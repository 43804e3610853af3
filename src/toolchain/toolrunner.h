// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QProcess;

// Starts the maker's command-line tools. Every tool runs with the program directory as its
// current directory, so tools find their input files there by bare name, and with an empty
// standard input (the null device), so a tool that reads it never waits for it. A command line is
// split into program and arguments without a shell; a bare program name is looked up in
// the program directory, and a Windows program ("MZ" at its start) runs through Wine.
class ToolRunner {
public:
    explicit ToolRunner(QString dirPrograma);

    // Called with true before a tool runs and with false after it, to show and restore the
    // busy pointer.
    void SetBusyHook(std::function<void(bool)> hook) { m_busy = std::move(hook); }
    // Called with a Portuguese text when a tool cannot be started for a reason the user can
    // fix (a Windows tool without Wine).
    void SetNoticeHook(std::function<void(const QString&)> hook) { m_notice = std::move(hook); }
    // Called with a status text when the Wine prefix is prepared before a Windows tool runs
    // (see WinePrefix), and with an empty text when the preparation ends.
    void SetStatusHook(std::function<void(const QString&)> hook) { m_status = std::move(hook); }
    // What stops that preparation (Escape, Ctrl-C); also looked at every pollMs when > 0.
    void SetCancelHook(std::function<bool()> cancelled, int pollMs = 0) {
        m_cancelled = std::move(cancelled);
        m_cancelPollMs = pollMs;
    }

    // Runs the tool and waits up to `seconds`; a tool still running then is killed. True
    // when the tool ended by itself with exit code 0. Nothing is reported when it cannot start.
    bool ExecWait(const QString& commandLine, bool visible, int seconds);

    // Runs the tool and waits at most 5 seconds; a tool still running then is left running.
    void ExecNewProcess(const QString& commandLine);

    // Runs the tool with standard output written to outputFile (created or truncated before
    // the tool starts) and waits without limit. Throws VortanError with the runner's texts.
    bool CreateDOSProcessRedirected(const QString& commandLine, const QString& inputFile,
                                    const QString& outputFile, const QString& errMsg);

    // Runs the tool and collects standard output and standard error into one text, read to
    // the end so that a chatty tool cannot block. Throws VortanError when it cannot start.
    void GetDosOutput(const QString& commandLine, QString& output);

    // The program and arguments a command line starts (Wine in front for Windows tools;
    // *windows tells which). Empty when the program cannot be found or needs an absent Wine.
    QStringList Resolve(const QString& commandLine, QString* problem = nullptr,
                        bool* windows = nullptr) const;

    // Seconds ExecNewProcess waits; fixed at 5, changeable only by tests.
    void SetNewProcessWait(int seconds) { m_newProcessSeconds = seconds; }

private:
    struct Launch {
        QStringList command; // empty: the tool cannot start
        bool windows = false;
    };
    // Resolves the command line and, for a Windows tool, makes sure the Wine prefix is ready.
    Launch Start(const QString& commandLine);
    bool PrepareWine(const QStringList& wine);
    // Program, arguments, directory, environment and (empty) standard input of a started tool.
    void Configure(QProcess& p, Launch launch) const;
    void Busy(bool on) const {
        if (m_busy) m_busy(on);
    }

    QString m_dir;
    int m_newProcessSeconds = 5;
    std::function<void(bool)> m_busy;
    std::function<void(const QString&)> m_notice;
    std::function<void(const QString&)> m_status;
    std::function<bool()> m_cancelled;
    int m_cancelPollMs = 0;
};
