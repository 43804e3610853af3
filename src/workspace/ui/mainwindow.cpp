#include "workspace/ui/mainwindow.h"

#include "board/portmap.h"
#include "board/serialport.h"
#include "board/ui/frmdebug.h"
#include "board/ui/frmplaca.h"
#include "common/programdir.h"
#include "common/ui/qtdialogs.h"
#include "common/ui/screenfit.h"
#include "common/vortanerror.h"
#include "editor/rulesets.h"
#include "editor/ui/colormemo.h"
#include "editor/ui/gradprogress.h"
#include "toolchain/ui/frmerro.h"
#include "workspace/formlayout.h"
#include "workspace/ui/greyingmenu.h"
#include "workspace/ui/toolicons.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>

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

// The longest texts the status panels show: a full AVR memory line and the search for the
// board. The window opens wide enough for them.
const char* const kLongestStatus =
    " Bytes usados: 32768 de 32768 FLASH  \xc2\xa7  2048 de 2048  \xc2\xa7  1024 de 1024 EEPROM";
const char* const kLongestPortStatus = "Procurando VT, ESC cancela";

// A tool tip with the command's shortcut, as the menus show it.
QString TipWithKey(const QString& tip, const QKeySequence& key) {
    return key.isEmpty()
               ? tip
               : QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText));
}
} // namespace

