// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/ui/editorpane.h"

#include "common/dialogs.h"
#include "common/ui/commandtable.h"
#include "editor/rulesets.h"
#include "editor/ui/colormemo.h"
#include "editor/ui/findbar.h"
#include "editor/ui/linenumbergutter.h"
#include "workspace/formlayout.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QWheelEvent>

// The output pane is created before the source editor, so the editor, as the later sibling in the
// same tab, is drawn over it wherever the two overlap; Place raises the editor again on every
// layout.
EditorPane::EditorPane(Dialogs& dialogs, QWidget* parent) : QTabWidget(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("PageControl1"));
    setTabPosition(QTabWidget::South);
    auto* sourceTab = new QWidget;
    sourceTab->setObjectName(QStringLiteral("TabSheet1"));
    auto* assemblerTab = new QWidget;
    assemblerTab->setObjectName(QStringLiteral("TabSheet2"));
    addTab(sourceTab, QStringLiteral("Fonte"));
    addTab(assemblerTab, QStringLiteral("Assembler"));

    // The output pane lies under the editor; the editor covers it until a build opens it.
    m_output = new ColorMemo(sourceTab);
    m_output->setObjectName(QStringLiteral("Memo1"));
    m_output->setReadOnly(true);
    m_output->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The output pane keeps this fixed height: Zoom and ApplySettings change only the source
    // editor's font.
    m_output->SetFixedFont(11);
    m_output->SetWantTabs(true);
    m_output->SetColorRules(RuleSets::OutputRules());
    m_source = new ColorMemo(sourceTab);
    m_source->setObjectName(QStringLiteral("RichEdit1"));
    m_source->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_source->setTabChangesFocus(false);
    m_source->SetFixedFont(kEditorFontSize);
    m_source->SetColorRules(RuleSets::SourceRules());
    connect(m_source, &QPlainTextEdit::textChanged, this, &EditorPane::SourceChanged);
    connect(m_source, &QPlainTextEdit::undoAvailable, this, &EditorPane::UndoAvailable);
    connect(m_source, &QPlainTextEdit::redoAvailable, this, &EditorPane::RedoAvailable);
    // The filter goes on the editor for key presses and releases, and on its viewport because a
    // scroll area's wheel and mouse events arrive at the viewport, not at the editor itself.
    m_source->installEventFilter(this);
    m_source->viewport()->installEventFilter(this);

    m_assembler = new QPlainTextEdit(assemblerTab);
    m_assembler->setObjectName(QStringLiteral("MemoAsm"));
    m_assembler->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_assembler->setReadOnly(true); // the assembler's listing of the last build, not a source
    m_assembler->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_assembler->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont asmFont(QStringLiteral("Courier New"));
    asmFont.setStyleHint(QFont::TypeWriter);
    asmFont.setPixelSize(13);
    m_assembler->setFont(asmFont);

    m_lineNumbers = new LineNumberGutter(m_source);
    m_lineNumbers->setObjectName(QStringLiteral("LineNumbers"));
    // The bar is a child of the tab rather than of the editor, so Place can set its rectangle next
    // to the editor's.
    m_findBar = new FindBar(m_source, sourceTab);
    m_findBar->setObjectName(QStringLiteral("FindBar"));
    // The window answers by laying the pane out again, and Place then gives the editor back the
    // strip the bar used or takes it away.
    connect(m_findBar, &FindBar::VisibilityChanged, this, &EditorPane::FindBarToggled);
}

// A size of 0 or less keeps the font set in the constructor; any other size is clamped, so 100
// becomes 48 and 3 becomes 6. FontSizeChanged is not emitted here, so applying saved settings does
// not write them back.
void EditorPane::ApplySettings(bool lineNumbers, int fontSize) {
    m_lineNumbers->SetShown(lineNumbers);
    if (fontSize > 0) SetEditorFont(qBound(kMinFontSize, fontSize, kMaxFontSize));
}

// Every geometry is set again from the layout on each call, so once the find bar closes, the next
// call gives the editor its full rectangle again. Example: an editor rectangle with bottom 339 and
// a bar hint height of 30 leaves the editor 30 pixels shorter and puts the bar at y 310 (339 + 1 -
// 30), flush with the old bottom.
void EditorPane::Place(const FormLayout& layout) {
    setGeometry(layout.PageControl1);
    m_source->setGeometry(layout.RichEdit1);
    m_output->setGeometry(layout.Memo1);
    m_assembler->setGeometry(layout.MemoAsm);
    m_source->raise();
    if (m_findBar->isHidden()) return;
    // The bar takes the lowest part of the editor's place; the output pane stays where it is.
    const QRect editor = layout.RichEdit1;
    const int h = m_findBar->sizeHint().height();
    m_source->setGeometry(editor.adjusted(0, 0, 0, -h));
    m_findBar->setGeometry(editor.left(), editor.bottom() + 1 - h, editor.width(), h);
    m_findBar->raise();
}

