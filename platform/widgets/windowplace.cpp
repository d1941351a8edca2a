/*
 * Works out where a window opens from its outer frame rather than its contents. placeWindow and
 * placeBeside both take the available area of a screen, build the frame rectangle with frameOf,
 * move it to the wanted spot and let keptInside pull it back. Without a usable area they leave the
 * window where it is.
 */
#include "platform/widgets/windowplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

// The window's frame around its contents: its own once the window system has framed it,
// before that the frame of the window it opens from (the same window manager frames both).
QMargins frameMargins(const QWidget& window, const QWidget* from) {
    const auto margins = [](const QWidget& w) {
        const QRect frame = w.frameGeometry();
        const QRect inner = w.geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    };
    if (window.isVisible())
        return margins(window);
    if (from && from->isVisible())
        return margins(*from->window());
    return {};
}

QRect frameOf(const QWidget& window, const QWidget* from) {
    return QRect(QPoint(0, 0), window.size()).marginsAdded(frameMargins(window, from));
}

} // namespace

QRect keptInside(const QRect& frame, const QRect& area) {
    QRect placed = frame;
    // In an area from 0 to 1919, a frame 400 wide at 1800 moves to 1919 - 400 + 1 = 1520. One 2000
    // wide would get -80, and the outer max brings it back to 0, so the left edge wins when both
    // cannot fit.
    placed.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
    placed.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
    return placed;
}

QRect availableArea(const QWidget& window, const QWidget* near) {
    const QScreen* screen = nullptr;
    if (near && near->isVisible())
        screen = near->screen();
    if (!screen)
        screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void placeWindow(QWidget& window, const QWidget* over) {
    const QWidget* owner = over && over->isVisible() ? over->window() : nullptr;
    const QRect area = availableArea(window, owner);
    if (area.isEmpty())
        return;
    QRect frame = frameOf(window, owner);
    frame.moveCenter(owner ? owner->frameGeometry().center() : area.center());
    // move() takes the top left corner of the frame, not of the contents.
    window.move(keptInside(frame, area).topLeft());
}

void placeBeside(QWidget& window, const QWidget& beside) {
    const QWidget& other = *beside.window();
    const QRect area = availableArea(window, &other);
    if (area.isEmpty())
        return;
    const QRect next = other.frameGeometry();
    QRect frame = frameOf(window, &other);
    frame.moveTop(next.top());
    // right() is the last pixel inside: beside a window ending at 999, a frame 500 wide covers
    // 1000 to 1499, so 1499 must not pass the area's right.
    if (next.right() + frame.width() <= area.right())
        frame.moveLeft(next.right() + 1);
    else if (next.left() - frame.width() >= area.left())
        frame.moveRight(next.left() - 1);
    else
        frame.moveCenter(next.center());
    window.move(keptInside(frame, area).topLeft());
}

} // namespace platform
