// The source editor's features in the main window: line numbers, the find bar, Ir para linha,
// undo and redo, zoom, the recent-file list, opening a dropped file, the recovery file.
#include "workspace/ui/mainwindow.h"

#include "common/dialogs.h"
#include "editor/ui/colormemo.h"
#include "editor/ui/findbar.h"
#include "editor/ui/linenumbergutter.h"
#include "workspace/ui/greyingmenu.h"

#include <QAction>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QWheelEvent>

// Hangs the line-number gutter and the find bar on RichEdit1. The bar reports each show or hide to
// FormResize, so the layout can give it room through PlaceFindBar.
void MainWindow::CreateEditorParts() {
    m_gutter = new LineNumberGutter(RichEdit1);
    m_gutter->SetShown(m_work->Config().LineNumbers());
    m_findBar = new FindBar(RichEdit1, TabSheet1);
    connect(m_findBar, &FindBar::VisibilityChanged, this, &MainWindow::FormResize);
    // A saved size of 0 or less keeps the editor's design font. Any other saved size is clamped to
    // kMinFontSize..kMaxFontSize before use.
    if (const int saved = m_work->Config().EditorFontSize(); saved > 0)
        SetEditorFont(qBound(kMinFontSize, saved, kMaxFontSize));
    setAcceptDrops(true);

    // Recovery is enabled before the timer starts. The timer then repeats every
    // kRecoveryIntervalMs (30 s) and hands each tick to SaveRecovery.
    m_work->Document().EnableRecovery();
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setObjectName(QStringLiteral("RecoveryTimer"));
    m_recoveryTimer->setInterval(kRecoveryIntervalMs);
    connect(m_recoveryTimer, &QTimer::timeout, this, [this] { m_work->Document().SaveRecovery(); });
    m_recoveryTimer->start();
}

