// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps a window on its screen: no larger than the screen's available area (less the
// window manager's frame) and placed so that its frame, title bar included, lies inside it.
// A large scale factor on a small screen otherwise puts the title bar out of reach.
namespace ScreenFit {
void Clamp(QWidget* window);
// The window manager's frame around the window: the real one once the window was framed, a
// typical one before.
QSize Frame(const QWidget* window);
// The screen's available area the window is on (the primary screen's before it is shown).
QRect Available(const QWidget* window);
// The largest size the window itself may take: the available area less its frame.
QSize Room(const QWidget* window);
} // namespace ScreenFit

// Keeps every window and dialog of the application on its screen as it is shown, and a window
// that grows while shown (the debug window's plot switched on) once its size has settled, as
// a layout may grow it in several steps. Menus, tips and pop-ups place themselves.
class KeepOnScreen : public QObject {
    Q_OBJECT
public:
    // Watches the whole application while it lives.
    explicit KeepOnScreen(QObject* parent);
    ~KeepOnScreen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
