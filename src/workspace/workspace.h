#pragma once

#include "board/serialhost.h"
#include "common/dialogs.h"
#include "common/folderlock.h"
#include "common/settings.h"
#include "common/sourcefile.h"
#include "common/targetmodel.h"
#include "image/memoryimages.h"
#include "toolchain/buildhost.h"
#include "toolchain/toolrunner.h"
#include "workspace/recovery.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class BoardSimulator;
class SerialPort;
class WorkspaceView;

// The workspace: the source file and its state, the target, the settings, the tool runner,
// the board's port and every command on them, without a widget. The main window is a view
// over it (WorkspaceView); the tests drive it with a windowless view. It is the build and
// serial host of every pipeline and protocol it runs.
class Workspace : public BuildHost, public SerialHost {
public:
    // The port menu lists COM1 to COM15; the commands stand behind the first four only, the
    // others show which further ports the machine has.
    static constexpr int kPortMenuItems = 15;
    static constexpr int kPortCommands = 4;
    // Kept as the original does: Abrir and the recent-file command leave the caret at this
    // character (at the end of a shorter text), so a long file opens scrolled away from its
    // start.
    static constexpr int kCaretOffsetAfterOpen = 5000;
    // The port item that stands for the simulated board (the name VT.INI keeps as well).
    static QString SimulatedPortName() { return QStringLiteral("Placa simulada"); }

    // dirPrograma: the program directory (tools, VT.INI, temporary files). rules: the source
    // editor's colouring rules, switched with the target (may be null). rememberTarget: the
    // board and language commands are written to VT.INI (the IDE); the command line chooses
    // them per run and leaves the settings alone.
    Workspace(const QString& dirPrograma, bool debugMode, Dialogs& dialogs, WorkspaceView& view,
              RuleSwitches* rules, bool rememberTarget = true);
    ~Workspace() override;

    // --- state
    const QString& DirPrograma() const { return m_dirPrograma; }
    bool DebugMode() const { return m_debugMode; }
    const QString& NomeArquivo() const { return m_nomeArquivo; }
    const QString& DirFonte() const { return m_dirFonte; }
    bool MostrandoErro() const { return m_mostrandoErro; }
    Settings& Config() { return m_settings; }
    // Read only: the board and language change through SelectBoard and SelectLanguage, which
    // know that an image built for another target cannot be sent.
    const TargetModel& Target() const { return m_target; }
    ToolRunner& Runner() { return m_runner; }
    MemoryImages& Images() { return m_images; }
    SerialPort& Port() { return *m_port; }
    bool ResetReleased() const { return m_resetReleased; }

    // --- the target. A change of board or language makes the last image unusable: the next
    // transfer builds again.
    void SelectBoard(Board board);
    void SelectLanguage(bool basic);
    // The stored "LING" and "TIPO" values, as start-up restores them.
    void RestoreTarget(const QString& ling, const QString& tipo);

    // --- start-up: leftovers of an earlier run removed, the target, the source folder and
    // the recent file restored from the settings.
    void Restore();
    // Which port menu items are enabled: items of ports the machine has, the first four
    // only when their device opens. The saved port, when enabled, becomes the port's name and
    // gets the check mark. Throws VortanError when the ports cannot be listed.
    std::array<bool, kPortMenuItems> ScanPorts(std::array<bool, kPortMenuItems> enabled);
    // The text of a fresh start: empty, unmodified, not built.
    void StartEmpty();

    // --- the source file commands
    void FileNew();
    void FileOpen();
    // Abrir with the file already chosen (a file dropped on the window, or named on the command
    // line): the save question, then the file is opened as Abrir opens it.
    void OpenPath(const QString& path);
    // The recent-file command of entry n (1 is the newest, "RECENTE1"). A file that no longer
    // exists is reported as unreadable and leaves the list.
    void OpenRecent(int n = 1);
    QStringList RecentFiles() const { return m_settings.RecentFiles(); }
    // True when the text was written.
    bool FileSave();
    bool FileSaveAs();
    void FilePrint();
    void FilePrintSetup();
    // The save question before the text is replaced: false when the user cancels (or a save
    // did not happen), so the text stays.
    bool AskToSave();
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

    // --- exit. Each ends a running serial loop (Cancelado) and closes the port, then asks
    // about a modified text; true when the program may end.
    // "Fim": Sim saves first, Não ends, Cancelar stays.
    bool EndCommand();
    // Closing the window: Sim saves first, Não ends.
    bool CloseRequest();

    // --- commands. One port or build command runs at a time: a second one is refused with a
    // message while the first waits for its board or tool. A failure a command raises is
    // shown as the general failure handler does. Returns false when the command was refused.
    enum class Kind { Build, Port, Other };
    bool Run(const QString& name, Kind kind, const std::function<void()>& command);
    // The running command's name; empty when none runs.
    const QString& RunningCommand() const { return m_running; }

    // Builds the source for the selected target unless it is built; true when it is. Throws
    // what the pipeline throws.
    bool Build();

