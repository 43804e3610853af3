// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/ui/mainwindow.h"

#include "board/serialport.h"
#include "board/ui/frmdebug.h"
#include "board/ui/frmplaca.h"
#include "common/programdir.h"
#include "common/ui/commandtable.h"
#include "common/ui/qtdialogs.h"
#include "common/ui/screenfit.h"
#include "common/vortanerror.h"
#include "toolchain/ui/frmerro.h"
#include "workspace/formlayout.h"
#include "workspace/ui/editorpane.h"
#include "workspace/ui/filedrops.h"
#include "workspace/ui/greyingmenu.h"
#include "workspace/ui/helpwindows.h"
#include "workspace/ui/recentitems.h"
#include "workspace/ui/statuspanels.h"
#include "workspace/ui/toolicons.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>

using CommandTable::kSeparator;

namespace {
// The window's frame as the layout table counts it: the outer width has 4 pixels of border
// on each side; the outer height adds the caption, the borders and the menu bar, which
// leaves the status panels flush with the bottom of the client area.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 54;

// Design size of the window, outer pixels.
constexpr int kDesignWidth = 634;
constexpr int kDesignHeight = 550;
// The smallest client area in which the tool bar, a few lines of source and the status
// panels still show.
constexpr int kMinimumWidth = 480;
constexpr int kMinimumHeight = 300;

// A tool button's tip names the key of its command.
QString Tip(const char* tip, const QKeySequence& key = {}) {
    return CommandTable::TipWithKey(QString::fromUtf8(tip), key);
}
} // namespace

