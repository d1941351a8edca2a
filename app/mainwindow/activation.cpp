#include "app/mainwindow/activation.h"

#include <QApplication>
#include <QColorDialog>
#include <QErrorMessage>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
const char* const IgnoreProperty = "tarvixIgnoreActivation";
// How often a postponed activation looks whether the sequence in its way has ended.
constexpr int PostponedActivationMs = 50;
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
    // Run from the event loop, not inside the focus change being delivered.
    pending = true;
    QMetaObject::invokeMethod(
        this, [this] { runPending(); }, Qt::QueuedConnection);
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