// Returning true consumes the event; every case that returns false falls through to the base
// filter.
bool EditorPane::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_source && type == QEvent::KeyPress) {
        // Alt with a letter is a menu's key; one that opens no menu must not type the letter.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any press with Alt held that would type a character is dropped here, so the editor never
        // inserts it.
        if ((key->modifiers() & Qt::AltModifier) && !key->text().isEmpty()) return true;
    }
    if (watched == m_source->viewport() && type == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // One zoom step is taken per wheel event whatever the size of the delta: 120 gives +1
            // and -240 gives -1. The event is consumed even when the vertical delta is 0, so Ctrl
            // with a wheel never scrolls the text.
            if (const int delta = wheel->angleDelta().y(); delta != 0) Zoom(delta > 0 ? 1 : -1);
            return true;
        }
    }
    // After the key or the press has moved the caret.
    if ((watched == m_source && type == QEvent::KeyRelease) ||
        (watched == m_source->viewport() && type == QEvent::MouseButtonPress))
        QTimer::singleShot(0, this, [this] { emit CaretLineChanged(m_source->CurrentLine()); });
    // The single shot with a 0 interval runs after the editor has handled the key or press, so
    // CurrentLine reads the caret where it landed. These events are not consumed.
    return QTabWidget::eventFilter(watched, event);
}

// --- the source text

QStringList EditorPane::SourceLines() const {
    return m_source->Lines();
}

// The undo history is cleared after the new lines are set, so the replacement itself cannot be
// undone. The modified flag is left alone; callers set it through SetSourceModified.
void EditorPane::SetSourceLines(const QStringList& lines) {
    m_source->SetLines(lines);
    m_source->GoToLine(0);
    NewText();
}

void EditorPane::ClearSource() {
    m_source->ClearText();
    m_source->GoToLine(0);
    NewText();
}

// Both setters end here. Clearing the gutter's mark with -1 keeps an error mark from a previous
// text off the new one.
void EditorPane::NewText() {
    m_source->document()->clearUndoRedoStacks();
    m_lineNumbers->SetMarkedLine(-1);
}

bool EditorPane::SourceModified() const {
    return m_source->document()->isModified();
}

void EditorPane::SetSourceModified(bool modified) {
    m_source->document()->setModified(modified);
}

void EditorPane::SetCaretOffset(int offset) {
    m_source->SetCaretOffset(offset);
}

// The cursor starts at the block's start and moves to its end with the anchor kept, so the
// selection covers the line's text without its line break. Focus is given before the cursor is
// set.
void EditorPane::ShowErrorLine(int line) {
    if (line >= 0) {
        // The whole line selected, the editor given the input focus.
        QTextCursor c(m_source->document()->findBlockByNumber(line));
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        m_source->setFocus();
        m_source->setTextCursor(c);
    }
    // This runs for -1 too, which clears the mark without moving the selection.
    m_lineNumbers->SetMarkedLine(line);
}

void EditorPane::SetTabStops() {
    // Example: an average character width of 8 pixels gives stops 24 pixels apart. The distance is
    // in pixels, so it has to be computed again after each font change, as SetEditorFont does.
    m_source->setTabStopDistance(3 * m_source->fontMetrics().averageCharWidth());
}

// --- the output pane and the Assembler tab

void EditorPane::ShowOutput(const QStringList& lines) {
    m_output->SetLines(lines);
}

void EditorPane::FocusOutput() {
    m_output->setFocus();
    m_output->ScrollLines(-100);
}

void EditorPane::ShowAssembler(const QString& text) {
    m_assembler->setPlainText(text);
}

// --- Editar

void EditorPane::Undo() {
    m_source->undo();
}

void EditorPane::Redo() {
    m_source->redo();
}

void EditorPane::Cut() {
    m_source->cut();
}

void EditorPane::Copy() {
    m_source->copy();
}

void EditorPane::Paste() {
    m_source->paste();
}

void EditorPane::Find() {
    m_findBar->Open(false);
}

void EditorPane::Replace() {
    m_findBar->Open(true);
}

// When the bar is closed or holds no text, F3 opens the bar instead of searching, and the replace
// row stays as it was last shown. FindPrevious follows the same rule.
void EditorPane::FindNext() {
    if (m_findBar->isHidden() || m_findBar->Options().Text.isEmpty())
        m_findBar->Open(m_findBar->ReplaceShown());
    else
        m_findBar->FindNext();
}

void EditorPane::FindPrevious() {
    if (m_findBar->isHidden() || m_findBar->Options().Text.isEmpty())
        m_findBar->Open(m_findBar->ReplaceShown());
    else
        m_findBar->FindPrevious();
}

void EditorPane::GoToLine() {
    const int count = m_source->blockCount();
    const std::optional<int> n = m_dialogs.AskNumber(
        QStringLiteral("Ir para linha"), QString::fromUtf8("Número da linha (1 a %1):").arg(count),
        m_source->CurrentLine() + 1, 1, count);
    if (!n) return;
    m_source->GoToLine(*n - 1);
    m_source->centerCursor();
    m_source->setFocus();
}

