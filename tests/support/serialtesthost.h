// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "board/serialhost.h"
#include "scripteddialogs.h"

#include <QList>
#include <QStringList>

// A SerialHost that records what a protocol shows: every status text, every progress
// position and maximum, the percentage switch, and the message boxes.
class SerialTestHost : public SerialHost {
public:
    QStringList Statuses;
    QList<int> Positions;
    QList<int> Maxima;
    bool ShowPercent = false;
    bool Cancel = false;
    ScriptedDialogs Dialogs_;

    void ShowPortStatus(const QString& text) override { Statuses << text; }
    QString PortStatus() const override { return Statuses.isEmpty() ? QString() : Statuses.last(); }
    void SetProgress(int position) override { Positions << position; }
    void SetProgressMax(int maxValue) override { Maxima << maxValue; }
    void SetShowPercent(bool on) override { ShowPercent = on; }
    bool Cancelado() const override { return Cancel; }
    void SetCancelado(bool on) override { Cancel = on; }
    Dialogs& Dialog() override { return Dialogs_; }
};
