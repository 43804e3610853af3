// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// The status line's progress bar (Panel3): the filled part is a colour gradient from
// StartColor at its empty end to EndColor at its leading edge, whatever its length; the
// percentage can be drawn over it. Horizontal bars fill left to right, vertical ones bottom
// to top.
class GradProgress : public QWidget {
    Q_OBJECT
public:
    enum Style { gsVertical = 0, gsHorizontal = 1 };
    enum BevelStyle { bsLowered = 0, bsRaised = 1, bsNone = 2 };

    explicit GradProgress(QWidget* parent = nullptr);

    // Ignored for a negative value or the current one; above MaxValue it is MaxValue. The bar
    // is painted at once, not at the next idle moment.
    void SetPosition(int value);
    int Position() const { return m_position; }
    // A new maximum below the position pulls the position down to it.
    void SetMaxValue(int value);
    int MaxValue() const { return m_maxValue; }
    void SetStep(int step) { m_step = step; }
    void Stepit() { SetPosition(m_position + m_step); }

    void SetShowPercent(bool on);
    bool ShowPercent() const { return m_showPercent; }
    void SetStyle(Style style);
    void SetBevelStyle(BevelStyle style);
    // Accepted only when the frame leaves room inside: height - 4 >= 2w and width - 4 >= 2w.
    void SetBevelWidth(int width);
    int BevelWidth() const { return m_bevelWidth; }
    void SetStartColor(const QColor& c);
    void SetEndColor(const QColor& c);
    void SetBackColor(const QColor& c);
    QColor StartColor() const { return m_start; }
    QColor EndColor() const { return m_end; }

    // --- the bar's arithmetic
    // Filled length in pixels: position x extent / maxValue, rounded; 0 for a maximum of 0.
    static int FilledLength(int position, int maxValue, int extent);
    // The filled share in percent, rounded.
    static int Percent(int filled, int extent);
    // The colour of gradient line i of a filled part of length filled.
    static QColor GradientColor(const QColor& start, const QColor& end, int i, int filled);
    // The text drawn while ShowPercent is on ("85%").
    QString PercentText() const;
    // The percentage's colour over the unfilled part: the fill keeps the text colour of the
    // palette (white on the blues), the background gets black or white, whichever reads.
    static QColor TextColorOn(const QColor& back);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Changed();
    int Extent() const { return m_style == gsHorizontal ? width() : height(); }

    Style m_style = gsHorizontal;
    BevelStyle m_bevelStyle = bsLowered;
    int m_bevelWidth = 1;
    QColor m_start = QColor(0, 0, 255);
    QColor m_end = QColor(255, 0, 0);
    QColor m_back;
    int m_position = 0;
    int m_maxValue = 100;
    int m_step = 1;
    bool m_showPercent = true;
};
