// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "help/usehtmlhelp.h"

#include <QStringList>

// A help viewer that records each call as "call file data".
class RecordingHelpViewer : public HelpViewer {
public:
    QStringList Calls;

    void DisplayTopic(const QString& f) override { Calls << QStringLiteral("topic %1").arg(f); }
    void DisplayIndex(const QString& f, const QString& k) override {
        Calls << QStringLiteral("index %1 %2").arg(f, k);
    }
    void ShowContext(const QString& f, int c) override {
        Calls << QStringLiteral("context %1 %2").arg(f).arg(c);
    }
    void CloseAll() override { Calls << QStringLiteral("close"); }
};
