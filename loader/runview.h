#pragma once
// What a programming run shows while it runs: the step under way, its progress, and whether
// the view is closing. The loader's window implements it; a run without a window takes any
// other. The run's boxes, its file dialog and its waits go to the desktop (platform/ui).

#include <QString>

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
};

} // namespace loader
