/*
 * Stands in for the user and the clock: dialogs are answered from queues, and pauses move time
 * forward without waiting. A dialog call is recorded, given its answer, shown to the hook and then
 * returned.
 */
#include "tests/support/fakedesktop.h"

#include <QCoreApplication>

namespace {

platform::Answer firstButton(platform::Buttons buttons) {
    switch (buttons) {
    case platform::Buttons::Ok:
    case platform::Buttons::OkCancel: return platform::Answer::Ok;
    case platform::Buttons::AbortRetryIgnore: return platform::Answer::Abort;
    case platform::Buttons::YesNoCancel:
    case platform::Buttons::YesNo: return platform::Answer::Yes;
    case platform::Buttons::RetryCancel: return platform::Answer::Retry;
    }
    // Reached only for a value that no case lists.
    return platform::Answer::Ok;
}

} // namespace

platform::Answer FakeDesktop::message(const platform::MessageBox& box) {
    boxes.append(box);
    // Chosen before the hook runs, so an answer queued inside onBox serves the next box, not this
    // one.
    const platform::Answer answer =
        answers.isEmpty() ? firstButton(box.buttons) : answers.dequeue();
    if (onBox)
        onBox(box, answer);
    return answer;
}

QString FakeDesktop::fileDialog(Dialog kind, const platform::FileDialog& dialog) {
    fileDialogs.append(dialog);
    const QString answer = fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    if (onFileDialog)
        onFileDialog(kind, dialog, answer);
    return answer;
}

QString FakeDesktop::openFile(const platform::FileDialog& dialog) {
    return fileDialog(Dialog::Open, dialog);
}

QString FakeDesktop::saveFile(const platform::FileDialog& dialog) {
    return fileDialog(Dialog::Save, dialog);
}

void FakeDesktop::advance(int milliseconds) {
    pauses.append(milliseconds);
    // From the initial state, a pause of 1500 makes monotonic 1500 and clock 9:26:54.500.
    monotonic += milliseconds;
    if (!clockStandsStill)
        clock = clock.addMSecs(milliseconds);
}

void FakeDesktop::pause(int milliseconds) {
    advance(milliseconds);
    if (onPause)
        onPause();
}

void FakeDesktop::pauseResponsive(int milliseconds) {
    advance(milliseconds);
    // Handlers run here already see the advanced clock, but Qt's own timers follow real time: a
    // 100 ms QTimer is not made due by a 500 ms pause.
    QCoreApplication::processEvents();
    if (onPause)
        onPause();
}

bool FakeDesktop::startProcess(const QString& program, const QStringList& arguments,
                               const QString& workingFolder) {
    started.append({program, arguments, workingFolder});
    if (onStart)
        onStart(started.last());
    // Read after the hook, so onStart can still decide the result of this very start.
    return startSucceeds;
}

QStringList FakeDesktop::texts() const {
    QStringList out;
    for (const auto& b : boxes)
        out.append(b.text);
    return out;
}
