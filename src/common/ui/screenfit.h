#pragma once

class QWidget;

// Keeps a window on its screen: no larger than the screen's available area (less the
// window manager's frame) and placed so that its frame, title bar included, lies inside it.
// A large scale factor on a small screen otherwise puts the title bar out of reach.
namespace ScreenFit {
void Clamp(QWidget* window);
}