MainWindow::MainWindow(const QString& dirPrograma, bool debugMode, Dialogs* dialogs,
                       QWidget* parent, BoardSimulator* simulator)
    : QMainWindow(parent) {
    if (dialogs) {
        m_dialogs = dialogs;
    } else {
        m_ownDialogs = std::make_unique<QtDialogs>(this);
        m_dialogs = m_ownDialogs.get();
    }
    m_work = std::make_unique<Workspace>(dirPrograma, debugMode, *m_dialogs, *this, this);
    m_work->SetSimulator(simulator);
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Compilador Vortan"));
    m_work->Runner().SetBusyHook([](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    CreateControls();
    CreateMenus();
    CreateEditorParts();
    CreateEditorMenus();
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
    for (QMenu* menu : {mnuArquivos, mnuFerramentas, mnuAjuda})
        once(menu);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The design width, or more where the font needs it for the status texts.
    const int outerWidth = std::max(
        kDesignWidth,
        FormLayout::WidthFor({PanelNeed(Panel1, QString::fromUtf8(kLongestStatus)),
                              PanelNeed(Panel2, QString::fromLatin1(kLongestPortStatus)), 0}));
    resize(outerWidth - kFrameWidth, kDesignHeight - kFrameHeight + menuBar()->sizeHint().height());
    m_frmErro = new frmErro(this);
    Workspace& work = *m_work;
    m_frmDebug = new frmDebug(
        &work.Port(), m_dialogs, [&work] { return work.Cancelado(); },
        [&work](bool on) { work.SetCancelado(on); }, this);
    CreateAvrBoardParts();
    CreateHelpWindows();
    qApp->installEventFilter(this);
    FormCreate();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    m_work->Port().CloseQuietly();
    delete m_frmPlaca; // a window without an owner
}

QToolButton* MainWindow::AddButton(const QString& name, const QString& tip, const QString& icon,
                                   int left) {
    auto* b = new QToolButton(SpeedBar);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setIcon(ToolIcons::Icon(icon));
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    b->setGeometry(left, 4, 25, 25);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void MainWindow::CreateControls() {
    auto* central = new QWidget(this);
    setCentralWidget(central);

    SpeedBar = new QWidget(central);
    SpeedBar->setObjectName(QStringLiteral("SpeedBar"));
    SpeedBar->setGeometry(0, 0, 4000, 33);

    lblNome = new QLabel(QStringLiteral("Arquivo: Sem nome"), SpeedBar);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    QFont bold = lblNome->font();
    bold.setBold(true);
    lblNome->setFont(bold);
    lblNome->setStyleSheet(QStringLiteral("color: #0000ff;"));
    lblNome->move(376, 16);
    lblNome->adjustSize();

    cmdNew = AddButton(QStringLiteral("cmdNew"), QStringLiteral("Novo"), QStringLiteral("new"), 8);
    cmdOpen =
        AddButton(QStringLiteral("cmdOpen"), QStringLiteral("Abrir"), QStringLiteral("open"), 32);
    cmdSave =
        AddButton(QStringLiteral("cmdSave"), QStringLiteral("Salvar"), QStringLiteral("save"), 56);
    cmdSave->setEnabled(false);
    cmdCut =
        AddButton(QStringLiteral("cmdCut"), QStringLiteral("Cortar"), QStringLiteral("cut"), 88);
    cmdCopy =
        AddButton(QStringLiteral("cmdCopy"), QStringLiteral("Copiar"), QStringLiteral("copy"), 112);
    cmdPaste = AddButton(QStringLiteral("cmdPaste"), QStringLiteral("Colar"),
                         QStringLiteral("paste"), 136);
    cmdCompile = AddButton(QStringLiteral("cmdCompile"), QStringLiteral("Compile"),
                           QStringLiteral("compile"), 168);
    cmdDebug = AddButton(QStringLiteral("cmdDebug"), QStringLiteral("Debug"),
                         QStringLiteral("debug"), 192);
    cmdDownload = AddButton(QStringLiteral("cmdDownload"), QStringLiteral("Download"),
                            QStringLiteral("download"), 216);
    // The AVR set stands in the place of the VT1 set; only one of the two is visible.
    cmdCompilaM8 = AddButton(QStringLiteral("cmdCompilaM8"), QStringLiteral("Compila"),
                             QStringLiteral("compile"), 168);
    cmdCompilaC = AddButton(QStringLiteral("cmdCompilaC"), QStringLiteral("Compila C"),
                            QStringLiteral("compilec"), 168);
    cmdGravaM8 = AddButton(QStringLiteral("cmdGravaM8"), QStringLiteral("Compila e Grava"),
                           QStringLiteral("grava"), 192);
    cmdResetOn = AddButton(QStringLiteral("cmdResetOn"), QStringLiteral("Libera Reset"),
                           QStringLiteral("reseton"), 224);
    cmdReset = AddButton(QStringLiteral("cmdReset"), QString::fromUtf8("Reset Momentâneo"),
                         QStringLiteral("reset"), 248);
    cmdResetOff = AddButton(QStringLiteral("cmdResetOff"), QStringLiteral("Mantem em Reset"),
                            QStringLiteral("resetoff"), 272);
    cmdTerminal = AddButton(QStringLiteral("cmdTerminal"), QStringLiteral("Terminal"),
                            QStringLiteral("terminal"), 304);
    cmdRun =
        AddButton(QStringLiteral("cmdRun"), QStringLiteral("Executa"), QStringLiteral("run"), 440);
    cmdRun->setVisible(false);
    cmdEnd = AddButton(QStringLiteral("cmdEnd"), QStringLiteral("Fim"), QStringLiteral("end"), 592);
    for (QToolButton* b :
         {cmdCompilaM8, cmdCompilaC, cmdGravaM8, cmdResetOn, cmdReset, cmdResetOff, cmdTerminal})
        b->setVisible(false);

    connect(cmdNew, &QToolButton::clicked, this, &MainWindow::FileNew);
    connect(cmdOpen, &QToolButton::clicked, this, &MainWindow::FileOpen);
    connect(cmdSave, &QToolButton::clicked, this, [this] { FileSave(); });
    connect(cmdCut, &QToolButton::clicked, this, &MainWindow::EditCut);
    connect(cmdCopy, &QToolButton::clicked, this, &MainWindow::EditCopy);
    connect(cmdPaste, &QToolButton::clicked, this, &MainWindow::cmdPasteClick);
    connect(cmdCompile, &QToolButton::clicked, this, &MainWindow::cmdCompileClick);
    connect(cmdDebug, &QToolButton::clicked, this, &MainWindow::cmdDebugClick);
    connect(cmdDownload, &QToolButton::clicked, this, &MainWindow::cmdDownloadClick);
    connect(cmdCompilaM8, &QToolButton::clicked, this, &MainWindow::cmdCompilaM8Click);
    connect(cmdCompilaC, &QToolButton::clicked, this, &MainWindow::cmdCompilaCClick);
    connect(cmdGravaM8, &QToolButton::clicked, this, &MainWindow::cmdGravaM8Click);
    connect(cmdResetOn, &QToolButton::clicked, this, &MainWindow::cmdResetOnClick);
    connect(cmdReset, &QToolButton::clicked, this, &MainWindow::cmdResetClick);
    connect(cmdResetOff, &QToolButton::clicked, this, &MainWindow::cmdResetOffClick);
    connect(cmdTerminal, &QToolButton::clicked, this, &MainWindow::cmdTerminalClick);
    connect(cmdRun, &QToolButton::clicked, this, &MainWindow::cmdRunClick);
    connect(cmdEnd, &QToolButton::clicked, this, &MainWindow::cmdEndClick);

    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setTabPosition(QTabWidget::South);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Fonte"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Assembler"));

    // The output pane lies under the editor; the editor covers it until a build opens it.
    Memo1 = new ColorMemo(TabSheet1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->SetFixedFont(11);
    Memo1->SetWantTabs(true);
    Memo1->SetColorRules(RuleSets::OutputRules());
    RichEdit1 = new ColorMemo(TabSheet1);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setTabChangesFocus(false);
    RichEdit1->SetFixedFont(13);
    RichEdit1->SetColorRules(RuleSets::SourceRules());
    // Key releases and clicks in the editor reach eventFilter through the application-wide
    // filter installed for the Escape key.
    connect(RichEdit1, &QPlainTextEdit::textChanged, this, [this] { m_work->SourceChanged(); });

    MemoAsm = new QPlainTextEdit(TabSheet2);
    MemoAsm->setObjectName(QStringLiteral("MemoAsm"));
    MemoAsm->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoAsm->setReadOnly(true); // the assembler's listing of the last build, not a source
    MemoAsm->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoAsm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont asmFont(QStringLiteral("Courier New"));
    asmFont.setStyleHint(QFont::TypeWriter);
    asmFont.setPixelSize(13);
    MemoAsm->setFont(asmFont);

    auto makePanel = [&](const QString& name) {
        auto* p = new QLabel(central);
        p->setObjectName(name);
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        p->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The status line's small type, as the progress bar's: the longest memory line and
        // the board search fit side by side on a 1024-pixel screen at 150 %.
        QFont f = p->font();
        f.setPixelSize(11);
        p->setFont(f);
        return p;
    };
    Panel1 = makePanel(QStringLiteral("Panel1"));
    Panel2 = makePanel(QStringLiteral("Panel2"));
    Panel3 = new GradProgress(central);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->SetStartColor(QColor(0, 0, 255));
    Panel3->SetEndColor(QColor(0, 0, 128));
    Panel3->SetMaxValue(255);
    Panel3->SetShowPercent(false);
    {
        QFont f = Panel3->font();
        f.setPixelSize(11);
        Panel3->setFont(f);
    }
}

void MainWindow::CreateMenus() {
    // The menu shows a recent file that no longer exists greyed out.
    mnuArquivos = new GreyingMenu(QStringLiteral("&Arquivos   "), this);
    menuBar()->addMenu(mnuArquivos);
    mnuNovo = mnuArquivos->addAction(QStringLiteral("&Novo"), this, &MainWindow::FileNew);
    mnuAbrir = mnuArquivos->addAction(QStringLiteral("&Abrir..."), this, &MainWindow::FileOpen);
    mnuSalvar = mnuArquivos->addAction(QStringLiteral("&Salvar"), this, [this] { FileSave(); });
    mnuSalvarComo =
        mnuArquivos->addAction(QStringLiteral("Salvar &como..."), this, [this] { FileSaveAs(); });
    mnuArquivos->addSeparator();
    mnuImprimir = mnuArquivos->addAction(QStringLiteral("&Imprimir"), this, &MainWindow::FilePrint);
    mnuSetupImpressora = mnuArquivos->addAction(QStringLiteral("Set&up da Impressora..."), this,
                                                &MainWindow::FilePrintSetup);
    mnuArquivos->addSeparator();
    mnuSair = mnuArquivos->addAction(QStringLiteral("Sai&r"), this, &MainWindow::FileExit);
    m_recentSeparator = mnuArquivos->addSeparator();
    mnuRecente1 = mnuArquivos->addAction(QString(), this, &MainWindow::mnuRecente1Click);
    ShowRecentFile(QString());

    mnuEditar = menuBar()->addMenu(QStringLiteral("&Editar   "));
    mnuDesfazer = mnuEditar->addAction(QStringLiteral("&Desfazer"), this, &MainWindow::EditUndo);
    mnuEditar->addSeparator();
    mnuCortar = mnuEditar->addAction(QStringLiteral("Cor&tar"), this, &MainWindow::EditCut);
    mnuCopiar = mnuEditar->addAction(QStringLiteral("&Copiar"), this, &MainWindow::EditCopy);
    mnuColar = mnuEditar->addAction(QStringLiteral("C&olar"), this, &MainWindow::cmdPasteClick);

    // The standard keys; the editor's own handling of the editing keys does the same.
    const std::pair<QAction*, QKeySequence> keys[] = {
        {mnuNovo, QKeySequence::New},
        {mnuAbrir, QKeySequence::Open},
        {mnuSalvar, QKeySequence::Save},
        {mnuSalvarComo, QKeySequence(QStringLiteral("Ctrl+Shift+S"))},
        {mnuImprimir, QKeySequence::Print},
        {mnuDesfazer, QKeySequence::Undo},
        {mnuCortar, QKeySequence::Cut},
        {mnuCopiar, QKeySequence::Copy},
        {mnuColar, QKeySequence::Paste},
    };
    for (const auto& [action, key] : keys)
        action->setShortcut(key);

    mnuFerramentas = menuBar()->addMenu(QStringLiteral("&Ferramentas       "));
    // The board's build and transfer commands, whichever tool buttons the board shows.
    mnuCompilar =
        mnuFerramentas->addAction(QStringLiteral("Co&mpilar"), this, &MainWindow::BuildCommand);
    mnuCompilar->setShortcut(QKeySequence(Qt::Key_F9));
    mnuGravar = mnuFerramentas->addAction(QStringLiteral("&Gravar na placa"), this,
                                          &MainWindow::TransferCommand);
    mnuGravar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
    mnuFerramentas->addSeparator();
    mnuPortaSerial = mnuFerramentas->addMenu(QStringLiteral("&Porta Serial"));
    auto* ports = new QActionGroup(this);
    ports->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int i = 0; i < Workspace::kPortMenuItems; ++i) {
        mnuCOM[i] = mnuPortaSerial->addAction(QStringLiteral("COM%1").arg(i + 1));
        mnuCOM[i]->setObjectName(QStringLiteral("mnuCOM%1").arg(i + 1));
        mnuCOM[i]->setCheckable(true);
        mnuCOM[i]->setActionGroup(ports);
        const bool command = i < Workspace::kPortCommands;
        mnuCOM[i]->setEnabled(command);
        if (command)
            connect(mnuCOM[i], &QAction::triggered, this, [this, i] { mnuCOMClick(i + 1); });
    }
    if (m_work->Simulator()) {
        mnuPortaSerial->addSeparator();
        mnuSimulada = mnuPortaSerial->addAction(Workspace::SimulatedPortName(), this,
                                                &MainWindow::mnuSimuladaClick);
        mnuSimulada->setObjectName(QStringLiteral("mnuSimulada"));
        mnuSimulada->setCheckable(true);
    }
    mnuFerramentas->addSeparator();
    mnuBASIC = mnuFerramentas->addAction(QStringLiteral("Linguagem &BASIC"), this,
                                         &MainWindow::mnuBASICClick);
    mnuC = mnuFerramentas->addAction(QStringLiteral("Linguagem &C"), this, &MainWindow::mnuCClick);
    mnuFerramentas->addSeparator();
    mnuUpgrade = mnuFerramentas->addAction(QString::fromUtf8("&Verificar nova versão"), this,
                                           &MainWindow::mnuUpgradeClick);
    mnuPastaPrograma = mnuFerramentas->addAction(QStringLiteral("&Abrir pasta do programa"), this,
                                                 &MainWindow::mnuPastaProgramaClick);
    mnuPastaPrograma->setToolTip(m_work->DirPrograma());
    mnuFerramentas->setToolTipsVisible(true);
    mnuFerramentas->addSeparator();
    mnuVT1LT =
        mnuFerramentas->addAction(QStringLiteral("Vortan 1 &LT"), this, &MainWindow::mnuVT1LTClick);
    mnuVT1 = mnuFerramentas->addAction(QStringLiteral("Vortan &1"), this, &MainWindow::mnuVT1Click);
    mnuVTM8 =
        mnuFerramentas->addAction(QStringLiteral("Vortan M&8"), this, &MainWindow::mnuVTM8Click);
    mnuVTM16 =
        mnuFerramentas->addAction(QStringLiteral("Vortan M1&6"), this, &MainWindow::mnuVTM16Click);
    mnuVTM32 =
        mnuFerramentas->addAction(QStringLiteral("Vortan M3&2"), this, &MainWindow::mnuVTM32Click);
    // Board and language are each one choice among several: radio items.
    auto* boards = new QActionGroup(this);
    auto* languages = new QActionGroup(this);
    for (QActionGroup* g : {boards, languages})
        g->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* a : {mnuBASIC, mnuC, mnuVT1LT, mnuVT1, mnuVTM8, mnuVTM16, mnuVTM32}) {
        a->setCheckable(true);
        a->setActionGroup(a == mnuBASIC || a == mnuC ? languages : boards);
        // A check mark changes only through the command, never by the click itself.
        connect(a, &QAction::triggered, this, [this] { ApplyTarget(); });
    }
    ApplyTarget();

    mnuAjuda = menuBar()->addMenu(QStringLiteral("A&juda"));
    BuildHelpMenu();

    // The tool buttons' tips name the keys of their commands.
    const std::pair<QToolButton*, QAction*> tips[] = {
        {cmdNew, mnuNovo},         {cmdOpen, mnuAbrir},         {cmdSave, mnuSalvar},
        {cmdCut, mnuCortar},       {cmdCopy, mnuCopiar},        {cmdPaste, mnuColar},
        {cmdCompile, mnuCompilar}, {cmdCompilaM8, mnuCompilar}, {cmdCompilaC, mnuCompilar},
        {cmdDownload, mnuGravar},  {cmdGravaM8, mnuGravar},
    };
    for (const auto& [button, action] : tips)
        button->setToolTip(TipWithKey(button->toolTip(), action->shortcut()));

    // Tests find the menus and their items by these names.
    const std::pair<QObject*, const char*> names[] = {
        {mnuArquivos, "mnuArquivos"},
        {mnuEditar, "mnuEditar"},
        {mnuFerramentas, "mnuFerramentas"},
        {mnuAjuda, "mnuAjuda"},
        {mnuPortaSerial, "mnuPortaSerial"},
        {mnuNovo, "mnuNovo"},
        {mnuAbrir, "mnuAbrir"},
        {mnuSalvar, "mnuSalvar"},
        {mnuSalvarComo, "mnuSalvarComo"},
        {mnuImprimir, "mnuImprimir"},
        {mnuSetupImpressora, "mnuSetupImpressora"},
        {mnuSair, "mnuSair"},
        {mnuRecente1, "mnuRecente1"},
        {mnuDesfazer, "mnuDesfazer"},
        {mnuCortar, "mnuCortar"},
        {mnuCopiar, "mnuCopiar"},
        {mnuColar, "mnuColar"},
        {mnuBASIC, "mnuBASIC"},
        {mnuC, "mnuC"},
        {mnuUpgrade, "mnuUpgrade"},
        {mnuPastaPrograma, "mnuPastaPrograma"},
        {mnuCompilar, "mnuCompilar"},
        {mnuGravar, "mnuGravar"},
        {mnuVT1LT, "mnuVT1LT"},
        {mnuVT1, "mnuVT1"},
        {mnuVTM8, "mnuVTM8"},
        {mnuVTM16, "mnuVTM16"},
        {mnuVTM32, "mnuVTM32"},
    };
    for (const auto& [object, name] : names)
        object->setObjectName(QLatin1String(name));
}

