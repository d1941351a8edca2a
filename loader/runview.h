#pragma once
// What a programming run shows and asks while it runs. The loader's window implements it; a
// run without a window takes any other.

#include "loader/boxicon.h"

#include <QString>
#include <QtGlobal>

namespace loader {

class RunView {
public:
    virtual ~RunView() = default;

    // The step under way.
    virtual void showStatus(const QString& text) = 0;
    // How far the erase or the programming has got, out of maximum; from the first call on
    // the progress is shown.
    virtual void showProgress(int value, int maximum) = 0;
    // The view is closing (the window was closed): the run ends at its next wait or step and
    // shows no more boxes.
    virtual bool closing() const = 0;

    // The desktop, which the run reaches through its view only, since the desktop's boxes and
    // dialogs need widgets. A box with the loader's title and an OK button:
    virtual void showMessage(const QString& text, BoxIcon icon) = 0;
    // The file chosen in an open dialog, or empty when it was cancelled.
    virtual QString chooseFile(const QString& title, const QString& filter) = 0;
    // Waits while the events keep running.
    virtual void pause(int milliseconds) = 0;
    // The monotonic clock, for measuring waits.
    virtual qint64 monotonicMs() = 0;
};

} // namespace loader
