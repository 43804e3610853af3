// The source file and clipboard commands of the main window.
#include "workspace/ui/mainwindow.h"

#include "editor/ui/colormemo.h"
#include "common/sourcefile.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QToolButton>

Dialogs::FileSpec MainWindow::SourceDialogSpec(const QString& title) const {
    Dialogs::FileSpec spec;
    spec.Title = title;
    spec.Dir = m_dirFonte;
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

bool MainWindow::AskToSave() {
    if (!RichEdit1->document()->isModified()) return true;
    switch (m_dialogs->Message(QStringLiteral("Salvar?"),
                               QStringLiteral("O código foi alterado, deseja salvar"),
                               Dialogs::Question, Dialogs::Yes | Dialogs::No | Dialogs::Cancel)) {
    // A save that did not happen (dialog cancelled, write failed) keeps the text, as Cancel does.
    case Dialogs::Yes:
        return FileSave();
    case Dialogs::No:
        return true;
    default:
        return false; // Cancel keeps the text in the editor
    }
}

bool MainWindow::LoadSource(const QString& path) {
    QStringList lines;
    if (!SourceFile::Load(path, &lines)) {
        // The editor keeps its text with its name and flags, so a later Salvar cannot write
        // that text over the file that failed to load.
        m_dialogs->Error(QStringLiteral("Erro lendo o arquivo"));
        return false;
    }
    m_nomeArquivo = path;
    lblNome->setText(QStringLiteral("Arquivo: ") + QFileInfo(path).fileName());
    lblNome->adjustSize();
    RichEdit1->SetLines(lines);
    RichEdit1->GoToLine(0);
    RichEdit1->document()->setModified(false);
    cmdSave->setEnabled(false);
    m_compilado = false;
    return true;
}

void MainWindow::FileNew() {
    if (!AskToSave()) return;
    RichEdit1->ClearText();
    RichEdit1->GoToLine(0);
    m_nomeArquivo.clear();
    lblNome->setText(QStringLiteral("Arquivo: Sem nome"));
    lblNome->adjustSize();
}

void MainWindow::FileOpen() {
    if (!AskToSave()) return;
    const QString path =
        m_dialogs->OpenFileName(SourceDialogSpec(QStringLiteral("Abrir arquivo fonte")));
    if (!path.isEmpty()) {
        // The folder and the recent entry follow the chosen name even when it cannot be read.
        m_dirFonte = QFileInfo(path).absolutePath() + QLatin1Char('/');
        m_settings.SetSourceDir(m_dirFonte);
        m_settings.SetRecentFile(path);
        mnuRecente1->setText(path);
        LoadSource(path);
    }
    RichEdit1->SetCaretOffset(5000);
}

void MainWindow::mnuRecente1Click() {
    LoadSource(m_settings.RecentFile());
    RichEdit1->SetCaretOffset(5000);
}

bool MainWindow::FileSave() {
    if (m_nomeArquivo.isEmpty()) return FileSaveAs();
    if (!SourceFile::Save(m_nomeArquivo, RichEdit1->Lines())) {
        m_dialogs->Error(QStringLiteral("Erro gravando o arquivo"));
        return false;
    }
    RichEdit1->document()->setModified(false);
    cmdSave->setEnabled(false);
    return true;
}

bool MainWindow::FileSaveAs() {
    Dialogs::FileSpec spec = SourceDialogSpec(QStringLiteral("Salvar arquivo fonte como..."));
    spec.FileName = m_saveDialogName;
    const QString path = m_dialogs->SaveFileName(spec);
    if (path.isEmpty()) return false;
    m_saveDialogName = path;
    const QFileInfo fi(path);
    m_nomeArquivo = path;
    lblNome->setText(QStringLiteral("Arquivo: ") + fi.fileName());
    lblNome->adjustSize();
    m_dirFonte = fi.absolutePath() + QLatin1Char('/');
    m_settings.SetSourceDir(m_dirFonte);
    return FileSave();
}

void MainWindow::FilePrint() {
    m_dialogs->PrintDialog(RichEdit1->Lines());
}

void MainWindow::FilePrintSetup() {
    m_dialogs->PrinterSetupDialog();
}

void MainWindow::EditUndo() {} // the menu item has no command behind it

void MainWindow::EditCut() {
    RichEdit1->cut();
}

void MainWindow::EditCopy() {
    RichEdit1->copy();
}

void MainWindow::cmdPasteClick() {
    RichEdit1->paste();
}

void MainWindow::RichEdit1Change() {
    cmdSave->setEnabled(true);
    m_compilado = false;
}
