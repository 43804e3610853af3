#pragma once

#include <QPlainTextEdit>
#include <QStringList>

// The multi-line editor used for the source, the output pane and the error window. Its text
// is a list of single-byte lines; character offsets count a CR LF between lines, as the
// build pipelines and the error display compute them.
class ColorMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ColorMemo(QWidget* parent = nullptr);

    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    void AddLine(const QString& line);
    void ClearText();

    // Caret line and column, from 0.
    int CurrentLine() const;
    int CurrentColumn() const;
    // The first visible line, from 0.
    int TopLine() const;
    // Puts the caret at the start of line n.
    void GoToLine(int n);
    // Scrolls by n lines (negative: up).
    void ScrollLines(int n);

    // Selects `length` characters from `start`, offsets of the whole text with CR LF line ends.
    void SetSelection(int start, int length);
    int SelectionStart() const;
    int SelectionLength() const;
    // Puts the caret at an offset of the whole text (the end when the text is shorter).
    void SetCaretOffset(int offset);

    // Font "Courier New" at a pixel height (a metric-compatible face stands in on Linux).
    void SetFixedFont(int pixelHeight);

    // Colouring rules, addressed by their position in the rule list.
    void SetRuleEnabled(int position, bool on);
    void SetRuleZOrder(int position, int zOrder);

private:
    int DocPosition(int offset) const;
    int OffsetOfDocPosition(int position) const;
};
