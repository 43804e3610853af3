#pragma once

#include "common/targetmodel.h"
#include "help/ui/helpkeys.h"
#include "help/usehtmlhelp.h"
#include "workspace/workspace.h"
#include "workspace/workspaceview.h"

#include <QMainWindow>
#include <array>
#include <memory>

class ColorMemo;
class Dialogs;
class BoardSimulator;
class FindBar;
class LineNumberGutter;
class frmAbout;
class frmDebug;
class frmErro;
class frmHelp;
class frmMessage;
class frmPlaca;
class frmTerminal;
class frmUpgrade;
class GradProgress;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QMimeData;
class QTabWidget;
class QTimer;
class QToolButton;

// The main window: a view over the Workspace, which holds the state and the commands' logic.
// Its controls and commands keep the program's own names (RichEdit1, cmdCompileClick, ...);
// the controls are private, and tests find them by object name.
class MainWindow : public QMainWindow,
                   public WorkspaceView,
                   public RuleSwitches,
                   public HelpKeysTarget {
    Q_OBJECT
public:
    // dirPrograma: the program directory (tools, VT.INI, temporary files). dialogs: where
    // questions and notices go; null shows real dialogs. simulator: the simulated board the
    // port menu offers as "Placa simulada" (not owned; null: no such item).
    MainWindow(const QString& dirPrograma, bool debugMode, Dialogs* dialogs = nullptr,
               QWidget* parent = nullptr, BoardSimulator* simulator = nullptr);
    ~MainWindow() override;

    Workspace& Work() { return *m_work; }
    // True once an exit command has ended the program.
    bool ProgramEnded() const { return m_ended; }

    // Lays the controls out for the current window size.
    void FormResize();
    // The outer window size the layout is computed for.
    QSize OuterSize() const;

    frmErro* ErrorWindowForm() const { return m_frmErro; }
    frmDebug* DebugForm() const { return m_frmDebug; }
    frmTerminal* TerminalForm() const { return m_frmTerminal; }
    frmPlaca* BoardForm() const { return m_frmPlaca; }
    // The application's help route: every help request goes through it to the help window.
    UseHTMLHelp& HelpBridge() { return m_help; }
    frmHelp* HelpWindow() const { return m_frmHelp; }
    frmAbout* AboutBox() const { return m_frmAbout; }
    frmMessage* MessageWindow() const { return m_frmMessage; }
    frmUpgrade* UpgradeWindow() const { return m_frmUpgrade; }
    HelpKeys* HelpKeyFilter() const { return m_helpKeys; }
    FindBar* FindBarPart() const { return m_findBar; }
    LineNumberGutter* Gutter() const { return m_gutter; }

    // After the window is shown: a text left by a run that did not end normally is offered
    // back, then the file named on the command line (if any) is opened as Abrir opens it.
    void StartUp(const QString& file);
    // The source editor's font heights in pixels: as designed, and the zoom's limits.
    static constexpr int kEditorFontSize = 13;
    static constexpr int kMinFontSize = 6;
    static constexpr int kMaxFontSize = 48;
    // How often the text of a changed source goes to the recovery file.
    static constexpr int kRecoveryIntervalMs = 30000;

    // --- WorkspaceView
    QStringList SourceLines() const override;
    void SetSourceLines(const QStringList& lines) override;
    void ClearSource() override;
    bool SourceModified() const override;
    void SetSourceModified(bool modified) override;
    void SetCaretOffset(int offset) override;
    void SelectSource(int start, int length) override;
    void ShowFileName(const QString& text) override;
    void SetSaveEnabled(bool on) override;
    void ShowRecentFile(const QString& path) override;
    void ShowRecentFiles(const QStringList& paths) override;
    void MarkSourceLine(int line) override;
    void ShowStatus(const QString& text) override;
    ErrorWindow& ErrorText() override;
    void ShowOutput(const QStringList& lines) override;
    void ShowOutputPane(bool shown) override;
    void FocusOutput() override;
    void ShowAssembler(const QString& text) override;
    void ShowPortStatus(const QString& text) override;
    QString PortStatus() const override;
    void RepaintPortStatus() override;
    void SetProgress(int position) override;
    void SetProgressMax(int maxValue) override;
    void SetShowPercent(bool on) override;
    void CheckPort(const QString& name) override;
    void ShowResetReleased(bool released) override;

    // --- RuleSwitches (the source editor's colouring rules)
    void SetRuleEnabled(int position, bool on) override;
    void SetRuleZOrder(int position, int zOrder) override;

    // --- HelpKeysTarget
    QWidget* HelpKeysWindow() override { return this; }
    QPlainTextEdit* HelpKeysEditor() override;
    bool HelpKeysVt1Words() const override;
    // Opens the topic with this context number (a help request of code 1).
    void HelpCommand(int context) override;

public slots:
    // Exit commands.
    void cmdEndClick();
    void FileExit();

    // Source file commands.
    void FileNew() { m_work->FileNew(); }
    void FileOpen() { m_work->FileOpen(); }
    // Returns true when the text was written.
    bool FileSave() { return m_work->FileSave(); }
    bool FileSaveAs() { return m_work->FileSaveAs(); }
    void FilePrint() { m_work->FilePrint(); }
    void FilePrintSetup() { m_work->FilePrintSetup(); }
    void mnuRecente1Click() { m_work->OpenRecent(); }
    void EditUndo();
    void EditRedo();
    // The find bar: Localizar, Substituir, F3 and Shift+F3.
    void EditFind();
    void EditReplace();
    void EditFindNext();
    void EditFindPrevious();
    void EditGoToLine();
    void EditLineNumbers(bool on);
    // Changes the source editor's font height by `steps` pixels; 0 returns to the design's.
    void EditZoom(int steps);
    void EditCut();
    void EditCopy();
    void cmdPasteClick();

    // Board and language.
    void mnuVT1LTClick() { BoardCommand(Board::VT1LT); }
    void mnuVT1Click() { BoardCommand(Board::VT1); }
    void mnuVTM8Click() { BoardCommand(Board::M8); }
    void mnuVTM16Click() { BoardCommand(Board::M16); }
    void mnuVTM32Click() { BoardCommand(Board::M32); }
    void mnuBASICClick() { LanguageCommand(true); }
    void mnuCClick() { LanguageCommand(false); }

    // Builds.
    void cmdCompileClick() { m_work->CompileVt1(); }
    void cmdCompilaM8Click() { m_work->CompileAvrBasic(); }
    void cmdCompilaCClick() { m_work->CompileC(); }

    // Serial port and VT1 board.
    void mnuCOMClick(int n) { m_work->SelectPort(n); }
    // "Placa simulada": the port reaches the simulated board; an AVR board shows its pins.
    void mnuSimuladaClick();
    void cmdDownloadClick() { m_work->Download(); }
    void cmdDebugClick();

    // AVR board.
    void cmdGravaM8Click() { m_work->Program(); }
    void cmdResetOnClick() { m_work->ReleaseReset(); }
    void cmdResetOffClick() { m_work->HoldReset(); }
    void cmdResetClick() { m_work->PulseReset(); }
    void cmdTerminalClick();
    // Kept as the original does: the "Executa" button exists but is never shown, and does
    // nothing.
    void cmdRunClick() {}

    // The board's build (F9) and its download or programming (Ctrl+F9).
    void BuildCommand();
    void TransferCommand();

    // Help and upgrade.
    void mnuUpgradeClick();
    // Shows the program directory, where the maker's tools go.
    void mnuPastaProgramaClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void CreateAvrBoardParts();
    void CreateHelpWindows();
    void CreateEditorParts();
    void CreateEditorMenus();
    void SetEditorFont(int pixels);
    void PlaceFindBar(const QRect& editor);
    bool InFindBar(const QObject* object) const;
    // Another text in the editor: nothing of the last one can be undone into it, no line is
    // marked.
    void NewEditorText();
    // Events of the editor features the window filters: drops, Ctrl+wheel. True when used.
    bool EditorFeatureEvent(QObject* watched, QEvent* event);
    static QString DroppedFile(const QMimeData* data);
    void BuildHelpMenu();
    void FormCreate();
    void BoardCommand(Board board);
    void LanguageCommand(bool basic);
    void ApplyTarget();
    void EndProgram();
    void ShowCaretLine();
    // The width a status panel needs to show text in full.
    static int PanelNeed(const QLabel* panel, const QString& text);
    // A status panel's text, with the whole text as its tool tip; the row is laid out again
    // for it.
    void SetPanelText(QLabel* panel, const QString& text);
    // Characters arrived on the port: shown by the terminal while it is visible.
    void ComPort1RxChar(int count);
    QToolButton* AddButton(const QString& name, const QString& tip, const QString& icon, int left);

    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs* m_dialogs = nullptr;
    std::unique_ptr<Workspace> m_work;
    UseHTMLHelp m_help;

    frmErro* m_frmErro = nullptr;
    frmDebug* m_frmDebug = nullptr;
    frmTerminal* m_frmTerminal = nullptr; // AVR board
    frmPlaca* m_frmPlaca = nullptr;       // the simulated AVR board's pins
    frmHelp* m_frmHelp = nullptr;
    frmAbout* m_frmAbout = nullptr;
    frmMessage* m_frmMessage = nullptr;
    frmUpgrade* m_frmUpgrade = nullptr;
    HelpKeys* m_helpKeys = nullptr;
    LineNumberGutter* m_gutter = nullptr;
    FindBar* m_findBar = nullptr;
    QTimer* m_recoveryTimer = nullptr;

    // --- controls
    QWidget* SpeedBar = nullptr;
    QToolButton *cmdNew = nullptr, *cmdOpen = nullptr, *cmdSave = nullptr, *cmdCut = nullptr,
                *cmdCopy = nullptr, *cmdPaste = nullptr;
    QToolButton *cmdCompile = nullptr, *cmdDebug = nullptr, *cmdDownload = nullptr;
    QToolButton *cmdCompilaM8 = nullptr, *cmdCompilaC = nullptr, *cmdGravaM8 = nullptr,
                *cmdResetOn = nullptr, *cmdReset = nullptr, *cmdResetOff = nullptr,
                *cmdTerminal = nullptr;
    QToolButton *cmdRun = nullptr, *cmdEnd = nullptr;
    QLabel* lblNome = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr;
    ColorMemo* RichEdit1 = nullptr;
    ColorMemo* Memo1 = nullptr;
    QPlainTextEdit* MemoAsm = nullptr;
    QLabel *Panel1 = nullptr, *Panel2 = nullptr;
    GradProgress* Panel3 = nullptr;

    // --- menus
    QMenu *mnuArquivos = nullptr, *mnuEditar = nullptr, *mnuFerramentas = nullptr,
          *mnuAjuda = nullptr, *mnuPortaSerial = nullptr;
    QAction *mnuNovo = nullptr, *mnuAbrir = nullptr, *mnuSalvar = nullptr, *mnuSalvarComo = nullptr,
            *mnuImprimir = nullptr, *mnuSetupImpressora = nullptr, *mnuSair = nullptr,
            *mnuRecente1 = nullptr;
    QAction *mnuDesfazer = nullptr, *mnuCortar = nullptr, *mnuCopiar = nullptr, *mnuColar = nullptr;
    QAction *mnuRefazer = nullptr, *mnuLocalizar = nullptr, *mnuSubstituir = nullptr,
            *mnuLocalizarProxima = nullptr, *mnuLocalizarAnterior = nullptr,
            *mnuIrParaLinha = nullptr, *mnuNumerosLinha = nullptr, *mnuAumentarFonte = nullptr,
            *mnuDiminuirFonte = nullptr, *mnuFonteNormal = nullptr;
    // The recent files, newest first; the first is mnuRecente1.
    std::array<QAction*, Settings::kRecentFiles> mnuRecente = {};
    std::array<QAction*, Workspace::kPortMenuItems> mnuCOM = {};
    QAction* mnuSimulada = nullptr;
    QAction *mnuBASIC = nullptr, *mnuC = nullptr, *mnuUpgrade = nullptr,
            *mnuPastaPrograma = nullptr, *mnuCompilar = nullptr, *mnuGravar = nullptr;
    QAction* m_recentSeparator = nullptr;
    QAction *mnuVT1LT = nullptr, *mnuVT1 = nullptr, *mnuVTM8 = nullptr, *mnuVTM16 = nullptr,
            *mnuVTM32 = nullptr;

    bool m_ending = false;
    bool m_ended = false;
};
