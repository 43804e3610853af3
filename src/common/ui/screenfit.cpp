// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/ui/screenfit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace ScreenFit {

namespace {
// The frame a window manager typically adds, for a window not yet framed.
constexpr int kFrameWidth = 8;
// These typical frame sizes are used only when Frame cannot measure a real frame yet.
constexpr int kFrameHeight = 32;
} // namespace

QSize Frame(const QWidget* window) {
    const QSize frame = window->frameGeometry().size() - window->size();
    // Before the window manager frames a window, its frame geometry equals its geometry, so the
    // difference is zero. A frame with only one positive side is still taken as real.
    if (frame.width() <= 0 && frame.height() <= 0) return QSize(kFrameWidth, kFrameHeight);
    return frame;
}

QRect Available(const QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    // This gives an empty rect when there is no screen at all, which Clamp treats as nothing to
    // do.
    return screen ? screen->availableGeometry() : QRect();
}

QSize Room(const QWidget* window) {
    return Available(window).size() - Frame(window);
}

void Clamp(QWidget* window) {
    const QRect avail = Available(window);
    if (avail.isEmpty()) return;
    const QSize frame = Frame(window);

    // The allowed size never goes below the window's minimum size. A window that cannot shrink
    // enough keeps its minimum size and may still stick out.
    const QSize most = (avail.size() - frame).expandedTo(window->minimumSize());
    const QSize size = window->size().boundedTo(most);
    if (size != window->size()) window->resize(size);

    // Example: available area 0,0 at 1366x768, frame 8x32, window 1000x800. The allowed size is
    // 1358x736, so the window becomes 1000x736. Then right = 1366 - 1008 = 358 and bottom = 768 -
    // 768 = 0.
    const int right = avail.x() + avail.width() - (size.width() + frame.width());
    const int bottom = avail.y() + avail.height() - (size.height() + frame.height());
    // max is applied after min, so when the window cannot fit, the top-left corner stays inside
    // and the title bar stays reachable.
    const QPoint at(std::max(avail.x(), std::min(window->x(), right)),
                    std::max(avail.y(), std::min(window->y(), bottom)));
    if (at != window->pos()) window->move(at);
}

} // namespace ScreenFit

KeepOnScreen::KeepOnScreen(QObject* parent) : QObject(parent) {
    // The filter is installed on the application, so it sees the events of every object.
    qApp->installEventFilter(this);
}

KeepOnScreen::~KeepOnScreen() {
    qApp->removeEventFilter(this);
}

bool KeepOnScreen::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only Show and Resize events of widgets are looked at. The filter always returns false, so
    // every event still reaches its target.
    if ((type != QEvent::Show && type != QEvent::Resize) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const Qt::WindowType kind = widget->windowType();
    // Only top-level plain windows and dialogs are handled. Tool windows, pop-ups and tips are
    // left alone.
    if (!widget->isWindow() || (kind != Qt::Window && kind != Qt::Dialog)) return false;
    // A shown window is clamped at once. A resize of a visible window is clamped from a zero-delay
    // timer, so a run of layout resizes ends first. A resize while hidden is skipped because the
    // later Show clamps it.
    if (type == QEvent::Show)
        ScreenFit::Clamp(widget);
    else if (widget->isVisible())
        QTimer::singleShot(0, widget, [widget] { ScreenFit::Clamp(widget); });
    return false;
}
