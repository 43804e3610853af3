#pragma once

#include "board/serialhost.h"
#include "cli/clihost.h"

#include <QTextStream>

// The serial protocols' host on the command line: status texts and the progress percentage
// go to stderr as they change; Ctrl-C stands for Escape.
class CliSerialHost : public SerialHost {
public:
    explicit CliSerialHost(QTextStream& err) : m_err(err), m_dialogs(err) {}

    void ShowPortStatus(const QString& text) override;
    QString PortStatus() const override { return m_status; }
    void SetProgress(int position) override;
    void SetProgressMax(int maxValue) override { m_max = maxValue; }
    void SetShowPercent(bool on) override { m_showPercent = on; }
    bool Cancelado() const override;
    void SetCancelado(bool on) override { m_cancelled = on; }
    // Ctrl-C is a flag set by a signal handler, not an event: the waits look at it 10 times
    // a second.
    int CancelPollMs() const override { return 100; }
    Dialogs& Dialog() override { return m_dialogs; }

private:
    QTextStream& m_err;
    CliDialogs m_dialogs;
    QString m_status;
    int m_max = 255;
    int m_lastPercent = -1;
    bool m_showPercent = false;
    bool m_cancelled = false;
    bool m_seenInterrupt = false;
};
