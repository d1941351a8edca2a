#pragma once
// What a window's title bar offers beyond its title. Qt's window flags say it, but on X11 Qt
// hands a window with a title and no button to the window manager as allowed moves only,
// without saying which decorations it wants, and the many window managers that go by the
// decorations draw minimise, maximise and close buttons anyway. requestTitleBar says both.

#include <array>
#include <cstdint>

class QWidget;

namespace platform {

struct TitleBar {
    bool close = false;
    bool minimise = false;
    bool maximise = false;
    friend bool operator==(const TitleBar&, const TitleBar&) = default;
};

// The Motif window-manager hints that ask for a border and a title with exactly those
// buttons: flags, functions, decorations, input mode, status.
std::array<std::uint32_t, 5> motifHints(const TitleBar& bar);

// Asks the window system for that title bar on window, whose native window must exist
// (call it from showEvent, before the window is mapped). The request is also kept on the
// widget, where titleBarRequested finds it, on every platform. A window without a minimise
// button that the window manager minimises all the same comes back on screen at once.
void requestTitleBar(QWidget& window, const TitleBar& bar);
// What requestTitleBar last asked for window; nothing when it never did.
bool titleBarRequested(const QWidget& window, TitleBar& bar);

} // namespace platform
