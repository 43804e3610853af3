// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextCursor>
#include <QWidget>

class ColorMemo;

// The line numbers beside a ColorMemo, counted from 1. The line a build marked as holding
// an error is shown in red; the mark follows its line while lines are added or removed
// above it. The gutter draws only the lines on screen, so its cost does not grow with the
// text.
class LineNumberGutter : public QWidget {
    Q_OBJECT
public:
    explicit LineNumberGutter(ColorMemo* editor);

    // Shows or hides the gutter; the text takes the room back when hidden.
    void SetShown(bool on);
    bool Shown() const { return m_shown; }

    // The marked line, from 0; -1 removes the mark.
    void SetMarkedLine(int line);
    int MarkedLine() const;

    // The width the gutter takes beside the text.
    int GutterWidth() const;

    static const QColor kMarkColor;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateWidth();
    void Place();

    ColorMemo* m_editor;
    QTextCursor m_mark; // null: no marked line
    bool m_shown = true;
    int m_digits = 0;
};
