// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/sourcedocument.h"

#include "common/inifile.h"
#include "common/ownfile.h"
#include "common/safewrite.h"
#include "common/settings.h"
#include "common/targetmodel.h"
#include "workspace/workspaceview.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kSaveTitle = QStringLiteral("Salvar?");
const QString kSaveQuestion = QStringLiteral("O código foi alterado, deseja salvar");
} // namespace

SourceDocument::SourceDocument(const QString& dirPrograma, Dialogs& dialogs, WorkspaceView& view,
                               Settings& settings, const TargetModel& target)
    : m_dialogs(dialogs), m_view(view), m_settings(settings), m_target(target),
      m_recovery(dirPrograma) {}

void SourceDocument::Restore() {
    m_dirFonte = m_settings.SourceDir();
    m_view.ShowRecentFiles(m_settings.RecentFiles());
}

void SourceDocument::StartEmpty() {
    m_view.ClearSource();
    m_view.SetSourceModified(false);
    m_view.SetSaveEnabled(false);
    TextChanged();
}

// --- file commands

Dialogs::FileSpec SourceDocument::SourceDialogSpec(const QString& title) const {
    Dialogs::FileSpec spec;
    spec.Title = title;
    // A folder that is not there (the first start's "c:\\", a removed folder) would leave the
    // dialog at the root with the folder's name typed in as a file name: start at home.
    spec.Dir = QFileInfo(m_dirFonte).isDir() ? m_dirFonte : QDir::homePath();
    if (m_target.BasicChecked()) {
        spec.Filter = QStringLiteral(
            "Arquivos BASIC (*.bas)|*.bas|Arquivos C (*.C)|*.C|Arquivos Include (*.H)|*.H");
        spec.DefaultExt = QStringLiteral(".bas|.C|.H");
    } else {
        spec.Filter = QStringLiteral(
            "Arquivos C (*.C)|*.C|Arquivos Include (*.H)|*.H|Arquivos BASIC (*.bas)|*.bas");
        spec.DefaultExt = QStringLiteral(".C|.H|.bas");
    }
    return spec;
}

void SourceDocument::ShowName(const QString& path) {
    m_view.ShowFileName(QStringLiteral("Arquivo: ") + QFileInfo(path).fileName());
}

bool SourceDocument::AskToSave(int buttons) {
    if (!m_view.SourceModified()) return true;
    switch (m_dialogs.Message(kSaveTitle, kSaveQuestion, Dialogs::Question, buttons)) {
    // A save that did not happen (dialog cancelled, write failed) keeps the text, as Cancel does.
    case Dialogs::Yes:
        return FileSave();
    case Dialogs::No:
        return true;
    // Cancel keeps the text; a question without Cancel goes on as No does.
    default:
        return !(buttons & Dialogs::Cancel);
    }
}

bool SourceDocument::LoadSource(const QString& path) {
    // A file beyond the editor's largest is refused before it is read: its lines would take
    // the editor gigabytes.
    const QFileInfo info(path);
    if (info.isFile() && info.size() > OwnFile::kMaxSourceBytes) {
        m_dialogs.Error(QStringLiteral("O arquivo é grande demais para o editor (mais de %1 MB)")
                            .arg(OwnFile::kMaxSourceBytes / (1024 * 1024)));
        return false;
    }
    QStringList lines;
    SourceFile::LineEnd lineEnd;
    const bool read = SourceFile::Load(path, &lines, &lineEnd);
    if (read && lines.size() > OwnFile::kMaxSourceLines) {
        m_dialogs.Error(QStringLiteral("O arquivo tem linhas demais para o editor (mais de %1)")
                            .arg(OwnFile::kMaxSourceLines));
        return false;
    }
    if (!read) {
        // The editor keeps its text with its name and flags, so a later Salvar cannot write
        // that text over the file that failed to load.
        m_dialogs.Error(QStringLiteral("Erro lendo o arquivo"));
        return false;
    }
    m_nomeArquivo = path;
    m_lineEnd = lineEnd;
    ShowName(path);
    m_view.SetSourceLines(lines);
    m_view.SetSourceModified(false);
    m_view.SetSaveEnabled(false);
    TextChanged();
    ForgetRecovery();
    return true;
}

void SourceDocument::FileNew() {
    if (!AskToSave()) return;
    m_view.ClearSource();
    ForgetRecovery();
    m_nomeArquivo.clear();
    m_lineEnd = SourceFile::LineEnd::CrLf;
    m_view.ShowFileName(QStringLiteral("Arquivo: Sem nome"));
}

void SourceDocument::FileOpen() {
    if (!AskToSave()) return;
    const QString path =
        m_dialogs.OpenFileName(SourceDialogSpec(QStringLiteral("Abrir arquivo fonte")));
    if (!path.isEmpty()) OpenChosen(path);
    m_view.SetCaretOffset(kCaretOffsetAfterOpen);
}

void SourceDocument::OpenPath(const QString& path) {
    if (!AskToSave()) return;
    OpenChosen(QFileInfo(path).absoluteFilePath());
    m_view.SetCaretOffset(kCaretOffsetAfterOpen);
}

void SourceDocument::OpenChosen(const QString& path) {
    if (!NameStorable(path)) return;
    // The folder and the recent entry follow the chosen name even when it cannot be read.
    m_dirFonte = QFileInfo(path).absolutePath() + QLatin1Char('/');
    m_settings.SetSourceDir(m_dirFonte);
    m_settings.AddRecentFile(path);
    ShowRecent(m_settings.RecentFiles());
    LoadSource(path);
}

