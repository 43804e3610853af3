// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/textfind.h"

#include <QWidget>

class ColorMemo;
class QLabel;
class QLineEdit;
class QTextBlock;
class QTextCursor;
class QTimer;
class QToolButton;

// The find and replace bar under the source editor. A match found is selected in the editor;
// every match on screen gets a background of its own while the rule colours stay on its
// characters. "Substituir tudo" is one undo step. Escape closes the bar.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(ColorMemo* editor, QWidget* parent = nullptr);

    // Opens the bar (with the replace row when `replace`), the find field holding the
    // editor's selection when it lies within one line, and gives the field the focus.
    void Open(bool replace);
    // Hides the bar and its highlights; the editor gets the focus back.
    void Close();
    bool ReplaceShown() const;

    // Selects the next (previous) match after (before) the selection, going round the end of
    // the text; false when there is none.
    bool FindNext();
    bool FindPrevious();
    // Replaces the selection when it is a match, then finds the next one.
    void ReplaceCurrent();
    // Replaces every match of the text; returns how many.
    int ReplaceAll();

    FindOptions Options() const;
    void SetOptions(const FindOptions& options);
    QString ReplaceText() const;
    void SetReplaceText(const QString& text);
    // Matches in the whole text, or in as much of it as `limitMs` allows (negative: no
    // limit); `complete` tells which.
    int CountMatches(int limitMs = -1, bool* complete = nullptr) const;
    // Matches highlighted on screen.
    int HighlightCount() const { return m_highlighted; }
    QString StatusText() const;

    static const QColor kMatchColor;

signals:
    // The bar was opened or closed: the window makes room for it or takes it back.
    void VisibilityChanged();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PatternChanged();
    void FindAsTyped();
    bool Search(int position, bool forward);
    void Select(const QTextBlock& block, const TextFind::Match& m);
    void RefreshHighlights();
    void ShowCount();
    void SetStatus(const QString& text);
    QToolButton* AddOption(const QString& name, const QString& text, const QString& tip);

    ColorMemo* m_editor;
    QLineEdit* m_find = nullptr;
    QLineEdit* m_replace = nullptr;
    QToolButton *m_case = nullptr, *m_word = nullptr, *m_regex = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_replaceRow = nullptr;
    QTimer* m_highlightTimer = nullptr;
    QTimer* m_countTimer = nullptr;
    QRegularExpression m_pattern;
    QString m_countText; // the matches counted for the current pattern, once counted
    int m_highlighted = 0;
};
