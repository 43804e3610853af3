// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Dialogs;

// What a board protocol shows while it runs: the port status panel and the progress bar.
class PortReport {
public:
    virtual ~PortReport() = default;

    // The middle status panel (Panel2).
    virtual void ShowPortStatus(const QString& text) = 0;
    virtual QString PortStatus() const = 0;
    // Paints the status panel now, not at the next idle moment.
    virtual void RepaintPortStatus() {}

    // The progress bar (Panel3).
    virtual void SetProgress(int position) = 0;
    virtual void SetProgressMax(int maxValue) = 0;
    virtual void SetShowPercent(bool on) = 0;
};

// What a board protocol (download, programming) reports to and reads from: the workspace
// (for the main window), the command-line front end and the tests each implement it.
// Protocols never touch widgets.
class SerialHost : public PortReport {
public:
    // Escape (Ctrl-C in the command line): polled by every wait of a protocol loop.
    virtual bool Cancelado() const = 0;
    virtual void SetCancelado(bool on) = 0;
    // How often a wait re-checks Cancelado when no event announces it (ms; 0: only after
    // events, as the window's Escape key is an event).
    virtual int CancelPollMs() const { return 0; }

    virtual Dialogs& Dialog() = 0;
};