// This is reached both from the menu item's toggled signal and from direct calls. setChecked with
// an unchanged state emits no toggled signal, so the two do not loop. LineNumbersChanged is
// emitted on every call.
void EditorPane::SetLineNumbers(bool on) {
    m_lineNumbers->SetShown(on);
    if (m_lineNumbersItem) m_lineNumbersItem->setChecked(on);
    emit LineNumbersChanged(on);
}

bool EditorPane::LineNumbers() const {
    return m_lineNumbers->Shown();
}

// Steps of 0 reset the height to kEditorFontSize; other steps are added to the current pixel size
// and clamped to 6..48. Example: 13 with +1 gives 14, and 48 with +1 stays 48 but still emits
// FontSizeChanged(48).
void EditorPane::Zoom(int steps) {
    const int size = steps == 0
                         ? kEditorFontSize
                         : qBound(kMinFontSize, m_source->font().pixelSize() + steps, kMaxFontSize);
    SetEditorFont(size);
    emit FontSizeChanged(size);
}

void EditorPane::SetEditorFont(int pixels) {
    m_source->SetFixedFont(pixels);
    // The tab stops keep their width in characters.
    SetTabStops();
}

// This is true for the bar itself or for any widget inside it. Other objects that are not widgets
// give false. The main window uses it to let the Escape that closes the bar leave the cancel flag
// alone.
bool EditorPane::InFindBar(const QObject* object) const {
    return object == m_findBar ||
           (object->isWidgetType() && m_findBar->isAncestorOf(static_cast<const QWidget*>(object)));
}

void EditorPane::FillMenu(QMenu* menu) {
    using CommandTable::kSeparator;
    using Key = QKeySequence;
    EditorPane* e = this;
    // Ctrl++ is Ctrl+Shift+= on most keyboards; Ctrl+= is taken as well.
    // clang-format off
    const QList<QAction*> items = CommandTable::AddItems(menu, {
        {"mnuDesfazer", "&Desfazer", {Key::Undo}, [e] { e->Undo(); }},
        {"mnuRefazer", "&Refazer", {Key(Qt::CTRL | Qt::Key_Y), Key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
            [e] { e->Redo(); }},
        kSeparator,
        {"mnuCortar", "Cor&tar", {Key::Cut}, [e] { e->Cut(); }},
        {"mnuCopiar", "&Copiar", {Key::Copy}, [e] { e->Copy(); }},
        {"mnuColar", "C&olar", {Key::Paste}, [e] { e->Paste(); }},
        kSeparator,
        {"mnuLocalizar", "&Localizar", {Key(Qt::CTRL | Qt::Key_F)}, [e] { e->Find(); }},
        {"mnuSubstituir", "&Substituir", {Key(Qt::CTRL | Qt::Key_H)}, [e] { e->Replace(); }},
        {"mnuLocalizarProxima", "Localizar &próxima", {Key(Qt::Key_F3)}, [e] { e->FindNext(); }},
        {"mnuLocalizarAnterior", "Localizar &anterior", {Key(Qt::SHIFT | Qt::Key_F3)},
            [e] { e->FindPrevious(); }},
        {"mnuIrParaLinha", "&Ir para linha...", {Key(Qt::CTRL | Qt::Key_G)}, [e] { e->GoToLine(); }},
        kSeparator,
        {"mnuNumerosLinha", "&Números de linha", {}, {}, true},
        {"mnuAumentarFonte", "Au&mentar fonte",
            {Key(Qt::CTRL | Qt::Key_Plus), Key(Qt::CTRL | Qt::Key_Equal)}, [e] { e->Zoom(1); }},
        {"mnuDiminuirFonte", "Dimin&uir fonte", {Key(Qt::CTRL | Qt::Key_Minus)},
            [e] { e->Zoom(-1); }},
        {"mnuFonteNormal", "Tamanho normal da &fonte", {Key(Qt::CTRL | Qt::Key_0)},
            [e] { e->Zoom(0); }},
    });
    // clang-format on
    for (int i : {0, 1}) {
        // AddItems returns one entry per row, separators included. Indices 0 and 1 are Desfazer
        // and Refazer; both start disabled and then follow the editor's undo and redo availability
        // through the pane's forwarding signals.
        items[i]->setEnabled(false);
        connect(this, i == 0 ? &EditorPane::UndoAvailable : &EditorPane::RedoAvailable, items[i],
                &QAction::setEnabled);
    }
    // Index 13 is Números de linha, counting the separators at 2, 6 and 12, so adding or moving a
    // row shifts this index. The item is checked before toggled is connected, so setting it up
    // does not run SetLineNumbers or emit LineNumbersChanged.
    m_lineNumbersItem = items[13];
    m_lineNumbersItem->setChecked(LineNumbers());
    connect(m_lineNumbersItem, &QAction::toggled, this, &EditorPane::SetLineNumbers);
}

// --- RuleSwitches

void EditorPane::SetRuleEnabled(int position, bool on) {
    m_source->SetRuleEnabled(position, on);
}

// Both RuleSwitches calls pass their arguments to the source editor unchanged; the output pane's
// rules are never switched.
void EditorPane::SetRuleZOrder(int position, int zOrder) {
    m_source->SetRuleZOrder(position, zOrder);
}
