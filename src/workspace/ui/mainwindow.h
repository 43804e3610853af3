// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "help/usehtmlhelp.h"
#include "workspace/ui/editorpane.h"
#include "workspace/ui/recentitems.h"
#include "workspace/ui/statuspanels.h"
#include "workspace/workspace.h"
#include "workspace/workspaceview.h"

#include <QMainWindow>
#include <array>
#include <memory>

class Dialogs;
class SimulatedBoardProvider;
class HelpWindows;
class frmDebug;
class frmErro;
class frmPlaca;
class frmTerminal;
class QAction;
class QLabel;
class QMenu;
class QToolButton;

// The main window: a view over the Workspace, which holds the state and the commands' logic.
// Its parts are classes of their own: the page control with the editor (EditorPane), the
// status row (StatusPanels) and the help windows (HelpWindows); the menus and the tool bar are
// built from tables. Its controls keep the program's own object names (RichEdit1, cmdCompile,
// mnuCOM1, Panel1, ...), by which tests find them.
class MainWindow : public QMainWindow, public WorkspaceView {
    Q_OBJECT
public:
    // dirPrograma: the program directory (tools, VT.INI, temporary files). dialogs: where
    // questions and notices go; null shows real dialogs. simulator: the simulated board the
    // port menu offers as "Placa simulada" (not owned; null: no such item).
    MainWindow(const QString& dirPrograma, bool debugMode, Dialogs* dialogs = nullptr,
               QWidget* parent = nullptr, SimulatedBoardProvider* simulator = nullptr);
    ~MainWindow() override;

    Workspace& Work() { return *m_work; }
    // True once an exit command has ended the program.
    bool ProgramEnded() const { return m_ended; }

    // Lays the controls out for the current window size.
    void FormResize();
    // The outer window size the layout is computed for.
    QSize OuterSize() const;
    // The application's help route: every help request goes through it to the help window.
    UseHTMLHelp& HelpBridge();

    // After the window is shown: a text left by a run that did not end normally is offered
    // back, then the file named on the command line (if any) is opened as Abrir opens it.
    void StartUp(const QString& file);
    // How often the text of a changed source goes to the recovery file.
    static constexpr int kRecoveryIntervalMs = 30000;

    // --- WorkspaceView
    QStringList SourceLines() const override { return m_editor->SourceLines(); }
    void SetSourceLines(const QStringList& lines) override { m_editor->SetSourceLines(lines); }
    void ClearSource() override { m_editor->ClearSource(); }
    bool SourceModified() const override { return m_editor->SourceModified(); }
    void SetSourceModified(bool modified) override { m_editor->SetSourceModified(modified); }
    void SetCaretOffset(int offset) override { m_editor->SetCaretOffset(offset); }
    void ShowFileName(const QString& text) override;
    void SetSaveEnabled(bool on) override;
    void ShowRecentFile(const QString& path) override { m_recentItems->ShowNewest(path); }
    void ShowRecentFiles(const QStringList& paths) override { m_recentItems->Show(paths); }
    void ShowErrorLine(int line) override { m_editor->ShowErrorLine(line); }
    void ShowStatus(const QString& text) override { m_panels->SetStatus(text); }
    ErrorWindow& ErrorText() override;
    void ShowOutput(const QStringList& lines) override { m_editor->ShowOutput(lines); }
    void ShowOutputPane(bool shown) override;
    void FocusOutput() override { m_editor->FocusOutput(); }
    void ShowAssembler(const QString& text) override { m_editor->ShowAssembler(text); }
    void ShowPortStatus(const QString& text) override { m_panels->SetPortStatus(text); }
    QString PortStatus() const override { return m_panels->PortStatus(); }
    void RepaintPortStatus() override { m_panels->RepaintPortStatus(); }
    void SetProgress(int position) override { m_panels->SetProgress(position); }
    void SetProgressMax(int maxValue) override { m_panels->SetProgressMax(maxValue); }
    void SetShowPercent(bool on) override { m_panels->SetShowPercent(on); }
    void CheckPort(const QString& name) override;
    void ShowResetReleased(bool released) override;

public slots:
    // Exit commands.
    void cmdEndClick();
    void FileExit();