void MainWindow::FormCreate() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        const QSize outer = OuterSize();
        move((s.width() - outer.width()) / 2, (s.height() - outer.height()) / 2);
    }
    // A large scale or a small screen: the whole window, title bar included, stays on it.
    ScreenFit::Clamp(this);

    m_help.SetHelpFile(ProgramDir::HelpFile(
        m_work->DirPrograma(), QCoreApplication::applicationDirPath(), ProgramDir::Configured()));
    m_work->Restore();
    ApplyTarget();

    try {
        std::array<bool, Workspace::kPortMenuItems> enabled{};
        for (int i = 0; i < Workspace::kPortMenuItems; ++i)
            enabled[i] = mnuCOM[i]->isEnabled();
        enabled = m_work->ScanPorts(enabled);
        for (int i = 0; i < Workspace::kPortMenuItems; ++i)
            mnuCOM[i]->setEnabled(enabled[i]);
    } catch (const VortanError& e) {
        // The rest of the creation step is skipped; the window goes on as far as it got.
        m_dialogs->Failure(e.Text());
        return;
    }

    m_work->StartEmpty();
    // One tab stop of 12 dialog units: three average characters of the editor's font.
    RichEdit1->setTabStopDistance(3 * RichEdit1->fontMetrics().averageCharWidth());
}

