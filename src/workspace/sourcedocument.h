// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/dialogs.h"
#include "common/sourcefile.h"
#include "workspace/recovery.h"

#include <QString>
#include <QStringList>
#include <functional>

class Settings;
class TargetModel;
class WorkspaceView;

// The source file shown in the editor: its name, folder and line ends, the file commands,
// the save question, the recent files and the recovery file.
class SourceDocument {
public:
    // Kept as the original does: Abrir and the recent-file command leave the caret at this
    // character (at the end of a shorter text), so a long file opens scrolled away from its
    // start.
    static constexpr int kCaretOffsetAfterOpen = 5000;

    // The target decides the file dialogs' filters (BASIC or C files first).
    SourceDocument(const QString& dirPrograma, Dialogs& dialogs, WorkspaceView& view,
                   Settings& settings, const TargetModel& target);

    // Runs whenever the text changes (an edit, another file, a recovered text): whatever was
    // built from the text before is not the text any more.
    void SetTextChangedHook(std::function<void()> hook) { m_textChanged = std::move(hook); }

    const QString& NomeArquivo() const { return m_nomeArquivo; }
    const QString& DirFonte() const { return m_dirFonte; }

    // Start-up: the source folder and the recent files as the settings hold them.
    void Restore();
    // The text of a fresh start: empty, unmodified, not built.
    void StartEmpty();

    // --- the file commands
    void FileNew();
    void FileOpen();
    // Abrir with the file already chosen (a file dropped on the window, or named on the command
    // line): the save question, then the file is opened as Abrir opens it.
    void OpenPath(const QString& path);
    // The recent-file command of entry n (1 is the newest, "RECENTE1"). A file that no longer
    // exists is reported as unreadable and leaves the list.
    void OpenRecent(int n = 1);
    QStringList RecentFiles() const;
    // True when the text was written.
    bool FileSave();
    bool FileSaveAs();
    void FilePrint();
    void FilePrintSetup();
    // The save question before the text is replaced or the program ends: false when the
    // user cancels (or a save did not happen), so the text stays. Without Cancel among the
    // buttons, the question goes on as No does.
    bool AskToSave(int buttons = Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
    // Every edit of the source: it can be saved and must be built again.
    void SourceChanged();

    // --- the recovery file (the IDE only: the command line never touches it)
    void EnableRecovery() { m_recoveryOn = true; }
    const RecoveryFile& Recovery() const { return m_recovery; }
    // While the text has unsaved changes, its latest version is in the recovery file; once
    // there are none, the file goes. Run now and then and before every build.
    void SaveRecovery();
    // At start: a recovery file left by a run that did not end normally is offered back.
    void OfferRecovery();
    // A normal end of the program: nothing is left to recover.
    void EndRecovery();

private:
    bool LoadSource(const QString& path);
    void OpenChosen(const QString& path);
    // False, with a message, for a name VT.INI cannot hold (one with a line break).
    bool NameStorable(const QString& path);
    void ShowRecent(const QStringList& paths);
    void ForgetRecovery();
    void ShowName(const QString& path);
    void TextChanged();
    Dialogs::FileSpec SourceDialogSpec(const QString& title) const;

    Dialogs& m_dialogs;
    WorkspaceView& m_view;
    Settings& m_settings;
    const TargetModel& m_target;
    std::function<void()> m_textChanged;

    QString m_nomeArquivo;
    // How the source's file ends its lines: a save writes them back the same way.
    SourceFile::LineEnd m_lineEnd = SourceFile::LineEnd::CrLf;
    QString m_dirFonte;
    QString m_saveDialogName; // the save dialog keeps the last name chosen in it
    RecoveryFile m_recovery;
    bool m_recoveryOn = false;
    bool m_recoveryStale = false; // edits since the recovery file was last written
    // A failed copy was reported; the next failures stay quiet until a copy is written again.
    bool m_recoveryFailureShown = false;
};