    // Source file commands.
    void FileNew() { m_work->Document().FileNew(); }
    void FileOpen() { m_work->Document().FileOpen(); }
    // Returns true when the text was written.
    bool FileSave() { return m_work->Document().FileSave(); }
    bool FileSaveAs() { return m_work->Document().FileSaveAs(); }
    void FilePrint() { m_work->Document().FilePrint(); }
    void mnuRecente1Click() { m_work->Document().OpenRecent(); }
    void EditCut() { m_editor->Cut(); }
    void EditCopy() { m_editor->Copy(); }
    // Changes the source editor's font height by `steps` pixels; 0 returns to the design's.
    void EditZoom(int steps) { m_editor->Zoom(steps); }

    // Board and language.
    void mnuVT1LTClick() { BoardCommand(Board::VT1LT); }
    void mnuVT1Click() { BoardCommand(Board::VT1); }
    void mnuVTM8Click() { BoardCommand(Board::M8); }
    void mnuVTM16Click() { BoardCommand(Board::M16); }
    void mnuVTM32Click() { BoardCommand(Board::M32); }
    void mnuBASICClick() { LanguageCommand(true); }
    void mnuCClick() { LanguageCommand(false); }

    // Builds.
    void cmdCompileClick() { m_work->BuildCommand(); }
    void cmdCompilaM8Click() { m_work->BuildCommand(); }
    void cmdCompilaCClick() { m_work->BuildCommand(); }

    // Serial port and VT1 board.
    void mnuCOMClick(int n) { m_work->Link().SelectPort(n); }
    // "Placa simulada": the port reaches the simulated board; an AVR board shows its pins.
    void mnuSimuladaClick();
    void cmdDownloadClick() { m_work->TransferCommand(); }
    void cmdDebugClick();

    // AVR board.
    void cmdGravaM8Click() { m_work->TransferCommand(); }
    void cmdResetOnClick() { m_work->Link().ReleaseReset(); }
    void cmdResetOffClick() { m_work->Link().HoldReset(); }
    void cmdResetClick() { m_work->Link().PulseReset(); }
    void cmdTerminalClick();

    // The board's build (F9) and its download or programming (Ctrl+F9).
    void BuildCommand();
    void TransferCommand();

    // Upgrade.
    void mnuUpgradeClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBar();
    void CreateMenus();
    void CreateToolsMenu(QMenu* menu);
    void CreateAvrBoardParts();
    void FormCreate();
    void BoardCommand(Board board);
    void LanguageCommand(bool basic);
    void ApplyTarget();
    void EndProgram();
    // Shows the program directory, where the maker's tools go.
    void mnuPastaProgramaClick();

    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs* m_dialogs = nullptr;
    std::unique_ptr<Workspace> m_work;

    // --- parts and windows
    EditorPane* m_editor = nullptr;
    StatusPanels* m_panels = nullptr;
    HelpWindows* m_helpWindows = nullptr;
    frmErro* m_frmErro = nullptr;
    frmDebug* m_frmDebug = nullptr;
    frmTerminal* m_frmTerminal = nullptr; // AVR board
    frmPlaca* m_frmPlaca = nullptr;       // the simulated AVR board's pins

    // --- tool bar
    QWidget* m_toolBar = nullptr;
    QLabel* m_fileName = nullptr;
    QToolButton* m_saveButton = nullptr;
    // The VT1 boards' set and the AVR boards' set, which stand in the same place.
    std::array<QToolButton*, 3> m_vt1Buttons = {};                // compile, debug, download
    std::array<QToolButton*, 5> m_avrButtons = {};                // program, reset x3, terminal
    QToolButton *m_compileBasic = nullptr, *m_compileC = nullptr; // the AVR boards' builds
    QToolButton *m_resetOn = nullptr, *m_reset = nullptr, *m_resetOff = nullptr;

    // --- menu items
    RecentItems* m_recentItems = nullptr;
    std::array<QAction*, BoardLink::kPortMenuItems> m_portItems = {};
    QAction* m_simulatedItem = nullptr;
    // VT1 LT, VT1, VT M8, VT M16, VT M32.
    std::array<QAction*, 5> m_boardItems = {};
    QAction *m_basicItem = nullptr, *m_cItem = nullptr, *m_transferItem = nullptr;

    bool m_outputPaneShown = false; // MostrandoErro: the output pane under the editor is open
    bool m_ending = false;
    bool m_ended = false;
};
