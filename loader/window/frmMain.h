#pragma once
// The loader's one window: a status line and a progress bar. Its load step reads the option
// line and the parameter file; showing it starts the programming run, once, which the window
// follows as its view.

#include "loader/optionline.h"
#include "loader/parameters/parameterfile.h"
#include "loader/runoptions.h"
#include "loader/runview.h"

#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;

namespace loader {
class ProgrammingRun;
}

class frmMain : public QWidget, public loader::RunView {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Reads the option line and the parameter file and shows their messages. False when
    // the window must close before it is shown: the program then ends.
    bool Form_Load(const QString& commandLine);

    // The programming run. It starts when the window is first shown and runs only once,
    // however often the window is activated again.
    void Form_Activate();
    bool runStarted() const { return started; }
    bool runFinished() const { return finished; }
    // The run under way or ended; null before it starts.
    const loader::ProgrammingRun* programmingRun() const { return run.get(); }
    // The window closes: the link to the bootloader is closed, and a run still going ends at
    // its next wait or step.
    void Form_Unload();
    // The program's exit status: 0 after a run that ended as asked, 1 otherwise.
    int exitCode() const { return exitStatus; }

    // The run options the load step prepared; the run takes its own copy.
    loader::RunOptions options;
    // The parameter file as the load step read it.
    loader::ProfileFile parameterFile;

    QLabel* txtOpStatus = nullptr;        // the step under way
    QProgressBar* ProgressBar1 = nullptr; // progress of the programming run

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The run's view: the status line, the progress bar and the window's closing.
    void showStatus(const QString& text) override;
    void showProgress(int value, int maximum) override;
    bool closing() const override { return closeAsked; }

    bool started = false;
    bool finished = false;
    bool closeAsked = false;
    int exitStatus = 1;
    std::unique_ptr<loader::ProgrammingRun> run;
};
