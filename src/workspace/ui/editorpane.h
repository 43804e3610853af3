// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/targetmodel.h"

#include <QTabWidget>

class ColorMemo;
class Dialogs;
class FindBar;
class LineNumberGutter;
class QAction;
class QMenu;
class QPlainTextEdit;
struct FormLayout;

// The main window's page control (PageControl1): the "Fonte" tab with the source editor
// (RichEdit1), its line numbers, its find bar and the output pane under it (Memo1), and the
// "Assembler" tab (MemoAsm). It holds the editing commands of the Editar menu and the source
// editor's colouring rules, which the board and language commands switch.
class EditorPane : public QTabWidget, public RuleSwitches {
    Q_OBJECT
public:
    // The source editor's font heights in pixels: as designed, and the zoom's limits.
    static constexpr int kEditorFontSize = 13;
    static constexpr int kMinFontSize = 6;
    static constexpr int kMaxFontSize = 48;

    // dialogs: where Ir para linha asks for the line.
    EditorPane(Dialogs& dialogs, QWidget* parent);

    // The saved view settings: line numbers shown, the font height (0: as designed).
    void ApplySettings(bool lineNumbers, int fontSize);
    // Lays the tabs' controls out; the find bar, while open, takes the editor's lowest part.
    void Place(const FormLayout& layout);

    // Fills the Editar menu: undo, the clipboard, find, go to line, line numbers, zoom.
    void FillMenu(QMenu* menu);

    // --- the source text
    QStringList SourceLines() const;
    // Replaces (empties) the text, caret on the first line; nothing of the last text can be
    // undone into the new one, and no line is marked.
    void SetSourceLines(const QStringList& lines);
    void ClearSource();
    bool SourceModified() const;
    void SetSourceModified(bool modified);
    void SetCaretOffset(int offset);
    // Selects the whole source line (from 0), gives the editor the input focus and marks the
    // line beside the text; -1 only takes the mark away.
    void ShowErrorLine(int line);
    // Tab stops of 12 dialog units: three average characters of the editor's font.
    void SetTabStops();

    // --- the output pane and the Assembler tab
    void ShowOutput(const QStringList& lines);
    void FocusOutput();
    void ShowAssembler(const QString& text);

    // --- Editar
    void Undo();
    void Redo();
    void Cut();
    void Copy();
    void Paste();
    // The find bar: Localizar, Substituir, F3 and Shift+F3.
    void Find();
    void Replace();
    void FindNext();
    void FindPrevious();
    void GoToLine();
    void SetLineNumbers(bool on);
    bool LineNumbers() const;
    // Changes the font height by `steps` pixels; 0 returns to the design's.
    void Zoom(int steps);

    // True for the find bar and its controls.
    bool InFindBar(const QObject* object) const;

    // --- RuleSwitches
    void SetRuleEnabled(int position, bool on) override;
    void SetRuleZOrder(int position, int zOrder) override;

signals:
    void SourceChanged();
    // The caret may stand on another line (a key released, a click in the text).
    void CaretLineChanged(int line);
    void UndoAvailable(bool on);
    void RedoAvailable(bool on);
    // The find bar opened or closed: the window lays the pane out again.
    void FindBarToggled();
    // Números de linha was switched.
    void LineNumbersChanged(bool on);
    // The font height changed (the zoom commands, Ctrl+wheel).
    void FontSizeChanged(int pixels);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetEditorFont(int pixels);
    void NewText();

    Dialogs& m_dialogs;
    ColorMemo* m_source = nullptr;
    ColorMemo* m_output = nullptr;
    QPlainTextEdit* m_assembler = nullptr;
    LineNumberGutter* m_lineNumbers = nullptr;
    FindBar* m_findBar = nullptr;
    QAction* m_lineNumbersItem = nullptr;
};