void MainWindow::CreateEditorMenus() {
    // Arquivos: the recent files after the newest, each shown only while it has a file.
    mnuRecente[0] = mnuRecente1;
    // Slot 0 is the designer's mnuRecente1, so the loop adds the remaining kRecentFiles-1 items.
    // Item i is named mnuRecente(i+1) and reopens entry i+1; for example, i = 1 gives mnuRecente2
    // and OpenRecent(2).
    for (int i = 1; i < Settings::kRecentFiles; ++i) {
        QAction* a = mnuArquivos->addAction(QString());
        a->setObjectName(QStringLiteral("mnuRecente%1").arg(i + 1));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { m_work->Document().OpenRecent(i + 1); });
        mnuRecente[i] = a;
    }
    // A file may have gone since the list was shown.
    connect(mnuArquivos, &QMenu::aboutToShow, this,
            [this] { ShowRecentFiles(m_work->Document().RecentFiles()); });

    // Editar: Refazer after Desfazer; find, go to line and the view's settings after the rest.
    mnuDesfazer->setShortcut(QKeySequence::Undo);
    mnuRefazer = new QAction(QStringLiteral("&Refazer"), this);
    mnuRefazer->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(mnuRefazer, &QAction::triggered, this, &MainWindow::EditRedo);
    const QList<QAction*> items = mnuEditar->actions();
    // Refazer is inserted before whatever follows Desfazer. When Desfazer is the last item,
    // value() yields null and Qt appends the action at the end.
    mnuEditar->insertAction(items.value(items.indexOf(mnuDesfazer) + 1), mnuRefazer);
    // Both items start disabled and then follow the editor's undoAvailable and redoAvailable
    // signals, so each is enabled only while the document has a step to undo or redo.
    mnuDesfazer->setEnabled(false);
    mnuRefazer->setEnabled(false);
    connect(RichEdit1, &QPlainTextEdit::undoAvailable, mnuDesfazer, &QAction::setEnabled);
    connect(RichEdit1, &QPlainTextEdit::redoAvailable, mnuRefazer, &QAction::setEnabled);

    // Creates an Editar item bound to a member slot or a lambda and gives it every listed
    // shortcut.
    auto add = [this](const QString& text, const QList<QKeySequence>& keys, auto slot) {
        QAction* a = mnuEditar->addAction(text, this, slot);
        a->setShortcuts(keys);
        return a;
    };
    mnuEditar->addSeparator();
    mnuLocalizar = add(QStringLiteral("&Localizar"), {QKeySequence(Qt::CTRL | Qt::Key_F)},
                       &MainWindow::EditFind);
    mnuSubstituir = add(QStringLiteral("&Substituir"), {QKeySequence(Qt::CTRL | Qt::Key_H)},
                        &MainWindow::EditReplace);
    mnuLocalizarProxima = add(QString::fromUtf8("Localizar &próxima"), {QKeySequence(Qt::Key_F3)},
                              &MainWindow::EditFindNext);
    mnuLocalizarAnterior =
        add(QStringLiteral("Localizar &anterior"), {QKeySequence(Qt::SHIFT | Qt::Key_F3)},
            &MainWindow::EditFindPrevious);
    mnuIrParaLinha = add(QStringLiteral("&Ir para linha..."), {QKeySequence(Qt::CTRL | Qt::Key_G)},
                         &MainWindow::EditGoToLine);
    mnuEditar->addSeparator();
    mnuNumerosLinha = mnuEditar->addAction(QString::fromUtf8("&Números de linha"));
    mnuNumerosLinha->setCheckable(true);
    // The check mark starts from the gutter's state. Toggling goes through EditLineNumbers, which
    // also stores the choice in the configuration.
    mnuNumerosLinha->setChecked(m_gutter->Shown());
    connect(mnuNumerosLinha, &QAction::toggled, this, &MainWindow::EditLineNumbers);
    // Ctrl++ is Ctrl+Shift+= on most keyboards; Ctrl+= is taken as well.
    mnuAumentarFonte =
        add(QStringLiteral("Au&mentar fonte"),
            {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
            [this] { EditZoom(1); });
    mnuDiminuirFonte = add(QStringLiteral("Dimin&uir fonte"),
                           {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { EditZoom(-1); });
    mnuFonteNormal = add(QStringLiteral("Tamanho normal da &fonte"),
                         {QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { EditZoom(0); });

    // Items created in code get their object names here, so they can be found by name like the
    // designer's controls.
    const std::pair<QObject*, const char*> names[] = {
        {mnuRefazer, "mnuRefazer"},
        {mnuLocalizar, "mnuLocalizar"},
        {mnuSubstituir, "mnuSubstituir"},
        {mnuLocalizarProxima, "mnuLocalizarProxima"},
        {mnuLocalizarAnterior, "mnuLocalizarAnterior"},
        {mnuIrParaLinha, "mnuIrParaLinha"},
        {mnuNumerosLinha, "mnuNumerosLinha"},
        {mnuAumentarFonte, "mnuAumentarFonte"},
        {mnuDiminuirFonte, "mnuDiminuirFonte"},
        {mnuFonteNormal, "mnuFonteNormal"},
    };
    for (const auto& [object, name] : names)
        object->setObjectName(QLatin1String(name));
}

void MainWindow::StartUp(const QString& file) {
    // The recovery offer comes before the command-line file, so a recovered text is dealt with
    // before anything replaces the editor's contents.
    m_work->Document().OfferRecovery();
    if (!file.isEmpty()) m_work->Document().OpenPath(file);
}

// --- undo, find, go to line

void MainWindow::EditUndo() {
    RichEdit1->undo();
}

void MainWindow::EditRedo() {
    RichEdit1->redo();
}

void MainWindow::EditFind() {
    m_findBar->Open(false);
}

void MainWindow::EditReplace() {
    m_findBar->Open(true);
}

void MainWindow::EditFindNext() {
    // With the bar hidden or its search text empty, F3 opens the bar instead of searching, keeping
    // whether the replace row was shown.
    if (m_findBar->isHidden() || m_findBar->Options().Text.isEmpty())
        m_findBar->Open(m_findBar->ReplaceShown());
    else
        m_findBar->FindNext();
}

void MainWindow::EditFindPrevious() {
    if (m_findBar->isHidden() || m_findBar->Options().Text.isEmpty())
        m_findBar->Open(m_findBar->ReplaceShown());
    else
        m_findBar->FindPrevious();
}

void MainWindow::EditGoToLine() {
    // The dialog is bounded to 1..count and starts at the current line shown 1-based. The answer
    // goes back 0-based, so typing 10 moves to block 9. A cancelled dialog returns no value and
    // nothing moves.
    const int count = RichEdit1->blockCount();
    const std::optional<int> n = m_dialogs->AskNumber(
        QStringLiteral("Ir para linha"), QString::fromUtf8("Número da linha (1 a %1):").arg(count),
        RichEdit1->CurrentLine() + 1, 1, count);
    if (!n) return;
    RichEdit1->GoToLine(*n - 1);
    RichEdit1->centerCursor();
    RichEdit1->setFocus();
}

void MainWindow::PlaceFindBar(const QRect& editor) {
    // Returns without changes when the bar is hidden, so the editor keeps the whole rectangle
    // FormResize gave it.
    if (!m_findBar || m_findBar->isHidden()) return;
    // The bar takes the lowest part of the editor's place; the output pane stays where it is.
    const int h = m_findBar->sizeHint().height();
    // For example, an editor rectangle from y 0 to 399 with a bar 30 high leaves the editor at
    // 0..369 and puts the bar at y 370, ending at 399. raise keeps the bar above the editor.
    RichEdit1->setGeometry(editor.adjusted(0, 0, 0, -h));
    m_findBar->setGeometry(editor.left(), editor.bottom() + 1 - h, editor.width(), h);
    m_findBar->raise();
}

bool MainWindow::InFindBar(const QObject* object) const {
    // True for the bar itself or any widget inside it. A non-widget object matches only by
    // identity.
    return object == m_findBar ||
           (object->isWidgetType() && m_findBar->isAncestorOf(static_cast<const QWidget*>(object)));
}

void MainWindow::NewEditorText() {
    // A newly loaded text starts with no undo history, so Desfazer cannot bring back the previous
    // file. Passing -1 drops the old error mark.
    RichEdit1->document()->clearUndoRedoStacks();
    m_gutter->SetMarkedLine(-1);
}

// --- view settings

void MainWindow::EditLineNumbers(bool on) {
    m_gutter->SetShown(on);
    mnuNumerosLinha->setChecked(on);
    m_work->Config().SetLineNumbers(on);
}

void MainWindow::EditZoom(int steps) {
    // Zero returns to kEditorFontSize. Other steps add to the current pixel size and are clamped,
    // so +1 at kMaxFontSize stays there. The stored size is what CreateEditorParts reads at the
    // next start.
    const int size =
        steps == 0 ? kEditorFontSize
                   : qBound(kMinFontSize, RichEdit1->font().pixelSize() + steps, kMaxFontSize);
    SetEditorFont(size);
    m_work->Config().SetEditorFontSize(size);
}

void MainWindow::SetEditorFont(int pixels) {
    RichEdit1->SetFixedFont(pixels);
    // The tab stops keep their width in characters: 12 dialog units, three average characters.
    RichEdit1->setTabStopDistance(3 * RichEdit1->fontMetrics().averageCharWidth());
}

// --- recent files and marked line

void MainWindow::ShowRecentFiles(const QStringList& paths) {
    // Slots without an action are skipped. An index past the end of paths reads as empty and hides
    // its item. A listed path whose file is gone stays visible but is marked greyed for
    // GreyingMenu.
    for (int i = 0; i < Settings::kRecentFiles; ++i) {
        QAction* a = mnuRecente[i];
        if (!a) continue;
        const QString path = paths.value(i);
        a->setText(path);
        // Until a file has been opened there is nothing to reopen.
        a->setVisible(!path.isEmpty());
        a->setProperty(GreyingMenu::kGreyed, !path.isEmpty() && !QFileInfo::exists(path));
    }
    // The separator shows only while there is a newest file, that is, while at least the first
    // item is visible.
    m_recentSeparator->setVisible(!paths.value(0).isEmpty());
}

void MainWindow::ShowErrorLine(int line) {
    // A negative line selects nothing, but it is still passed on so the gutter's mark follows it.
    if (line >= 0) {
        // The whole line selected, the editor given the input focus.
        QTextCursor c(RichEdit1->document()->findBlockByNumber(line));
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        RichEdit1->setFocus();
        RichEdit1->setTextCursor(c);
    }
    m_gutter->SetMarkedLine(line);
}

// --- events

QString MainWindow::DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    // Takes the first URL that is a local regular file. Directories and remote URLs are skipped,
    // and an empty string means no file.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) return url.toLocalFile();
    return {};
}

bool MainWindow::EditorFeatureEvent(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Wheel: {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Only Ctrl+wheel over the editor's viewport zooms, by one step per event whatever the
        // delta's size. The event is consumed even when the vertical delta is 0.
        if (watched != RichEdit1->viewport() || !(wheel->modifiers() & Qt::ControlModifier))
            return false;
        if (const int delta = wheel->angleDelta().y(); delta != 0) EditZoom(delta > 0 ? 1 : -1);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // A file dropped anywhere on the window, the editor included, is opened as Abrir
        // opens one; other drops (text into the editor) go on as before.
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != this)
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = DroppedFile(drop->mimeData());
        // Without a file the event passes on, so text dragged into the editor still works.
        if (path.isEmpty()) return false;
        // DragEnter and DragMove are accepted as well, so the drag shows the drop as allowed. Only
        // Drop opens the file.
        drop->acceptProposedAction();
        // The save question must not run inside the drag and drop's own handling.
        if (event->type() == QEvent::Drop)
            QTimer::singleShot(0, this, [this, path] { m_work->Document().OpenPath(path); });
        return true;
    }
    default:
        return false;
    }
}
