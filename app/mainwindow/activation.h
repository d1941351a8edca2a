#pragma once
// When the main window runs its activation step: each time it takes the activation back
// from another window of this program (a dialog that closes, the user coming back from the
// dump window), and the first time it becomes active. Coming back from another application
// does not count, nor do message boxes, file dialogs, menus and list pop-ups closing.

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class QWindow;

class ActivationPolicy {
public:
    enum class Window {
        Main,    // the main window
        Program, // another window of the program (a form)
        Ignored, // a window of the program that does not count (boxes, pop-ups)
        None,    // no window of the program is active: another application is
    };

    // The program's active window is now `now`; true when the main window's activation
    // step must run.
    bool focusChanged(Window now);

private:
    bool activatedOnce = false;
    // The last window of the program that counted, kept while another application is
    // active so that leaving a dialog through another application still counts.
    Window lastCounted = Window::None;
};

class ActivationTracker : public QObject {
    Q_OBJECT
public:
    // Follows the application's focus window; runs activate from the event loop whenever the
    // policy says so. A click on the main window that brought the activation back runs it
    // first: the window system reports the click after the focus change, so the activation
    // waits a moment for it rather than opening its box while the click is on its way (a
    // modal box would swallow the click).
    ActivationTracker(QWidget* mainWindow, std::function<void()> activate);

    // A window of the program that must never count (set on the widget of the window).
    static void ignoreWindow(QWidget* window);

    ActivationPolicy::Window classify(QWindow* window) const;

    // Runs a queued activation now, so that it comes before the event that came with it (a
    // click on the main window that took the activation back); true when one ran.
    bool runPending();
    // The activation cannot run yet (a sequence of device exchanges is under way, with its
    // box open): it is tried again a moment later, until it runs.
    void postpone();

public slots:
    void focusWindowChanged(QWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> mainWindow;
    std::function<void()> activate;
    ActivationPolicy policy;
    bool pending = false; // an activation is queued or postponed
};
