#include "app/mainwindow/activation.h"

#include <QApplication>
#include <QColorDialog>
#include <QErrorMessage>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
const char* const IgnoreProperty = "tarvixIgnoreActivation";
// How often a postponed activation looks whether the sequence in its way has ended.
constexpr int PostponedActivationMs = 50;
// How long the activation waits for the click that may have brought the focus back: the
// window system delivers that click after the focus change, within a few milliseconds.
constexpr int ClickWaitMs = 250;
} // namespace

bool ActivationPolicy::focusChanged(Window now) {
    switch (now) {
    case Window::None:
    case Window::Ignored:
        return false;
    case Window::Program:
        lastCounted = Window::Program;
        return false;
    case Window::Main:
        break;
    }
    const bool run = !activatedOnce || lastCounted == Window::Program;
    activatedOnce = true;
    lastCounted = Window::Main;
    return run;
}

ActivationTracker::ActivationTracker(QWidget* mainWindow, std::function<void()> activate)
    : QObject(mainWindow), mainWindow(mainWindow), activate(std::move(activate)) {
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            &ActivationTracker::focusWindowChanged);
    qApp->installEventFilter(this);
}

void ActivationTracker::ignoreWindow(QWidget* window) {
    window->setProperty(IgnoreProperty, true);
}

ActivationPolicy::Window ActivationTracker::classify(QWindow* window) const {
    using W = ActivationPolicy::Window;
    if (!window)
        return W::None;
    if (mainWindow && mainWindow->windowHandle() == window)
        return W::Main;
    const Qt::WindowType type = window->type();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
        return W::Ignored;
    QWidget* widget = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window) {
            widget = top;
            break;
        }
    }
    // A window without a widget is not one of the program's forms.
    if (!widget || widget->property(IgnoreProperty).toBool())
        return W::Ignored;
    if (qobject_cast<QMessageBox*>(widget) || qobject_cast<QFileDialog*>(widget) ||
        qobject_cast<QInputDialog*>(widget) || qobject_cast<QProgressDialog*>(widget) ||
        qobject_cast<QColorDialog*>(widget) || qobject_cast<QFontDialog*>(widget) ||
        qobject_cast<QErrorMessage*>(widget))
        return W::Ignored;
    return W::Program;
}

void ActivationTracker::focusWindowChanged(QWindow* window) {
    if (!policy.focusChanged(classify(window)))
        return;
    // Run from the event loop, not inside the focus change being delivered, and after the
    // click that came with it, if any (the click runs it first, see eventFilter).
    pending = true;
    QTimer::singleShot(ClickWaitMs, this, [this] { runPending(); });
}

bool ActivationTracker::eventFilter(QObject* watched, QEvent* event) {
    if (!pending || event->type() != QEvent::MouseButtonPress || !watched->isWidgetType() ||
        !mainWindow || static_cast<QWidget*>(watched)->window() != mainWindow)
        return false;
    auto* press = static_cast<QMouseEvent*>(event);
    const QPointer<QObject> target(watched);
    // The activation first (its box and read-all), then the click goes on to its control
    // (a tab that changes the page).
    runPending();
    if (!target)
        return true;
    // The button was let go while the activation's box was open: its release went to a
    // window the box blocked. The control gets it after the press, so that the click is
    // whole and no control stays pressed.
    if (!(QGuiApplication::mouseButtons() & press->button()))
        QCoreApplication::postEvent(
            target, new QMouseEvent(QEvent::MouseButtonRelease, press->position(),
                                    press->scenePosition(), press->globalPosition(),
                                    press->button(), press->buttons() & ~press->button(),
                                    press->modifiers(), press->pointingDevice()));
    return false;
}

bool ActivationTracker::runPending() {
    if (!pending)
        return false;
    pending = false;
    if (activate)
        activate();
    return true;
}

void ActivationTracker::postpone() {
    pending = true;
    QTimer::singleShot(PostponedActivationMs, this, [this] { runPending(); });
}
