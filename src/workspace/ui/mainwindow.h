#pragma once

#include "image/memoryimages.h"
#include "board/serialhost.h"
#include "toolchain/buildhost.h"
#include "toolchain/toolrunner.h"
#include "common/dialogs.h"
#include "common/settings.h"
#include "common/targetmodel.h"
#include "help/usehtmlhelp.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class ColorMemo;
class frmAbout;
class frmDebug;
class frmErro;
class frmHelp;
class frmMessage;
class frmTerminal;
class frmUpgrade;
class HelpKeys;
class GradProgress;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class SerialPort;

// The main window: owner of the workspace state and of every command. Its control and
// command names are the program's own (RichEdit1, cmdCompileClick, ...).
class MainWindow : public QMainWindow, public BuildHost, public RuleSwitches, public SerialHost {
    Q_OBJECT
public:
    // dirPrograma: the program directory (tools, VT.INI, temporary files). dialogs: where
    // questions and notices go; null shows real dialogs.
    MainWindow(const QString& dirPrograma, bool debugMode, Dialogs* dialogs = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- workspace state
    const QString& DirPrograma() const { return m_dirPrograma; }
    bool DebugMode() const { return m_debugMode; }
    const QString& NomeArquivo() const { return m_nomeArquivo; }
    const QString& DirFonte() const { return m_dirFonte; }
    bool Cancelado() const override { return m_cancelado; }
    void SetCancelado(bool on) override { m_cancelado = on; }
    bool MostrandoErro() const { return m_mostrandoErro; }
    Settings& Config() { return m_settings; }
    TargetModel& Target() { return m_target; }
    ToolRunner& Runner() { return m_runner; }
    // True once an exit command has ended the program.
    bool ProgramEnded() const { return m_ended; }

    // --- BuildHost
    QStringList EditorLines() const override;
    Board TargetBoard() const override { return m_target.SelectedBoard(); }
    bool LanguageIsBasic() const override { return m_target.BasicChecked(); }
    bool Compilado() const override { return m_compilado; }
    void SetCompilado(bool built) override { m_compilado = built; }
    void SetPanel1(const QString& text) override;
    ErrorWindow& Erros() override;
    void SetOutputPane(const QStringList& lines) override;
    void SetMostrandoErro(bool shown) override;
    void FocusOutputPane() override;
    void MarcaLinha(int n) override;
    void SetAssemblerText(const QString& text) override;
    Dialogs& Dialog() override { return *m_dialogs; }

    // --- SerialHost (serial area: status panel Panel2 and progress bar Panel3)
    void SetStatus(const QString& text) override;
    QString Status() const override;
    void RepaintStatus() override;
    void SetProgress(int position) override;
    void SetProgressMax(int maxValue) override;
    void SetShowPercent(bool on) override;
    frmDebug* DebugForm() const { return m_frmDebug; }

    // --- RuleSwitches (the source editor's colouring rules)
    void SetRuleEnabled(int position, bool on) override;
    void SetRuleZOrder(int position, int zOrder) override;

    // Lays the controls out for the current window size.
    void FormResize();
    // The outer window size the layout is computed for.
    QSize OuterSize() const;

    frmErro* ErrorWindowForm() const { return m_frmErro; }

    // --- AVR builds: the flash and EEPROM images they fill and the programming sends.
    MemoryImages& Images() { return m_images; }

    // --- AVR board (mainwindow_avr.cpp): programming, reset buttons, terminal.
    frmTerminal* TerminalForm() const { return m_frmTerminal; }
    // Characters arrived on the port: shown by the terminal while it is visible.
    void ComPort1RxChar(int count);

    SerialPort* ComPort1 = nullptr;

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
    QAction *mnuNovo = nullptr, *mnuAbrir = nullptr, *mnuSalvar = nullptr,
            *mnuSalvarComo = nullptr, *mnuImprimir = nullptr, *mnuSetupImpressora = nullptr,
            *mnuSair = nullptr, *mnuRecente1 = nullptr;
    QAction *mnuDesfazer = nullptr, *mnuCortar = nullptr, *mnuCopiar = nullptr,
            *mnuColar = nullptr;
    QAction* mnuCOM[15] = {};
    QAction *mnuBASIC = nullptr, *mnuC = nullptr, *mnuUpgrade = nullptr;
    QAction *mnuVT1LT = nullptr, *mnuVT1 = nullptr, *mnuVTM8 = nullptr, *mnuVTM16 = nullptr,
            *mnuVTM32 = nullptr;

public slots:
    // Exit commands.
    void cmdEndClick();
    void FileExit();

    // Source file commands.
    void FileNew();
    void FileOpen();
    // Returns true when the text was written.
    bool FileSave();
    bool FileSaveAs();
    void FilePrint();
    void FilePrintSetup();
    void mnuRecente1Click();
    void EditUndo();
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
    void cmdCompileClick();
    void cmdCompilaM8Click();
    void cmdCompilaCClick();

    // Serial port and VT1 board.
    void mnuCOMClick(int n);
    void cmdDownloadClick();
    void cmdDebugClick();

    // AVR board.
    void cmdGravaM8Click();
    void cmdResetOnClick();
    void cmdResetOffClick();
    void cmdResetClick();
    void cmdTerminalClick();
    void cmdRunClick();

    // Help and upgrade.
    void mnuUpgradeClick();

public:
    // --- help topics, About box, message window and upgrade (mainwindow_help.cpp)
    // The application's help route: every help request goes through it to the help window.
    UseHTMLHelp& HelpBridge() { return m_help; }
    // Opens the topic with this context number (a help request of code 1).
    void HelpCommand(int context);
    frmHelp* HelpWindow() const { return m_frmHelp; }
    frmAbout* AboutBox() const { return m_frmAbout; }
    frmMessage* MessageWindow() const { return m_frmMessage; }
    frmUpgrade* UpgradeWindow() const { return m_frmUpgrade; }
    HelpKeys* HelpKeyFilter() const { return m_helpKeys; }

private:
    void CreateHelpWindows();
    UseHTMLHelp m_help;
    frmHelp* m_frmHelp = nullptr;
    frmAbout* m_frmAbout = nullptr;
    frmMessage* m_frmMessage = nullptr;
    frmUpgrade* m_frmUpgrade = nullptr;
    HelpKeys* m_helpKeys = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateAvrBoardParts();
    void ResetOff();
    void CreateMenus();
    void BuildHelpMenu();
    void FormCreate();
    void PortScan();
    void BoardCommand(Board board);
    void LanguageCommand(bool basic);
    void ApplyTarget();
    void EndProgram();
    // The save question of Novo and Abrir; false when the user cancels.
    bool AskToSave();
    // The load procedure of Abrir and the recent-file command; false when the file could not
    // be read (the editor then keeps its text, name and flags).
    bool LoadSource(const QString& path);
    void RichEdit1Change();
    void ShowCaretLine();
    // Runs a command; a failure it raises is shown as the general failure handler does.
    void Guard(const std::function<void()>& command);
    Dialogs::FileSpec SourceDialogSpec(const QString& title) const;
    QToolButton* AddButton(const QString& name, const QString& tip, const QString& icon, int left);

    QString m_dirPrograma;
    bool m_debugMode = false;
    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs* m_dialogs = nullptr;
    Settings m_settings;
    TargetModel m_target;
    ToolRunner m_runner;
    frmErro* m_frmErro = nullptr;
    MemoryImages m_images; // AVR builds
    frmDebug* m_frmDebug = nullptr;
    frmTerminal* m_frmTerminal = nullptr; // AVR board

    QString m_nomeArquivo;
    QString m_dirFonte;
    QString m_saveDialogName; // the save dialog keeps the last name chosen in it
    bool m_compilado = false;
    bool m_cancelado = false;
    bool m_mostrandoErro = false;
    bool m_ending = false;
    bool m_ended = false;
};