    // The program folder's lock (FolderLock), held by a build and the transfer that follows
    // it while a FolderHold lives; nested holds share it. The first hold waits while another
    // process builds in the folder, with FolderLock::WaitText() in the status panel, until the
    // lock is free, Escape or Ctrl-C is pressed (the hold is then false) or the wait passes
    // its time (VortanError with the reason, as when the lock file cannot be made).
    class FolderHold {
    public:
        explicit FolderHold(Workspace& work);
        ~FolderHold();
        FolderHold(const FolderHold&) = delete;
        FolderHold& operator=(const FolderHold&) = delete;
        explicit operator bool() const { return m_held; }

    private:
        Workspace& m_work;
        bool m_held = false;
    };
    // How long a hold waits for another process's build (FolderLock::kWaitMs).
    void SetFolderWaitMs(int ms) { m_folderWaitMs = ms; }
    // Where the wait's text goes instead of the status panel (the command line's stderr).
    void SetFolderWaitHook(std::function<void(const QString&)> hook) {
        m_folderWaitHook = std::move(hook);
    }

    void CompileVt1();
    void CompileAvrBasic();
    void CompileC();
    void Download();
    void Program();
    // The port menu's commands (1 to kPortCommands).
    void SelectPort(int n);
    // The simulated board the application provides (not owned; null: none, the port menu
    // has no "Placa simulada").
    void SetSimulator(BoardSimulator* simulator) { m_simulator = simulator; }
    BoardSimulator* Simulator() const { return m_simulator; }
    // "Placa simulada": the port reaches a simulated board of the selected kind.
    void SelectSimulatedBoard();
    bool SimulatedBoardSelected() const { return m_simulated; }
    // The AVR board's reset buttons.
    void ReleaseReset();
    void HoldReset();
    void PulseReset();
    // The checks before the update window opens: no serial command running, the port
    // closed, the text saved if the user wants. False when the window must not open.
    bool PrepareUpgrade();

    // --- BuildHost
    QStringList EditorLines() const override;
    Board TargetBoard() const override { return m_target.SelectedBoard(); }
    bool LanguageIsBasic() const override { return m_target.BasicChecked(); }
    bool Compilado() const override { return m_compilado; }
    void SetCompilado(bool built) override { m_compilado = built; }
    void ShowStatus(const QString& text) override;
    ErrorWindow& ErrorText() override;
    void ShowOutput(const QStringList& lines) override;
    void ShowOutputPane(bool shown) override;
    void FocusOutput() override;
    void MarcaLinha(int n) override;
    void ShowAssembler(const QString& text) override;
    Dialogs& Dialog() override { return m_dialogs; }

    // --- SerialHost
    void ShowPortStatus(const QString& text) override;
    QString PortStatus() const override;
    void RepaintPortStatus() override;
    void SetProgress(int position) override;
    void SetProgressMax(int maxValue) override;
    void SetShowPercent(bool on) override;
    bool Cancelado() const override;
    void SetCancelado(bool on) override { m_cancelado = on; }
    int CancelPollMs() const override;

private:
    bool LoadSource(const QString& path);
    void OpenChosen(const QString& path);
    // False, with a message, for a name VT.INI cannot hold (one with a line break).
    bool NameStorable(const QString& path);
    void ShowRecent(const QStringList& paths);
    void ForgetRecovery();
    void BeforeBuild();
    void ShowName(const QString& path);
    void ShowReset(bool released);
    bool RefuseWhileBusy();
    void UseSimulator(bool on);
    // Runs a change of the target; the image built for the old one is dropped.
    void ChangeTarget(const std::function<void()>& change);
    Dialogs::FileSpec SourceDialogSpec(const QString& title) const;
    bool AskSave(int buttons);

    QString m_dirPrograma;
    bool m_debugMode = false;
    Dialogs& m_dialogs;
    WorkspaceView& m_view;
    Settings m_settings;
    TargetModel m_target;
    ToolRunner m_runner;
    MemoryImages m_images; // AVR builds
    std::unique_ptr<SerialPort> m_port;
    BoardSimulator* m_simulator = nullptr;
    bool m_simulated = false;

    QString m_nomeArquivo;
    // How the source's file ends its lines: a save writes them back the same way.
    SourceFile::LineEnd m_lineEnd = SourceFile::LineEnd::CrLf;
    QString m_dirFonte;
    QString m_saveDialogName; // the save dialog keeps the last name chosen in it
    QString m_running;
    Kind m_runningKind = Kind::Other;
    bool m_compilado = false;
    bool m_cancelado = false;
    bool m_mostrandoErro = false;
    bool m_editedWhileRunning = false;
    bool m_resetReleased = false; // the board starts held in reset
    RecoveryFile m_recovery;
    bool m_recoveryOn = false;
    bool m_recoveryStale = false; // edits since the recovery file was last written
    FolderLock m_folderLock;
    int m_folderHolds = 0;
    int m_folderWaitMs = FolderLock::kWaitMs;
    std::function<void(const QString&)> m_folderWaitHook;
};
