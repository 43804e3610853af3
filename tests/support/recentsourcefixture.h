// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/inifile.h"
#include "support/recordingview.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "workspace/workspace.h"

#include <QTemporaryDir>
#include <memory>

// A workspace over a recording view in a temporary program directory, started as the IDE
// starts, its recent file a source prog.bas ("print 1") beside it.
struct RecentSourceFixture {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingView view;
    std::unique_ptr<Workspace> work;
    QString source;

    RecentSourceFixture() {
        source = dir.filePath(QStringLiteral("prog.bas"));
        TestFiles::Write(source, "print 1\r\n");
        TestFiles::Write(dir.filePath(QStringLiteral("VT.INI")),
                         "[Vortan]\r\nRECENTE1=" + source.toLocal8Bit() + "\r\n");
        work = std::make_unique<Workspace>(dir.path(), false, dialogs, view, nullptr);
        work->Restore();
        work->Document().StartEmpty();
    }
    IniFile Ini() const { return IniFile(dir.filePath(QStringLiteral("VT.INI"))); }
    SourceDocument& Doc() { return work->Document(); }
};
