#include "workspace/workspace.h"

#include "board/avrprogram.h"
#include "board/boardsimulator.h"
#include "board/portbackend.h"
#include "board/portmap.h"
#include "board/resetcontrol.h"
#include "board/serialport.h"
#include "board/vt1download.h"
#include "common/ownfile.h"
#include "common/recentlist.h"
#include "common/sourcefile.h"
#include "common/vortanerror.h"
#include "toolchain/avrbasicbuild.h"
#include "toolchain/cbuild.h"
#include "toolchain/pipelines.h"
#include "toolchain/vt1build.h"
#include "workspace/workspaceview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kProgramOwner = QStringLiteral("Compila e Grava");
const QString kDownloadOwner = QStringLiteral("Download");
const QString kSaveTitle = QStringLiteral("Salvar?");
const QString kSaveQuestion = QStringLiteral("O código foi alterado, deseja salvar");

// The name of the port menu's item i (from 0).
QString ComName(int i) {
    return QStringLiteral("COM%1").arg(i + 1);
}
} // namespace

Workspace::Workspace(const QString& dirPrograma, bool debugMode, Dialogs& dialogs,
                     WorkspaceView& view, RuleSwitches* rules, bool rememberTarget)
    : m_dirPrograma(dirPrograma), m_debugMode(debugMode), m_dialogs(dialogs), m_view(view),
      m_settings(Settings::PathIn(dirPrograma)),
      m_target(rememberTarget ? &m_settings : nullptr, rules), m_runner(dirPrograma),
      m_port(std::make_unique<SerialPort>()), m_reset(*m_port), m_recovery(dirPrograma),
      m_folderLock(dirPrograma) {
    if (!m_dirPrograma.endsWith(QLatin1Char('/'))) m_dirPrograma += QLatin1Char('/');
    m_port->SetPortMap(&m_settings);
    QObject::connect(&m_reset, &ResetState::Changed,
                     [this](bool released) { m_view.ShowResetReleased(released); });
    m_runner.SetNoticeHook([this](const QString& text) {
        m_dialogs.Message(QStringLiteral("Compilador Vortan"), text, Dialogs::Warning, Dialogs::Ok);
    });
    // The one-time preparation of Wine shows in the status panel; Escape stops it.
    m_runner.SetStatusHook([this](const QString& text) { m_view.ShowStatus(text); });
    m_runner.SetCancelHook([this] { return Cancelado(); }, m_view.CancelPollMs());
}

Workspace::~Workspace() {
    m_port->CloseQuietly();
}

// --- start-up

void Workspace::Restore() {
    const QDir dir(m_dirPrograma);
    for (const char* leftover : {"up.bat", "output.txt", "code.tmp"})
        QFile::remove(dir.filePath(QString::fromLatin1(leftover)));
    m_dirFonte = m_settings.SourceDir();
    RestoreTarget(m_settings.Language(), QString());
    m_view.ShowRecentFiles(m_settings.RecentFiles());
    SelectBoard(TargetModel::BoardFromTipo(m_settings.BoardType()));
}

// --- target

void Workspace::ChangeTarget(const std::function<void()>& change) {
    const Board board = m_target.SelectedBoard();
    const bool basic = m_target.BasicChecked();
    change();
    if (m_target.SelectedBoard() != board || m_target.BasicChecked() != basic) m_compilado = false;
}

void Workspace::SelectBoard(Board board) {
    ChangeTarget([&] { m_target.SelectBoard(board); });
}

void Workspace::SelectLanguage(bool basic) {
    ChangeTarget([&] { m_target.SelectLanguage(basic); });
}

void Workspace::RestoreTarget(const QString& ling, const QString& tipo) {
    ChangeTarget([&] { m_target.Restore(ling, tipo); });
}

std::array<bool, Workspace::kPortMenuItems>
Workspace::ScanPorts(std::array<bool, kPortMenuItems> enabled) {
    const QString saved = m_settings.Port();
    const QStringList names = m_port->ListPorts();
    for (int i = 0; i < kPortMenuItems; ++i)
        if (names.contains(ComName(i))) enabled[i] = true;
    for (int i = 0; i < kPortCommands; ++i)
        if (enabled[i] && !PortMap::TryOpen(PortMap::DeviceFor(ComName(i), &m_settings)))
            enabled[i] = false;
    for (int i = 0; i < kPortCommands; ++i) {
        if (saved == ComName(i) && enabled[i]) {
            m_view.CheckPort(saved);
            m_port->SetPortName(saved);
        }
    }
    if (saved == SimulatedPortName() && m_simulator) {
        UseSimulator(true);
        m_view.CheckPort(saved);
    }
    return enabled;
}