void SourceDocument::ShowRecent(const QStringList& paths) {
    m_view.ShowRecentFiles(paths);
}

void SourceDocument::OpenRecent(int n) {
    // The entry is read from the settings, not from the menu.
    const QString path = n == 1 ? m_settings.RecentFile() : m_settings.RecentFiles().value(n - 1);
    if (!LoadSource(path) && !path.isEmpty() && !QFileInfo::exists(path)) {
        m_settings.RemoveRecentFile(path);
        ShowRecent(m_settings.RecentFiles());
    }
    m_view.SetCaretOffset(kCaretOffsetAfterOpen);
}

bool SourceDocument::FileSave() {
    if (m_nomeArquivo.isEmpty()) return FileSaveAs();
    // The file as it was stays beside it as NAME.bak, so a mistaken save can be undone. A
    // save that fails (a full disk) leaves the file and its old backup as they were, and the
    // text marked as changed.
    if (!SourceFile::Save(m_nomeArquivo, m_view.SourceLines(), m_lineEnd, true)) {
        m_dialogs.Error(QStringLiteral("Erro gravando o arquivo"));
        return false;
    }
    m_view.SetSourceModified(false);
    m_view.SetSaveEnabled(false);
    ForgetRecovery();
    return true;
}

bool SourceDocument::FileSaveAs() {
    Dialogs::FileSpec spec = SourceDialogSpec(QStringLiteral("Salvar arquivo fonte como..."));
    spec.FileName = m_saveDialogName;
    const QString path = m_dialogs.SaveFileName(spec);
    if (path.isEmpty() || !NameStorable(path)) return false;
    m_saveDialogName = path;
    m_nomeArquivo = path;
    ShowName(path);
    m_dirFonte = QFileInfo(path).absolutePath() + QLatin1Char('/');
    m_settings.SetSourceDir(m_dirFonte);
    return FileSave();
}

bool SourceDocument::NameStorable(const QString& path) {
    // The name goes into VT.INI ("dir", "RECENTE1"), where a line break would end its line
    // and let the rest of the name stand as sections and keys of their own.
    if (IniFile::Storable(path)) return true;
    m_dialogs.Error(QStringLiteral("O nome do arquivo contém uma quebra de linha e não pode ser "
                                   "usado. Renomeie o arquivo ou escolha outro nome."));
    return false;
}

void SourceDocument::FilePrint() {
    m_dialogs.PrintDialog(m_view.SourceLines());
}

void SourceDocument::FilePrintSetup() {
    m_dialogs.PrinterSetupDialog();
}

QStringList SourceDocument::RecentFiles() const {
    return m_settings.RecentFiles();
}

void SourceDocument::SourceChanged() {
    m_view.SetSaveEnabled(true);
    TextChanged();
    m_recoveryStale = true;
}

void SourceDocument::TextChanged() {
    if (m_textChanged) m_textChanged();
}

// --- recovery

void SourceDocument::SaveRecovery() {
    if (!m_recoveryOn) return;
    if (!m_view.SourceModified()) {
        ForgetRecovery();
        return;
    }
    if (!m_recoveryStale && m_recovery.Exists()) return;
    if (m_recovery.Write({m_nomeArquivo, m_view.SourceLines()})) {
        m_recoveryStale = false;
        m_recoveryFailureShown = false;
        return;
    }
    // The copy is retried on the timer; the user hears once that the text is unprotected
    // meanwhile, not every 30 seconds.
    if (m_recoveryFailureShown) return;
    m_recoveryFailureShown = true;
    m_dialogs.Message(QStringLiteral("Compilador Vortan"),
                      SafeWrite::ErrorText(m_recovery.Path()) +
                          QString::fromUtf8(".\nA cópia de recuperação do texto não salvo não "
                                            "pôde ser gravada. Salve o arquivo para não perder "
                                            "as alterações."),
                      Dialogs::Warning, Dialogs::Ok);
}

void SourceDocument::ForgetRecovery() {
    if (!m_recoveryOn) return;
    m_recovery.Remove();
    m_recoveryStale = false;
}

void SourceDocument::OfferRecovery() {
    if (!m_recoveryOn || !m_recovery.Exists()) return;
    const std::optional<RecoveryFile::Contents> saved = m_recovery.Read();
    if (!saved ||
        m_dialogs.Message(QStringLiteral("Compilador Vortan"),
                          QString::fromUtf8("Recuperar o texto não salvo?"), Dialogs::Question,
                          Dialogs::Yes | Dialogs::No) != Dialogs::Yes) {
        m_recovery.Remove();
        return;
    }
    // The text comes back unsaved, under its file's name, so Salvar writes it where it belongs;
    // the recovery file stays until it is saved.
    m_view.SetSourceLines(saved->Lines);
    m_nomeArquivo = saved->NomeArquivo;
    // Saved the way its file ends its lines (CR LF when the file is gone or unnamed).
    QStringList onDisk;
    if (!SourceFile::Load(m_nomeArquivo, &onDisk, &m_lineEnd))
        m_lineEnd = SourceFile::LineEnd::CrLf;
    if (m_nomeArquivo.isEmpty())
        m_view.ShowFileName(QStringLiteral("Arquivo: Sem nome"));
    else
        ShowName(m_nomeArquivo);
    m_view.SetSourceModified(true);
    m_view.SetSaveEnabled(true);
    TextChanged();
    m_recoveryStale = false;
}

void SourceDocument::EndRecovery() {
    ForgetRecovery();
}