MainWindow::MainWindow(const QString& dirPrograma, bool debugMode, Dialogs* dialogs,
                       QWidget* parent, SimulatedBoardProvider* simulator)
    : QMainWindow(parent) {
    if (dialogs) {
        m_dialogs = dialogs;
    } else {
        m_ownDialogs = std::make_unique<QtDialogs>(this);
        m_dialogs = m_ownDialogs.get();
    }
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Compilador Vortan"));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    m_toolBar = new QWidget(central);
    m_toolBar->setObjectName(QStringLiteral("SpeedBar"));
    m_toolBar->setGeometry(0, 0, 4000, 33);
    CreateToolBar();
    m_editor = new EditorPane(*m_dialogs, central);
    m_panels = new StatusPanels(central);

    m_work = std::make_unique<Workspace>(dirPrograma, debugMode, *m_dialogs, *this, m_editor);
    m_work->Link().SetSimulator(simulator);
    m_work->Runner().SetBusyHook([](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    m_editor->ApplySettings(m_work->Config().LineNumbers(), m_work->Config().EditorFontSize());
    connect(m_editor, &EditorPane::SourceChanged, this,
            [this] { m_work->Document().SourceChanged(); });
    connect(m_editor, &EditorPane::CaretLineChanged, this,
            [this](int line) { ShowStatus(QStringLiteral("Linha %1").arg(line + 1)); });
    connect(m_editor, &EditorPane::FindBarToggled, this, &MainWindow::FormResize);
    connect(m_editor, &EditorPane::LineNumbersChanged, this,
            [this](bool on) { m_work->Config().SetLineNumbers(on); });
    connect(m_editor, &EditorPane::FontSizeChanged, this,
            [this](int size) { m_work->Config().SetEditorFontSize(size); });
    connect(m_panels, &StatusPanels::TextChanged, this, &MainWindow::FormResize);

    m_helpWindows = new HelpWindows(this, m_dialogs,
                                    [this] { return IsVt1(m_work->Target().SelectedBoard()); });
    // After the upgrade package has started, the program ends so the package can replace it.
    connect(m_helpWindows, &HelpWindows::EndProgramRequested, this, [this] { EndProgram(); });
    CreateMenus();
    new FileDrops(this, [this](const QString& path) { m_work->Document().OpenPath(path); });
    m_work->Document().EnableRecovery();
    auto* recoveryTimer = new QTimer(this);
    recoveryTimer->setObjectName(QStringLiteral("RecoveryTimer"));
    recoveryTimer->setInterval(kRecoveryIntervalMs);
    connect(recoveryTimer, &QTimer::timeout, this, [this] { m_work->Document().SaveRecovery(); });
    recoveryTimer->start();

    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The design width, or more where the font needs it for the status texts.
    const int outerWidth = std::max(kDesignWidth, FormLayout::WidthFor(m_panels->LongestNeeds()));
    resize(outerWidth - kFrameWidth, kDesignHeight - kFrameHeight + menuBar()->sizeHint().height());
    m_frmErro = new frmErro(this);
    Workspace& work = *m_work;
    m_frmDebug = new frmDebug(
        &work.Link().Port(), m_dialogs, [&work] { return work.Commands().Cancelado(); },
        [&work](bool on) { work.Commands().SetCancelado(on); }, this);
    CreateAvrBoardParts();
    new KeepOnScreen(this);
    qApp->installEventFilter(this);
    FormCreate();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    m_work->Link().Port().CloseQuietly();
    delete m_frmPlaca; // a window without an owner
}

void MainWindow::CreateToolBar() {
    m_fileName = new QLabel(QStringLiteral("Arquivo: Sem nome"), m_toolBar);
    m_fileName->setObjectName(QStringLiteral("lblNome"));
    QFont bold = m_fileName->font();
    bold.setBold(true);
    m_fileName->setFont(bold);
    m_fileName->setStyleSheet(QStringLiteral("color: #0000ff;"));
    m_fileName->move(376, 16);
    m_fileName->adjustSize();

    using Key = QKeySequence;
    const auto icon = ToolIcons::Icon;
    // The AVR set stands in the place of the VT1 set; only one of the two is visible.
    // clang-format off
    const QList<QToolButton*> b = CommandTable::AddButtons(m_toolBar, {
        {"cmdNew", Tip("Novo", Key::New), icon("new"), {}, 8, [this] { FileNew(); }},
        {"cmdOpen", Tip("Abrir", Key::Open), icon("open"), {}, 32, [this] { FileOpen(); }},
        {"cmdSave", Tip("Salvar", Key::Save), icon("save"), {}, 56, [this] { FileSave(); }},
        {"cmdCut", Tip("Cortar", Key::Cut), icon("cut"), {}, 88, [this] { EditCut(); }},
        {"cmdCopy", Tip("Copiar", Key::Copy), icon("copy"), {}, 112, [this] { EditCopy(); }},
        {"cmdPaste", Tip("Colar", Key::Paste), icon("paste"), {}, 136,
            [this] { m_editor->Paste(); }},
        {"cmdCompile", Tip("Compile", Qt::Key_F9), icon("compile"), {}, 168,
            [this] { cmdCompileClick(); }},
        {"cmdDebug", Tip("Debug"), icon("debug"), {}, 192, [this] { cmdDebugClick(); }},
        {"cmdDownload", Tip("Download", Qt::CTRL | Qt::Key_F9), icon("download"), {}, 216,
            [this] { cmdDownloadClick(); }},
        {"cmdCompilaM8", Tip("Compila", Qt::Key_F9), icon("compile"), {}, 168,
            [this] { cmdCompilaM8Click(); }, false},
        {"cmdCompilaC", Tip("Compila C", Qt::Key_F9), icon("compilec"), {}, 168,
            [this] { cmdCompilaCClick(); }, false},
        {"cmdGravaM8", Tip("Compila e Grava", Qt::CTRL | Qt::Key_F9), icon("grava"), {}, 192,
            [this] { cmdGravaM8Click(); }, false},
        {"cmdResetOn", Tip("Libera Reset"), icon("reseton"), {}, 224,
            [this] { cmdResetOnClick(); }, false},
        {"cmdReset", Tip("Reset Momentâneo"), icon("reset"), {}, 248,
            [this] { cmdResetClick(); }, false},
        {"cmdResetOff", Tip("Mantem em Reset"), icon("resetoff"), {}, 272,
            [this] { cmdResetOffClick(); }, false},
        {"cmdTerminal", Tip("Terminal"), icon("terminal"), {}, 304,
            [this] { cmdTerminalClick(); }, false},
        // Kept as the original does: "Executa" is made but never shown and does nothing; the
        // bar keeps its place at 440 and the tests find it hidden.
        {"cmdRun", Tip("Executa"), icon("run"), {}, 440, {}, false},
        {"cmdEnd", Tip("Fim"), icon("end"), {}, 592, [this] { cmdEndClick(); }},
    });
    // clang-format on
    m_saveButton = b[2];
    m_saveButton->setEnabled(false);
    m_vt1Buttons = {b[6], b[7], b[8]};
    m_compileBasic = b[9];
    m_compileC = b[10];
    m_avrButtons = {b[11], b[12], b[13], b[14], b[15]};
    m_resetOn = b[12];
    m_reset = b[13];
    m_resetOff = b[14];
}

void MainWindow::CreateMenus() {
    using Key = QKeySequence;
    // The menu shows a recent file that no longer exists greyed out.
    QMenu* fileMenu = new GreyingMenu(QStringLiteral("&Arquivos   "), this);
    fileMenu->setObjectName(QStringLiteral("mnuArquivos"));
    menuBar()->addMenu(fileMenu);
    // The standard keys; the editor's own handling of the editing keys does the same.
    // clang-format off
    CommandTable::AddItems(fileMenu, {
        {"mnuNovo", "&Novo", {Key::New}, [this] { FileNew(); }},
        {"mnuAbrir", "&Abrir...", {Key::Open}, [this] { FileOpen(); }},
        {"mnuSalvar", "&Salvar", {Key::Save}, [this] { FileSave(); }},
        {"mnuSalvarComo", "Salvar &como...", {Key(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
            [this] { FileSaveAs(); }},
        kSeparator,
        {"mnuImprimir", "&Imprimir", {Key::Print}, [this] { FilePrint(); }},
        {"mnuSetupImpressora", "Set&up da Impressora...", {}, [this] { m_work->Document().FilePrintSetup(); }},
        kSeparator,
        {"mnuSair", "Sai&r", {}, [this] { FileExit(); }},
    });
    // clang-format on
    m_recentItems = new RecentItems(
        fileMenu, Settings::kRecentFiles, [this](int n) { m_work->Document().OpenRecent(n); },
        [this] { return m_work->Document().RecentFiles(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Editar   "));
    edit->setObjectName(QStringLiteral("mnuEditar"));
    m_editor->FillMenu(edit);
    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Ferramentas       "));
    tools->setObjectName(QStringLiteral("mnuFerramentas"));
    CreateToolsMenu(tools);
    QMenu* help = menuBar()->addMenu(QStringLiteral("A&juda"));
    help->setObjectName(QStringLiteral("mnuAjuda"));
    m_helpWindows->FillMenu(help);

    // A held key repeats its press: a command key (F9, Ctrl+F9, Ctrl+S, ...) would start its
    // command again and again, and the build refuse each repetition with a message. Commands
    // run once per press; the editing keys of Editar (undo, find next, zoom) go on repeating,
    // as keys do in the text.
    const std::function<void(QMenu*)> once = [&once](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            a->setAutoRepeat(false);
            if (a->menu()) once(a->menu());
        }
    };
    for (QMenu* menu : {fileMenu, tools, help})
        once(menu);
}

void MainWindow::CreateToolsMenu(QMenu* menu) {
    // The board's build and transfer commands, whichever tool buttons the board shows.
    // clang-format off
    m_transferItem = CommandTable::AddItems(menu, {
        {"mnuCompilar", "Co&mpilar", {QKeySequence(Qt::Key_F9)}, [this] { BuildCommand(); }},
        {"mnuGravar", "&Gravar na placa", {QKeySequence(Qt::CTRL | Qt::Key_F9)},
            [this] { TransferCommand(); }},
        kSeparator,
    })[1];
    // clang-format on
    QMenu* ports = menu->addMenu(QStringLiteral("&Porta Serial"));
    ports->setObjectName(QStringLiteral("mnuPortaSerial"));
    auto* portGroup = new QActionGroup(this);
    portGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int i = 0; i < BoardLink::kPortMenuItems; ++i) {
        QAction* a = ports->addAction(QStringLiteral("COM%1").arg(i + 1));
        a->setObjectName(QStringLiteral("mnuCOM%1").arg(i + 1));
        a->setCheckable(true);
        a->setActionGroup(portGroup);
        const bool command = i < BoardLink::kPortCommands;
        a->setEnabled(command);
        if (command) connect(a, &QAction::triggered, this, [this, i] { mnuCOMClick(i + 1); });
        m_portItems[i] = a;
    }
    if (m_work->Link().Simulator()) {
        ports->addSeparator();
        // clang-format off
        m_simulatedItem = CommandTable::AddItems(ports, {
            {"mnuSimulada", BoardLink::SimulatedPortName(), {}, [this] { mnuSimuladaClick(); }, true},
        })[0];
        // clang-format on
    }
    // Board and language are each one choice among several: radio items.
    auto* boards = new QActionGroup(this);
    auto* languages = new QActionGroup(this);
    for (QActionGroup* g : {boards, languages})
        g->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // clang-format off
    const QList<QAction*> items = CommandTable::AddItems(menu, {
        kSeparator,
        {"mnuBASIC", "Linguagem &BASIC", {}, [this] { mnuBASICClick(); }, true, languages},
        {"mnuC", "Linguagem &C", {}, [this] { mnuCClick(); }, true, languages},
        kSeparator,
        {"mnuUpgrade", "&Verificar nova versão", {}, [this] { mnuUpgradeClick(); }},
        {"mnuPastaPrograma", "&Abrir pasta do programa", {}, [this] { mnuPastaProgramaClick(); },
            false, nullptr, m_work->DirPrograma()},
        kSeparator,
        {"mnuVT1LT", "Vortan 1 &LT", {}, [this] { mnuVT1LTClick(); }, true, boards},
        {"mnuVT1", "Vortan &1", {}, [this] { mnuVT1Click(); }, true, boards},
        {"mnuVTM8", "Vortan M&8", {}, [this] { mnuVTM8Click(); }, true, boards},
        {"mnuVTM16", "Vortan M1&6", {}, [this] { mnuVTM16Click(); }, true, boards},
        {"mnuVTM32", "Vortan M3&2", {}, [this] { mnuVTM32Click(); }, true, boards},
    });
    // clang-format on
    menu->setToolTipsVisible(true);
    m_basicItem = items[1];
    m_cItem = items[2];
    m_boardItems = {items[7], items[8], items[9], items[10], items[11]};
    // A check mark changes only through the command, never by the click itself.
    for (QActionGroup* g : {boards, languages})
        for (QAction* a : g->actions())
            connect(a, &QAction::triggered, this, [this] { ApplyTarget(); });
    ApplyTarget();
}

void MainWindow::FormCreate() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        const QSize outer = OuterSize();
        move((s.width() - outer.width()) / 2, (s.height() - outer.height()) / 2);
    }
    // A large scale or a small screen: the whole window, title bar included, stays on it.
    ScreenFit::Clamp(this);

    HelpBridge().SetHelpFile(ProgramDir::HelpFile(
        m_work->DirPrograma(), QCoreApplication::applicationDirPath(), ProgramDir::Configured()));
    m_work->Restore();
    ApplyTarget();

    try {
        std::array<bool, BoardLink::kPortMenuItems> enabled{};
        for (int i = 0; i < BoardLink::kPortMenuItems; ++i)
            enabled[i] = m_portItems[i]->isEnabled();
        enabled = m_work->Link().ScanPorts(enabled);
        for (int i = 0; i < BoardLink::kPortMenuItems; ++i)
            m_portItems[i]->setEnabled(enabled[i]);
    } catch (const VortanError& e) {
        // The rest of the creation step is skipped; the window goes on as far as it got.
        m_dialogs->Failure(e.Text());
        return;
    }

    m_work->Document().StartEmpty();
    m_editor->SetTabStops();
}

void MainWindow::StartUp(const QString& file) {
    m_work->Document().OfferRecovery();
    if (!file.isEmpty()) m_work->Document().OpenPath(file);
}

UseHTMLHelp& MainWindow::HelpBridge() {
    return m_helpWindows->Bridge();
}

QSize MainWindow::OuterSize() const {
    // The client area is what the menu bar leaves of the window's height.
    return QSize(width() + kFrameWidth, height() - menuBar()->sizeHint().height() + kFrameHeight);
}

void MainWindow::FormResize() {
    const QSize outer = OuterSize();
    const FormLayout l =
        FormLayout::Compute(outer.width(), outer.height(), m_outputPaneShown, m_panels->Needs());
    m_editor->Place(l);
    m_panels->Place(l);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The window previews keys before its controls: Escape reaches it from any control and
    // still goes on to that control.
    // The Escape that closes the find bar only closes it.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && !m_editor->InFindBar(watched))
        m_work->Commands().SetCancelado(true);
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::BuildCommand() {
    m_work->BuildCommand();
}

void MainWindow::TransferCommand() {
    m_work->TransferCommand();
}

void MainWindow::mnuUpgradeClick() {
    if (m_work->PrepareUpgrade()) m_helpWindows->ShowUpgrade();
}

void MainWindow::mnuPastaProgramaClick() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_work->DirPrograma()));
}

// --- board and language

void MainWindow::BoardCommand(Board board) {
    m_work->SelectBoard(board);
    ApplyTarget();
}

void MainWindow::LanguageCommand(bool basic) {
    m_work->SelectLanguage(basic);
    ApplyTarget();
}

void MainWindow::ApplyTarget() {
    const TargetModel& target = m_work->Target();
    m_basicItem->setChecked(target.BasicChecked());
    m_cItem->setChecked(target.CChecked());
    m_cItem->setEnabled(target.LanguageCEnabled());
    m_boardItems[4]->setEnabled(target.M32Enabled());
    const Board boards[] = {Board::VT1LT, Board::VT1, Board::M8, Board::M16, Board::M32};
    for (int i = 0; i < 5; ++i)
        m_boardItems[i]->setChecked(target.SelectedBoard() == boards[i]);
    setWindowTitle(target.Caption());
    const bool avr = target.Buttons() == TargetModel::ButtonSet::Avr;
    m_transferItem->setText(avr ? QStringLiteral("Compila e &Grava") : QStringLiteral("&Download"));
    for (QToolButton* b : m_vt1Buttons)
        b->setVisible(!avr);
    for (QToolButton* b : m_avrButtons)
        b->setVisible(avr);
    // Kept as the original does: cmdCompilaM8 is the BASIC build of the M16 and M32 too.
    m_compileBasic->setVisible(avr && !target.CompileCShown());
    m_compileC->setVisible(avr && target.CompileCShown());
}

// --- exit

void MainWindow::EndProgram() {
    m_work->Document().EndRecovery();
    m_ending = true;
    m_ended = true;
    close();
    QCoreApplication::quit();
}

void MainWindow::cmdEndClick() {
    if (m_work->EndCommand()) EndProgram();
}

void MainWindow::FileExit() {
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_ending) {
        event->accept();
        return;
    }
    if (!m_work->CloseRequest()) {
        event->ignore();
        return;
    }
    m_ended = true;
    m_work->Document().EndRecovery();
    event->accept();
    QCoreApplication::quit();
}

// --- editing

// --- WorkspaceView

void MainWindow::ShowFileName(const QString& text) {
    m_fileName->setText(text);
    m_fileName->adjustSize();
}

void MainWindow::SetSaveEnabled(bool on) {
    m_saveButton->setEnabled(on);
}

ErrorWindow& MainWindow::ErrorText() {
    return *m_frmErro;
}

void MainWindow::ShowOutputPane(bool shown) {
    m_outputPaneShown = shown;
    FormResize();
}

void MainWindow::CheckPort(const QString& name) {
    for (int i = 0; i < BoardLink::kPortCommands; ++i)
        m_portItems[i]->setChecked(m_portItems[i]->text() == name);
    if (m_simulatedItem) m_simulatedItem->setChecked(name == BoardLink::SimulatedPortName());
}

void MainWindow::ShowResetReleased(bool released) {
    m_resetOn->setEnabled(!released);
    m_resetOff->setEnabled(released);
    m_reset->setEnabled(released);
}
