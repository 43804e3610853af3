// SPDX-License-Identifier: GPL-3.0-or-later
#include "workspace/ui/toolicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ToolIcons {

namespace {

// kInk is the outline pen of the pages, chips and most shapes. The other colours fill bodies or
// colour the marks.
const QColor kInk(0x20, 0x30, 0x60);
const QColor kPaper(0xfa, 0xfa, 0xf4);
const QColor kBlue(0x1f, 0x5f, 0xc8);
const QColor kGreen(0x1e, 0x8a, 0x3c);
const QColor kRed(0xc0, 0x28, 0x28);
const QColor kAmber(0xe0, 0xa0, 0x20);

// Draws a sheet whose top-right corner is cut 5 px on the diagonal. For QRectF(4, 2, 12, 16) the
// right edge is 16, so the top runs to x = 11 and slants down to (16, 7). The brush and pen stay
// set for whatever is drawn next.
void Page(QPainter& p, QRectF r) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 5, r.top());
    path.lineTo(r.right(), r.top() + 5);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(kPaper);
    p.setPen(QPen(kInk, 1.2));
    p.drawPath(path);
}

// Puts three legs 2 px long above and below the body, at left + 3, the middle and right - 3. For
// QRectF(2, 5, 10, 10) the step is (10 - 6) / 2 = 2, giving x = 5, 7 and 9. The body is drawn
// after the legs, so its outline covers their inner ends.
void Chip(QPainter& p, QRectF r, const QColor& c) {
    p.setPen(QPen(kInk, 1.2));
    for (int i = 0; i < 3; ++i) {
        const qreal x = r.left() + 3 + i * (r.width() - 6) / 2;
        p.drawLine(QPointF(x, r.top() - 2), QPointF(x, r.top()));
        p.drawLine(QPointF(x, r.bottom()), QPointF(x, r.bottom() + 2));
    }
    p.setBrush(c);
    p.drawRoundedRect(r, 1.5, 1.5);
}

// l runs from the tip back toward the start. Turning two 5 px copies of it by ±35° gives the
// barbs. For (10, 1) to (10, 10), l points up at 90°, so the barbs lie at 125° and 55° from the
// tip.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
    p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    QLineF l(to, from);
    QLineF a = l;
    a.setLength(5);
    a.setAngle(l.angle() + 35);
    QLineF b = l;
    b.setLength(5);
    b.setAngle(l.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

// px sets the height in pixels, so the text keeps its size in the 20-pixel icon whatever the
// screen's dpi.
void Letters(QPainter& p, QRectF r, const QString& text, const QColor& c, int px) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(px);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
}

} // namespace

// Each icon is a 20 × 20 transparent pixmap drawn antialiased. A name that matches no branch gives
// an empty transparent icon, and the names are compared case-sensitively.
QIcon Icon(const QString& name) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("new")) {
        Page(p, QRectF(4, 2, 12, 16));
    } else if (name == QLatin1String("open")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kAmber);
        p.drawRect(QRectF(2, 6, 16, 11));
        p.setBrush(QColor(0xf5, 0xc8, 0x50));
        // The front panel is slanted, so the folder looks open over its back.
        QPolygonF lid({QPointF(4, 9), QPointF(19, 9), QPointF(17, 17), QPointF(2, 17)});
        p.drawPolygon(lid);
    } else if (name == QLatin1String("save")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.setBrush(QColor(0xdd, 0xdd, 0xdd));
        p.drawRect(QRectF(5.5, 11.5, 9, 6));
    } else if (name == QLatin1String("cut")) {
        p.setPen(QPen(kInk, 1.6));
        p.drawLine(QPointF(6, 2), QPointF(13, 13));
        p.drawLine(QPointF(14, 2), QPointF(7, 13));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(6, 15), 2.8, 2.8);
        p.drawEllipse(QPointF(14, 15), 2.8, 2.8);
    } else if (name == QLatin1String("copy")) {
        Page(p, QRectF(2, 2, 10, 12));
        Page(p, QRectF(8, 6, 10, 12));
    } else if (name == QLatin1String("paste")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(0xb0, 0x80, 0x50));
        p.drawRoundedRect(QRectF(3, 3, 13, 15), 1.5, 1.5);
        p.setBrush(QColor(0xcc, 0xcc, 0xcc));
        p.drawRect(QRectF(7, 1.5, 5, 3));
        Page(p, QRectF(8, 7, 10, 12));
    } else if (name == QLatin1String("compile")) {
        Page(p, QRectF(2, 2, 11, 14));
        p.setPen(QPen(kGreen, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The check mark runs past the page's right edge into the empty part of the icon.
        p.drawPolyline(QPolygonF({QPointF(9, 13), QPointF(12.5, 17), QPointF(18.5, 8)}));
    } else if (name == QLatin1String("compilec")) {
        Page(p, QRectF(2, 2, 11, 14));
        Letters(p, QRectF(2, 3, 11, 12), QStringLiteral("C"), kBlue, 10);
        p.setPen(QPen(kGreen, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(9, 13), QPointF(12.5, 17), QPointF(18.5, 8)}));
    } else if (name == QLatin1String("debug")) {
        Chip(p, QRectF(2, 5, 10, 10), QColor(0x40, 0x40, 0x48));
        p.setPen(QPen(kBlue, 2));
        p.setBrush(QColor(255, 255, 255, 160));
        p.drawEllipse(QPointF(13, 10), 4, 4);
        p.drawLine(QPointF(16, 13), QPointF(19, 17));
    } else if (name == QLatin1String("download") || name == QLatin1String("grava")) {
        Chip(p, QRectF(4, 12, 12, 6), QColor(0x40, 0x40, 0x48));
        Arrow(p, QPointF(10, 1), QPointF(10, 10), name == QLatin1String("grava") ? kRed : kGreen);
    } else if (name == QLatin1String("reseton")) {
        p.setPen(QPen(kGreen, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree. Starting at 120° and sweeping 300° ends at 60°,
        // which leaves a gap at the top where the vertical stroke stands.
        p.drawArc(QRectF(3, 4, 14, 14), 120 * 16, 300 * 16);
        p.drawLine(QPointF(10, 2), QPointF(10, 10));
    } else if (name == QLatin1String("resetoff")) {
        p.setPen(QPen(kRed, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(3, 4, 14, 14), 120 * 16, 300 * 16);
        p.drawLine(QPointF(10, 2), QPointF(10, 10));
    } else if (name == QLatin1String("reset")) {
        p.setPen(QPen(kAmber.darker(130), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A square pulse: low, high from x = 6 to 13, then low again.
        p.drawPolyline(QPolygonF({QPointF(1, 14), QPointF(6, 14), QPointF(6, 5), QPointF(13, 5),
                                  QPointF(13, 14), QPointF(19, 14)}));
    } else if (name == QLatin1String("terminal")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(0x18, 0x20, 0x28));
        p.drawRoundedRect(QRectF(1.5, 3.5, 17, 13), 2, 2);
        Letters(p, QRectF(2, 4, 14, 12), QStringLiteral(">_"), QColor(0x60, 0xe0, 0x80), 9);
    } else if (name == QLatin1String("run")) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(17, 10), QPointF(5, 17)}));
    } else if (name == QLatin1String("end")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(0xa0, 0x70, 0x40));
        p.drawRect(QRectF(4, 2, 10, 16));
        Arrow(p, QPointF(9, 10), QPointF(19, 10), kRed);
    }
    return QIcon(pm);
}

} // namespace ToolIcons
