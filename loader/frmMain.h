#pragma once
// The loader's one window: a status line and a progress bar. Its load step reads the option
// line and the parameter file; showing it starts the programming run, once.

#include "loader/optionline.h"
#include "loader/parameterfile.h"
#include "loader/runoptions.h"

#include <QWidget>

class QLabel;
class QProgressBar;

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    // Reads the option line and the parameter file and shows their messages. False when
    // the window must close before it is shown: the program then ends.
    bool Form_Load(const QString& commandLine);

    // The programming run. It starts when the window is first shown and runs only once,
    // however often the window is activated again.
    void Form_Activate();
    bool runStarted() const { return started; }

    // The run options the load step prepared.
    loader::RunOptions options;
    // The parameter file as the load step read it.
    loader::ProfileFile parameterFile;

    QLabel* txtOpStatus = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool started = false;
};
