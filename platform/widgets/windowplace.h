#pragma once
// Where the program's windows open: wholly inside the available area of their screen (the
// screen less its panels), frame and title bar included, so that no part of a window, its
// buttons above all, opens out of reach. A window larger than the area opens at the area's
// top left corner, its title bar in reach.

#include <QMargins>
#include <QRect>

class QWidget;

namespace platform {

// The frame rectangle moved (never resized) to lie inside area; one larger than the area
// keeps its top left corner in it.
QRect keptInside(const QRect& frame, const QRect& area);

// The available area of the screen that shows `near` (or the window itself, or the primary
// screen).
QRect availableArea(const QWidget& window, const QWidget* near = nullptr);

// Centres the window over `over` (a shown window; otherwise over the screen) and keeps it
// inside the available area. Call before showing it.
void placeWindow(QWidget& window, const QWidget* over = nullptr);

// Opens the window beside `beside`: to its right where the screen has room, else to its
// left, else over it; level with its top, and inside the available area.
void placeBeside(QWidget& window, const QWidget& beside);

} // namespace platform