void Workspace::StartEmpty() {
    m_view.ClearSource();
    m_view.SetSourceModified(false);
    m_view.SetSaveEnabled(false);
    m_compilado = false;
}

// --- source file commands

Dialogs::FileSpec Workspace::SourceDialogSpec(const QString& title) const {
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

void Workspace::ShowName(const QString& path) {
    m_view.ShowFileName(QStringLiteral("Arquivo: ") + QFileInfo(path).fileName());
}

bool Workspace::AskSave(int buttons) {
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

bool Workspace::AskToSave() {
    return AskSave(Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
}

bool Workspace::LoadSource(const QString& path) {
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
    m_compilado = false;
    ForgetRecovery();
    return true;
}

void Workspace::FileNew() {
    if (!AskToSave()) return;
    m_view.ClearSource();
    ForgetRecovery();
    m_nomeArquivo.clear();
    m_lineEnd = SourceFile::LineEnd::CrLf;
    m_view.ShowFileName(QStringLiteral("Arquivo: Sem nome"));
}

void Workspace::FileOpen() {
    if (!AskToSave()) return;
    const QString path =
        m_dialogs.OpenFileName(SourceDialogSpec(QStringLiteral("Abrir arquivo fonte")));
    if (!path.isEmpty()) OpenChosen(path);
    m_view.SetCaretOffset(kCaretOffsetAfterOpen);
}

void Workspace::OpenPath(const QString& path) {
    if (!AskToSave()) return;
    OpenChosen(QFileInfo(path).absoluteFilePath());
    m_view.SetCaretOffset(kCaretOffsetAfterOpen);
}

void Workspace::OpenChosen(const QString& path) {
    if (!NameStorable(path)) return;
    // The folder and the recent entry follow the chosen name even when it cannot be read.
    m_dirFonte = QFileInfo(path).absolutePath() + QLatin1Char('/');
    m_settings.SetSourceDir(m_dirFonte);
    m_settings.AddRecentFile(path);
    ShowRecent(m_settings.RecentFiles());
    LoadSource(path);
}

void Workspace::ShowRecent(const QStringList& paths) {
    m_view.ShowRecentFiles(paths);
}

void Workspace::OpenRecent(int n) {
    // The entry is read from the settings, not from the menu.
    const QString path = n == 1 ? m_settings.RecentFile() : m_settings.RecentFiles().value(n - 1);
    if (!LoadSource(path) && !path.isEmpty() && !QFileInfo::exists(path)) {
        m_settings.RemoveRecentFile(path);
        ShowRecent(m_settings.RecentFiles());
    }
    m_view.SetCaretOffset(kCaretOffsetAfterOpen);
}

bool Workspace::FileSave() {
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

bool Workspace::FileSaveAs() {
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

bool Workspace::NameStorable(const QString& path) {
    // The name goes into VT.INI ("dir", "RECENTE1"), where a line break would end its line
    // and let the rest of the name stand as sections and keys of their own.
    if (IniFile::Storable(path)) return true;
    m_dialogs.Error(QStringLiteral("O nome do arquivo contém uma quebra de linha e não pode ser "
                                   "usado. Renomeie o arquivo ou escolha outro nome."));
    return false;
}

void Workspace::FilePrint() {
    m_dialogs.PrintDialog(m_view.SourceLines());
}

void Workspace::FilePrintSetup() {
    m_dialogs.PrinterSetupDialog();
}

void Workspace::SourceChanged() {
    m_view.SetSaveEnabled(true);
    m_compilado = false;
    // A build that is running used the text as it was; it must not mark this one as built.
    if (!m_running.isEmpty()) m_editedWhileRunning = true;
    m_recoveryStale = true;
}

// --- recovery

void Workspace::SaveRecovery() {
    if (!m_recoveryOn) return;
    if (!m_view.SourceModified()) {
        ForgetRecovery();
        return;
    }
    if (!m_recoveryStale && m_recovery.Exists()) return;
    if (m_recovery.Write({m_nomeArquivo, m_view.SourceLines()})) m_recoveryStale = false;
}

void Workspace::ForgetRecovery() {
    if (!m_recoveryOn) return;
    m_recovery.Remove();
    m_recoveryStale = false;
}

void Workspace::OfferRecovery() {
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
    m_compilado = false;
    m_recoveryStale = false;
}

void Workspace::EndRecovery() {
    ForgetRecovery();
}

// --- exit

bool Workspace::EndCommand() {
    m_cancelado = true;
    m_port->CloseQuietly();
    return AskToSave();
}

bool Workspace::CloseRequest() {
    // A serial loop waiting under the window ends at its next wake-up.
    m_cancelado = true;
    m_port->CloseQuietly();
    return AskSave(Dialogs::Yes | Dialogs::No);
}

// --- commands

bool Workspace::Run(const QString& name, Kind kind, const std::function<void()>& command) {
    if (!m_running.isEmpty() && (kind != Kind::Other || m_runningKind != Kind::Other)) {
        m_dialogs.Failure(
            m_runningKind == Kind::Build
                ? QStringLiteral("A compilação (%1) está em andamento. Espere que ela "
                                 "termine antes de iniciar outro comando.")
                      .arg(m_running)
                : SerialPort::BusyMessage(m_running));
        return false;
    }
    const QString outer = m_running;
    const Kind outerKind = m_runningKind;
    m_running = name;
    m_runningKind = kind;
    if (outer.isEmpty()) m_editedWhileRunning = false;
    if (kind == Kind::Build) BeforeBuild();
    m_dialogs.Guard(command);
    if (outer.isEmpty() && m_editedWhileRunning) m_compilado = false;
    m_running = outer;
    m_runningKind = outerKind;
    return true;
}

void Workspace::BeforeBuild() {
    // A tool that brings the machine down must not take the unsaved text with it.
    SaveRecovery();
    m_view.MarkSourceLine(-1);
}

Workspace::FolderHold::FolderHold(Workspace& work) : m_work(work) {
    if (work.m_folderHolds > 0) {
        ++work.m_folderHolds;
        m_held = true;
        return;
    }
    // An Escape pressed before this command must not end its wait.
    work.m_cancelado = false;
    bool waited = false;
    const FolderLock::Result r = work.m_folderLock.Acquire(
        [&](const QString& text) {
            waited = true;
            if (work.m_folderWaitHook)
                work.m_folderWaitHook(text);
            else
                work.ShowStatus(text);
        },
        [&] { return work.Cancelado(); }, qMax(100, work.CancelPollMs()), work.m_folderWaitMs);
    if (waited && !work.m_folderWaitHook) work.ShowStatus(QString());
    switch (r) {
    case FolderLock::Result::Locked:
        ++work.m_folderHolds;
        m_held = true;
        return;
    case FolderLock::Result::Cancelled:
        return;
    case FolderLock::Result::TimedOut:
        throw VortanError(FolderLock::TimedOutText(work.m_folderWaitMs));
    case FolderLock::Result::Failed:
        throw VortanError(work.m_folderLock.FailedText());
    }
}

Workspace::FolderHold::~FolderHold() {
    if (m_held && --m_work.m_folderHolds == 0) m_work.m_folderLock.Release();
}

bool Workspace::Build() {
    if (!m_compilado) {
        FolderHold hold(*this);
        if (!hold) return false;
        BeforeBuild();
        // An Escape pressed before this build must not stop its preparation of Wine.
        m_cancelado = false;
        Pipelines::Build(*this, m_runner, m_dirPrograma, m_debugMode, m_images);
    }
    return m_compilado;
}

void Workspace::CompileVt1() {
    Run(QStringLiteral("Compile"), Kind::Build, [this] {
        if (const FolderHold hold{*this}) Vt1Build::Run(*this, m_runner, m_dirPrograma);
    });
}

void Workspace::CompileAvrBasic() {
    Run(QStringLiteral("Compila"), Kind::Build, [this] {
        if (const FolderHold hold{*this})
            AvrBasicBuild::Run(*this, m_runner, m_dirPrograma, m_debugMode, m_images);
    });
}

void Workspace::CompileC() {
    Run(QStringLiteral("Compila C"), Kind::Build, [this] {
        if (const FolderHold hold{*this})
            CBuild::Run(*this, m_runner, m_dirPrograma, m_debugMode, m_images);
    });
}

void Workspace::Download() {
    Run(kDownloadOwner, Kind::Port, [this] {
        // The build and the transfer of what it built are one step for the folder.
        const FolderHold hold(*this);
        if (!hold) return;
        PortClaim claim(*m_port, kDownloadOwner);
        Vt1Download::Run(*this, *m_port, m_dirPrograma, [this] { return Build(); });
    });
}

void Workspace::Program() {
    Run(kProgramOwner, Kind::Port, [this] {
        if (ResetControl::BusyElsewhere(*m_port))
            throw VortanError(SerialPort::BusyMessage(m_port->Owner()));
        // The released reset is ended first; the run resets the board itself.
        if (m_reset.Released() || m_port->Busy()) m_reset.Hold(false);
        const FolderHold hold(*this);
        if (!hold) return;
        PortClaim claim(*m_port, kProgramOwner);
        AvrProgram::Steps steps;
        steps.ensureBuilt = [this] { return Build(); };
        AvrProgram::Run(*this, *m_port, m_images, steps);
    });
}

bool Workspace::RefuseWhileBusy() {
    // Switching ports under a running command would cut its transfer in the middle.
    if (!m_port->Busy()) return false;
    m_view.CheckPort(m_simulated ? SimulatedPortName() : m_port->PortName());
    m_dialogs.Failure(SerialPort::BusyMessage(m_port->Owner()));
    return true;
}

void Workspace::UseSimulator(bool on) {
    // Another board behind the port: what was built is built again for it before it is sent.
    if (on != m_simulated) m_compilado = false;
    m_simulated = on;
    if (!on) {
        m_port->SetBackendFactory(nullptr);
        return;
    }
    // Asked at every opening, so the board follows the board menu.
    m_port->SetBackendFactory([this] { return m_simulator->Backend(TargetBoard()); });
    m_port->SetPortName(QStringLiteral("/") + SimulatedPortName());
}

void Workspace::SelectPort(int n) {
    if (RefuseWhileBusy()) return;
    const QString name = ComName(n - 1);
    Run(name, Kind::Other, [this, &name] {
        m_port->SetPortOpen(false);
        UseSimulator(false);
        m_port->SetPortName(name);
        m_view.CheckPort(name);
        m_settings.SetPort(name);
    });
}

void Workspace::SelectSimulatedBoard() {
    if (!m_simulator || RefuseWhileBusy()) return;
    const QString name = SimulatedPortName();
    Run(name, Kind::Other, [this, &name] {
        m_port->SetPortOpen(false);
        UseSimulator(true);
        m_view.CheckPort(name);
        m_settings.SetPort(name);
    });
}

void Workspace::ReleaseReset() {
    Run(ResetControl::Owner(), Kind::Port, [this] { m_reset.Release(); });
}

void Workspace::HoldReset() {
    Run(ResetControl::Owner(), Kind::Port, [this] { m_reset.Hold(false); });
}

void Workspace::PulseReset() {
    Run(ResetControl::Owner(), Kind::Port, [this] { m_reset.Pulse(); });
}

bool Workspace::PrepareUpgrade() {
    bool open = false;
    Run(QStringLiteral("Verificar nova versão"), Kind::Other, [this, &open] {
        // A serial command still running keeps its port: closing it under a transfer would
        // leave the board half written.
        if (!m_port->Owner().isEmpty()) throw VortanError(SerialPort::BusyMessage(m_port->Owner()));
        m_port->SetPortOpen(false);
        open = AskToSave();
    });
    return open;
}

// --- BuildHost

QStringList Workspace::EditorLines() const {
    return m_view.SourceLines();
}

void Workspace::ShowStatus(const QString& text) {
    m_view.ShowStatus(text);
}

ErrorWindow& Workspace::ErrorText() {
    return m_view.ErrorText();
}

void Workspace::ShowOutput(const QStringList& lines) {
    m_view.ShowOutput(lines);
}

void Workspace::ShowOutputPane(bool shown) {
    m_mostrandoErro = shown;
    m_view.ShowOutputPane(shown);
}

void Workspace::FocusOutput() {
    m_view.FocusOutput();
}

void Workspace::MarcaLinha(int n) {
    const QStringList lines = m_view.SourceLines();
    const std::optional<TextSelection> sel = MarcaLinhaSelection(lines, n);
    if (!sel) return;
    m_view.SelectSource(sel->Start, sel->Length);
    m_view.MarkSourceLine(LineOfOffset(lines, sel->Start));
}

void Workspace::ShowAssembler(const QString& text) {
    m_view.ShowAssembler(text);
}

// --- SerialHost

bool Workspace::Cancelado() const {
    return m_cancelado || m_view.CancelRequested();
}

int Workspace::CancelPollMs() const {
    return m_view.CancelPollMs();
}

void Workspace::ShowPortStatus(const QString& text) {
    m_view.ShowPortStatus(text);
}

QString Workspace::PortStatus() const {
    return m_view.PortStatus();
}

void Workspace::RepaintPortStatus() {
    m_view.RepaintPortStatus();
}

void Workspace::SetProgress(int position) {
    m_view.SetProgress(position);
}

void Workspace::SetProgressMax(int maxValue) {
    m_view.SetProgressMax(maxValue);
}

void Workspace::SetShowPercent(bool on) {
    m_view.SetShowPercent(on);
}
