/*
 * Prepares the run options, starts one programming run from the event loop and shows its status
 * and progress. Form_Load has to come before the window is shown, because the run is built from
 * the options and parameter file it stores. The run works inside Form_Activate on the window's own
 * thread and reports back through showStatus and showProgress, while a close request reaches it
 * through closeAsked.
 */
#include "loader/window/frmMain.h"

#include "loader/programmingrun.h"
#include "platform/ui/desktop.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {
// The window's layout is kept in twips, at 15 twips to a pixel.
int px(int twips) {
    // Whole-number division: 5145 twips give 343 pixels. The measures used here are multiples of
    // 15, so nothing is lost.
    return twips / 15;
}
} // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Programmation"));
    setFixedSize(px(5145), px(720));

    txtOpStatus = new QLabel(this);
    txtOpStatus->setObjectName(QStringLiteral("txtOpStatus"));
    txtOpStatus->setGeometry(px(120), px(120), px(4935), px(255));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(px(120), px(480), px(4935), px(255));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
}

frmMain::~frmMain() = default;

bool frmMain::Form_Load(const QString& commandLine) {
    const std::optional<loader::ProfileFile> file =
        loader::IniFileMissing() ? std::nullopt
                                 : loader::ProfileFile::load(loader::parameterFilePath());
    const loader::LoadResult result = loader::loadRunOptions(commandLine, file ? &*file : nullptr);
    for (const loader::LoaderMessage& message : result.messages) {
        platform::MessageBox box;
        box.title = loader::ApplicationTitle;
        box.text = message.text;
        box.icon = message.icon;
        box.tabColumns = message.tabColumns;
        platform::desktop().message(box);
    }
    options = result.options;
    if (file)
        parameterFile = *file;
    return result.proceed;
}

void frmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The zero timer lets the show event return first. A second show before it fires may queue
    // another call, which Form_Activate ignores.
    if (!started)
        QTimer::singleShot(0, this, &frmMain::Form_Activate);
}

void frmMain::Form_Activate() {
    if (started)
        return;
    // Set before Run, which lets events run: a second entry would replace the run still working.
    started = true;
    run = std::make_unique<loader::ProgrammingRun>(options, parameterFile, *this);
    exitStatus = run->Run() ? 0 : 1;
    finished = true;
    close();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Set before the link is closed, so that a run still going finds closing() true once its link
    // is gone.
    closeAsked = true;
    Form_Unload();
    QWidget::closeEvent(event);
}

void frmMain::Form_Unload() {
    if (run)
        run->CloseLink();
}

void frmMain::showStatus(const QString& text) {
    txtOpStatus->setText(text);
}

void frmMain::showProgress(int value, int maximum) {
    ProgressBar1->setRange(0, maximum);
    ProgressBar1->setValue(value);
    ProgressBar1->show();
}
