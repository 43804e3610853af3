// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/scripteddialogs.h"
#include "workspace/ui/mainwindow.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A main window on screen in a temporary program directory, with scripted dialogs.
struct ShownMainWindow {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> w;
    ShownMainWindow() {
        w = std::make_unique<MainWindow>(dir.path(), false, &dialogs);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
};
