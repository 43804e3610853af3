// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/ui/gradprogress.h"

#include <QPainter>
#include <QPixmap>
#include <QRegion>

#include <cmath>
#include <cstdlib>

// The background starts as the palette's button colour; white WindowText is the colour the
// percentage takes over the filled part.
GradProgress::GradProgress(QWidget* parent) : QWidget(parent) {
    resize(150, 16);
    m_back = palette().color(QPalette::Button);
    QFont f(QStringLiteral("Default"));
    f.setPointSize(8);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
}

// A maximum of 0 or below gives 0 and avoids a division by zero; e.g. position 85, extent 150,
// maximum 100 gives 127.5, rounded to 128 pixels.
int GradProgress::FilledLength(int position, int maxValue, int extent) {
    if (maxValue <= 0) return 0;
    return int(std::lround(double(position) * extent / maxValue));
}

// A non-positive extent gives 0; e.g. 128 of 150 pixels is 85.33, rounded to 85.
int GradProgress::Percent(int filled, int extent) {
    if (extent <= 0) return 0;
    return int(std::lround(filled * 100.0 / extent));
}

QColor GradProgress::GradientColor(const QColor& start, const QColor& end, int i, int filled) {
    // t runs from 0 at i = 0 (start colour) to 255 at i = filled (end colour); with filled 0 it
    // stays 0, so only the start colour is used.
    const long t = filled > 0 ? std::lround(255.0 * i / filled) : 0;
    const auto mix = [t](int s, int e) {
        // Each channel moves from s toward e by t/255; e.g. blue to red with filled 128 and i 64
        // gives t 128, so red 128 and blue 255 - 128 = 127; the mask keeps the result within a
        // byte.
        return int((s + std::lround((e - s) * t / 255.0)) & 0xFF);
    };
    return QColor(mix(start.red(), end.red()), mix(start.green(), end.green()),
                  mix(start.blue(), end.blue()));
}

QColor GradProgress::TextColorOn(const QColor& back) {
    // Lightness 128 or more counts as light, so the text turns black; darker backgrounds get
    // white.
    return back.lightness() >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}

QString GradProgress::PercentText() const {
    const int extent = Extent();
    // The filled length is recomputed from the same extent paintEvent uses, so the text matches
    // the drawn bar.
    return QString::number(Percent(FilledLength(m_position, m_maxValue, extent), extent)) +
           QLatin1Char('%');
}

void GradProgress::Changed() {
    // Only schedules a paint; SetPosition alone forces one.
    update();
}

void GradProgress::SetPosition(int value) {
    // The value is compared before clamping; e.g. with maximum 100, SetPosition(150) stores 100.
    if (value < 0 || value == m_position) return;
    m_position = qMin(value, m_maxValue);
    // The protocols set the position between blocking byte exchanges: paint now.
    repaint();
}

void GradProgress::SetMaxValue(int value) {
    if (value == m_maxValue) return;
    m_maxValue = value;
    if (m_position > value) m_position = value;
    Changed();
}

void GradProgress::SetShowPercent(bool on) {
    if (on == m_showPercent) return;
    m_showPercent = on;
    Changed();
}

void GradProgress::SetStyle(Style style) {
    if (style == m_style) return;
    m_style = style;
    Changed();
}

void GradProgress::SetBevelStyle(BevelStyle style) {
    if (style == m_bevelStyle) return;
    m_bevelStyle = style;
    Changed();
}

void GradProgress::SetBevelWidth(int w) {
    // The room test uses the current size; e.g. a height of 16 allows widths up to 6. A rejected
    // width still triggers a repaint.
    if (w != m_bevelWidth && w >= 1 && height() - 4 >= 2 * w && width() - 4 >= 2 * w)
        m_bevelWidth = w;
    Changed();
}

void GradProgress::SetStartColor(const QColor& c) {
    if (c == m_start) return;
    m_start = c;
    Changed();
}

void GradProgress::SetEndColor(const QColor& c) {
    if (c == m_end) return;
    m_end = c;
    Changed();
}

void GradProgress::SetBackColor(const QColor& c) {
    if (c == m_back) return;
    m_back = c;
    Changed();
}