QSize MainWindow::OuterSize() const {
    // The client area is what the menu bar leaves of the window's height.
    return QSize(width() + kFrameWidth, height() - menuBar()->sizeHint().height() + kFrameHeight);
}

void MainWindow::FormResize() {
    const QSize outer = OuterSize();
    const FormLayout l = FormLayout::Compute(
        outer.width(), outer.height(), m_work->MostrandoErro(),
        {PanelNeed(Panel1, Panel1->text()), PanelNeed(Panel2, Panel2->text()), 0});
    PageControl1->setGeometry(l.PageControl1);
    RichEdit1->setGeometry(l.RichEdit1);
    Memo1->setGeometry(l.Memo1);
    MemoAsm->setGeometry(l.MemoAsm);
    Panel1->setGeometry(l.Panel1);
    Panel2->setGeometry(l.Panel2);
    Panel3->setGeometry(l.Panel3);
    RichEdit1->raise();
    PlaceFindBar(l.RichEdit1);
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
        static_cast<QWidget*>(watched)->window() == this && !InFindBar(watched))
        m_work->SetCancelado(true);
    // Alt with a letter is a menu's key; one that opens no menu must not type the letter.
    if (watched == RichEdit1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::AltModifier) && !key->text().isEmpty()) return true;
    }
    // Every window and dialog of the program stays on its screen; menus, tips and pop-ups
    // place themselves.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && (type == Qt::Window || type == Qt::Dialog))
            ScreenFit::Clamp(widget);
    }
    // A window that grows while shown (the debug window's plot switched on) stays on it too;
    // once its size has settled, as a layout may grow it in several steps.
    if (event->type() == QEvent::Resize && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        if (widget->isWindow() && widget->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            QTimer::singleShot(0, widget, [widget] { ScreenFit::Clamp(widget); });
    }
    if (EditorFeatureEvent(watched, event)) return true;
    if (watched == RichEdit1 && event->type() == QEvent::KeyRelease)
        QTimer::singleShot(0, this, &MainWindow::ShowCaretLine);
    if (watched == RichEdit1->viewport() && event->type() == QEvent::MouseButtonPress)
        QTimer::singleShot(0, this, &MainWindow::ShowCaretLine); // after the press placed the caret
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ShowCaretLine() {
    ShowStatus(QStringLiteral("Linha %1").arg(RichEdit1->CurrentLine() + 1));
}

int MainWindow::PanelNeed(const QLabel* panel, const QString& text) {
    if (text.isEmpty()) return 0;
    return panel->fontMetrics().horizontalAdvance(text) + 2 * panel->frameWidth() +
           2 * panel->margin() + 4;
}

void MainWindow::SetPanelText(QLabel* panel, const QString& text) {
    panel->setText(text);
    // The whole text on hover, also where the row is too narrow to show it.
    panel->setToolTip(text.trimmed().isEmpty() ? QString() : text);
    FormResize();
}

void MainWindow::BuildCommand() {
    for (QToolButton* b : {cmdCompile, cmdCompilaM8, cmdCompilaC})
        if (!b->isHidden() && b->isEnabled()) return b->click();
}

void MainWindow::TransferCommand() {
    for (QToolButton* b : {cmdDownload, cmdGravaM8})
        if (!b->isHidden() && b->isEnabled()) return b->click();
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
    const Board b = target.SelectedBoard();
    mnuBASIC->setChecked(target.BasicChecked());
    mnuC->setChecked(target.CChecked());
    mnuC->setEnabled(target.LanguageCEnabled());
    mnuVTM32->setEnabled(target.M32Enabled());
    mnuVT1LT->setChecked(b == Board::VT1LT);
    mnuVT1->setChecked(b == Board::VT1);
    mnuVTM8->setChecked(b == Board::M8);
    mnuVTM16->setChecked(b == Board::M16);
    mnuVTM32->setChecked(b == Board::M32);
    setWindowTitle(target.Caption());
    const bool avr = target.Buttons() == TargetModel::ButtonSet::Avr;
    mnuGravar->setText(avr ? QStringLiteral("Compila e &Grava") : QStringLiteral("&Download"));
    for (QToolButton* btn : {cmdCompile, cmdDebug, cmdDownload})
        btn->setVisible(!avr);
    for (QToolButton* btn : {cmdGravaM8, cmdResetOn, cmdReset, cmdResetOff, cmdTerminal})
        btn->setVisible(avr);
    // Kept as the original does: cmdCompilaM8 is the BASIC build of the M16 and M32 too.
    cmdCompilaM8->setVisible(avr && !target.CompileCShown());
    cmdCompilaC->setVisible(avr && target.CompileCShown());
}

void MainWindow::SetRuleEnabled(int position, bool on) {
    RichEdit1->SetRuleEnabled(position, on);
}

void MainWindow::SetRuleZOrder(int position, int zOrder) {
    RichEdit1->SetRuleZOrder(position, zOrder);
}

// --- exit

void MainWindow::EndProgram() {
    m_work->EndRecovery();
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
    m_work->EndRecovery();
    event->accept();
    QCoreApplication::quit();
}

// --- clipboard

void MainWindow::EditCut() {
    RichEdit1->cut();
}

void MainWindow::EditCopy() {
    RichEdit1->copy();
}

void MainWindow::cmdPasteClick() {
    RichEdit1->paste();
}

// --- WorkspaceView

QStringList MainWindow::SourceLines() const {
    return RichEdit1->Lines();
}

void MainWindow::SetSourceLines(const QStringList& lines) {
    RichEdit1->SetLines(lines);
    RichEdit1->GoToLine(0);
    NewEditorText();
}

void MainWindow::ClearSource() {
    RichEdit1->ClearText();
    RichEdit1->GoToLine(0);
    NewEditorText();
}

bool MainWindow::SourceModified() const {
    return RichEdit1->document()->isModified();
}

void MainWindow::SetSourceModified(bool modified) {
    RichEdit1->document()->setModified(modified);
}

void MainWindow::SetCaretOffset(int offset) {
    RichEdit1->SetCaretOffset(offset);
}

void MainWindow::SelectSource(int start, int length) {
    RichEdit1->setFocus();
    RichEdit1->SetSelection(start, length);
}

void MainWindow::ShowFileName(const QString& text) {
    lblNome->setText(text);
    lblNome->adjustSize();
}

void MainWindow::SetSaveEnabled(bool on) {
    cmdSave->setEnabled(on);
}

void MainWindow::ShowRecentFile(const QString& path) {
    mnuRecente1->setText(path);
    // Until a file has been opened there is nothing to reopen.
    mnuRecente1->setVisible(!path.isEmpty());
    m_recentSeparator->setVisible(!path.isEmpty());
}

void MainWindow::ShowStatus(const QString& text) {
    SetPanelText(Panel1, text);
}

ErrorWindow& MainWindow::ErrorText() {
    return *m_frmErro;
}

void MainWindow::ShowOutput(const QStringList& lines) {
    Memo1->SetLines(lines);
}

void MainWindow::ShowOutputPane(bool) {
    FormResize();
}

void MainWindow::FocusOutput() {
    Memo1->setFocus();
    Memo1->ScrollLines(-100);
}

void MainWindow::ShowAssembler(const QString& text) {
    MemoAsm->setPlainText(text);
}

void MainWindow::ShowPortStatus(const QString& text) {
    SetPanelText(Panel2, text);
}

QString MainWindow::PortStatus() const {
    return Panel2->text();
}

void MainWindow::RepaintPortStatus() {
    Panel2->repaint();
}

void MainWindow::SetProgress(int position) {
    Panel3->SetPosition(position);
}

void MainWindow::SetProgressMax(int maxValue) {
    Panel3->SetMaxValue(maxValue);
}

void MainWindow::SetShowPercent(bool on) {
    Panel3->SetShowPercent(on);
}

void MainWindow::CheckPort(const QString& name) {
    for (int i = 0; i < Workspace::kPortCommands; ++i)
        mnuCOM[i]->setChecked(mnuCOM[i]->text() == name);
    if (mnuSimulada) mnuSimulada->setChecked(name == Workspace::SimulatedPortName());
}

void MainWindow::ShowResetReleased(bool released) {
    cmdResetOn->setEnabled(!released);
    cmdResetOff->setEnabled(released);
    cmdReset->setEnabled(released);
}
