/*
 * Carries out the desktop's requests with Qt dialogs, Qt's process and timer classes and POSIX
 * lookups. A message box has its icon and button set turned into Qt's values before it is shown,
 * and the pressed button turned back into an Answer afterwards. Dialogs take the active window as
 * parent and hold their caller until they are closed. Between calls only the start of the
 * monotonic clock is kept.
 */
#include "platform/ui/qtdesktop.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// The order matters: message() finds the default button by its index in this list and, without a
// Cancel, takes the last one for a close request.
QList<QMessageBox::StandardButton> buttonsOf(Buttons buttons) {
    using B = QMessageBox;
    switch (buttons) {
    case Buttons::Ok: return {B::Ok};
    case Buttons::OkCancel: return {B::Ok, B::Cancel};
    case Buttons::AbortRetryIgnore: return {B::Abort, B::Retry, B::Ignore};
    case Buttons::YesNoCancel: return {B::Yes, B::No, B::Cancel};
    case Buttons::YesNo: return {B::Yes, B::No};
    case Buttons::RetryCancel: return {B::Retry, B::Cancel};
    }
    return {B::Ok};
}

Answer answerOf(int button) {
    switch (button) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

QMessageBox::Icon iconOf(Icon icon) {
    switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Answer QtDesktop::message(const MessageBox& box) {
    QMessageBox dialog(iconOf(box.icon), box.title, box.text, QMessageBox::NoButton,
                       QApplication::activeWindow());
    // Left to itself, Qt would guess the format and could take characters of the text for markup.
    dialog.setTextFormat(Qt::PlainText);
    const auto buttons = buttonsOf(box.buttons);
    for (auto b : buttons)
        dialog.addButton(b);
    // An index past the end falls back to the last button: 2 in a Yes/No box becomes 1, which is
    // No.
    const int index = qBound(0, box.defaultButton, int(buttons.size()) - 1);
    dialog.setDefaultButton(buttons[index]);
    // Abort/Retry/Ignore thus closes as Ignore, and Yes/No as No.
    if (buttons.contains(QMessageBox::Cancel))
        dialog.setEscapeButton(QMessageBox::Cancel);
    else
        dialog.setEscapeButton(buttons.last());
    return answerOf(dialog.exec());
}

QString QtDesktop::openFile(const FileDialog& d) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), d.title, fileDialogStart(d),
                                        d.filter);
}

QString QtDesktop::saveFile(const FileDialog& d) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), d.title, fileDialogStart(d),
                                        d.filter);
}

void QtDesktop::pause(int milliseconds) {
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void QtDesktop::pauseResponsive(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents,
                                        int(qMin<qint64>(deadline.remainingTime(), 20)));
        // With no events waiting processEvents returns at once; this sleep keeps the loop from
        // using up a processor core.
        QThread::msleep(1);
    }
}

QDateTime QtDesktop::now() { return QDateTime::currentDateTime(); }

qint64 QtDesktop::monotonicMs() {
    // Started by the first call, which returns about 0, so only the difference between two calls
    // has a meaning.
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

QString QtDesktop::computerName() {
    char name[256] = {};
    // The last byte is held back and stays zero, so that a name that was cut still ends.
    if (gethostname(name, sizeof name - 1) != 0)
        return QString();
    return QString::fromLocal8Bit(name);
}

QString QtDesktop::userName() {
    // Goes by the real user id; USER is asked only when the user database gives no entry.
    if (const passwd* entry = getpwuid(getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

bool QtDesktop::startProcess(const QString& program, const QStringList& arguments,
                             const QString& workingFolder) {
    return QProcess::startDetached(program, arguments, workingFolder);
}

} // namespace platform