void GradProgress::paintEvent(QPaintEvent*) {
    const int w = width(), h = height();
    // Without a bevel, a 1-pixel margin still stays round the bar.
    const int b = m_bevelStyle == bsNone ? 1 : m_bevelWidth;
    // The area inside the frame; e.g. 150 x 16 with b = 1 gives (1,1) to (148,14).
    const QRect inner(QPoint(b, b), QPoint(w - b - 1, h - b - 1));
    const bool horizontal = m_style == gsHorizontal;
    // The fill is measured against the whole width or height, not the inner area.
    const int filled = FilledLength(m_position, m_maxValue, horizontal ? w : h);

    // Drawn off screen, then the inner part is copied, so the frame is never painted over.
    QPixmap bmp(qMax(1, w - b), qMax(1, h - b));
    bmp.fill(m_back);
    {
        QPainter p(&bmp);
        for (int i = 0; i <= filled; ++i) {
            p.setPen(GradientColor(m_start, m_end, i, filled));
            if (horizontal)
                p.drawLine(i, inner.top(), i, inner.bottom());
            else
                p.drawLine(inner.left(), std::abs(i - h), inner.right(), std::abs(i - h));
        }
        p.setPen(m_back);
        p.setBrush(m_back);
        if (horizontal) {
            p.drawRect(QRect(QPoint(filled, inner.top()), QPoint(w, h)));
        } else {
            // From the inner top down to row |F - height|, that row excluded: the gradient's
            // leading line (the end colour) lies there.
            const int bottom = std::abs(filled - h) - 1;
            // A fill reaching the inner top leaves nothing to clear; e.g. h 16 and filled 16 give
            // bottom -1.
            if (bottom >= inner.top())
                p.fillRect(QRect(inner.topLeft(), QPoint(inner.right(), bottom)), m_back);
        }
        if (m_showPercent) {
            p.setFont(font());
            const QString text = PercentText();
            // Only a vertical bar's text is rotated, when it is wider than the space inside the
            // bevels less 6 pixels.
            const bool rotate =
                !horizontal && p.fontMetrics().horizontalAdvance(text) > w - 2 * m_bevelWidth - 6;
            const auto drawText = [&] {
                if (rotate) {
                    p.save();
                    p.translate(inner.center());
                    p.rotate(270);
                    // After turning by 270 degrees, width and height swap, so the rectangle is
                    // inner's height wide, centred on inner's centre.
                    const QRect r(-inner.height() / 2, -inner.width() / 2, inner.height(),
                                  inner.width());
                    p.drawText(r, Qt::AlignCenter, text);
                    p.restore();
                } else {
                    p.drawText(inner, Qt::AlignCenter, text);
                }
            };
            // The text crosses the edge of the fill: each part in the colour that reads on
            // what lies under it.
            const QRegion filledArea =
                horizontal ? QRegion(0, 0, filled, h) : QRegion(0, h - filled, w, filled);
            // The text is drawn twice under complementary clips: once over the background, once
            // over the fill.
            p.setClipRegion(QRegion(0, 0, w, h).subtracted(filledArea));
            p.setPen(TextColorOn(m_back));
            drawText();
            p.setClipRegion(filledArea);
            p.setPen(palette().color(QPalette::WindowText));
            drawText();
        }
    }

    // The frame is drawn straight on the widget; only inner is then copied from the pixmap.
    QPainter p(this);
    if (m_bevelStyle != bsNone) {
        const QColor dark = palette().color(QPalette::Dark);
        const QColor light = palette().color(QPalette::Light);
        const QColor topLeft = m_bevelStyle == bsLowered ? dark : light;
        const QColor bottomRight = m_bevelStyle == bsLowered ? light : dark;
        // Ring i is inset i pixels; lowered puts the dark colour top-left, raised puts it
        // bottom-right.
        for (int i = 0; i < m_bevelWidth; ++i) {
            p.setPen(topLeft);
            p.drawLine(i, i, w - i - 1, i);
            p.drawLine(i, i, i, h - i - 1);
            p.setPen(bottomRight);
            p.drawLine(i, h - i - 1, w - i - 1, h - i - 1);
            p.drawLine(w - i - 1, i, w - i - 1, h - i - 1);
        }
    }
    // Source and target both use inner, so the pixmap's coordinates equal the widget's.
    p.drawPixmap(inner, bmp, inner);
}
