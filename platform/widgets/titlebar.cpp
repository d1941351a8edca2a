#include "platform/widgets/titlebar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include <cstdlib>

namespace platform {

namespace {
// The Motif hints' bits, as window managers read them.
enum : std::uint32_t {
    HintsFunctions = 1u << 0,
    HintsDecorations = 1u << 1,
    FunctionMove = 1u << 2,
    FunctionMinimise = 1u << 3,
    FunctionMaximise = 1u << 4,
    FunctionClose = 1u << 5,
    DecorBorder = 1u << 1,
    DecorTitle = 1u << 3,
    DecorMenu = 1u << 4,
    DecorMinimise = 1u << 5,
    DecorMaximise = 1u << 6,
};
const char* const RequestProperty = "tarvixTitleBar";
const char* const ComesBackProperty = "tarvixComesBack";

// Puts a window that has no minimise button back on screen when the window manager minimises
// it all the same (some offer minimise to every window whatever the hints say): a modal
// dialog minimised away leaves nothing on screen to bring it back by.
class ComesBack : public QObject {
public:
    explicit ComesBack(QWidget& window) : QObject(&window), window(window) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        TitleBar bar;
        if (watched == &window && event->type() == QEvent::WindowStateChange &&
            window.windowState().testFlag(Qt::WindowMinimized) && titleBarRequested(window, bar) &&
            !bar.minimise)
            // From the event loop: the window system is still delivering the minimise.
            QTimer::singleShot(0, this, [this] {
                if (!window.isVisible() || !window.windowState().testFlag(Qt::WindowMinimized))
                    return;
                window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
                window.raise();
                window.activateWindow();
            });
        return false;
    }

private:
    QWidget& window;
};
} // namespace

std::array<std::uint32_t, 5> motifHints(const TitleBar& bar) {
    std::uint32_t functions = FunctionMove;
    std::uint32_t decorations = DecorBorder | DecorTitle;
    if (bar.close) {
        functions |= FunctionClose;
        decorations |= DecorMenu;
    }
    if (bar.minimise) {
        functions |= FunctionMinimise;
        decorations |= DecorMinimise;
    }
    if (bar.maximise) {
        functions |= FunctionMaximise;
        decorations |= DecorMaximise;
    }
    return {HintsFunctions | HintsDecorations, functions, decorations, 0, 0};
}

void requestTitleBar(QWidget& window, const TitleBar& bar) {
    window.setProperty(RequestProperty,
                       int(bar.close) | int(bar.minimise) << 1 | int(bar.maximise) << 2);
    if (!window.property(ComesBackProperty).toBool()) {
        new ComesBack(window);
        window.setProperty(ComesBackProperty, true);
    }
#if QT_CONFIG(xcb)
    // Other platforms (the offscreen one of the tests among them) may answer for X11 too.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QWindow* native = window.windowHandle();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !native)
        return;
    static const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!atom)
        return;
    const std::array<std::uint32_t, 5> hints = motifHints(bar);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(native->winId()),
                        atom->atom, atom->atom, 32, hints.size(), hints.data());
    std::free(atom);
#endif
}

bool titleBarRequested(const QWidget& window, TitleBar& bar) {
    const QVariant v = window.property(RequestProperty);
    if (!v.isValid())
        return false;
    const int bits = v.toInt();
    bar = TitleBar{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    return true;
}

} // namespace platform
