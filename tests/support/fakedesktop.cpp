#include "tests/support/fakedesktop.h"

#include <QCoreApplication>

platform::Answer FakeDesktop::message(const platform::MessageBox& box) {
    boxes.append(box);
    if (!answers.isEmpty())
        return answers.dequeue();
    switch (box.buttons) {
    case platform::Buttons::Ok:
    case platform::Buttons::OkCancel: return platform::Answer::Ok;
    case platform::Buttons::AbortRetryIgnore: return platform::Answer::Abort;
    case platform::Buttons::YesNoCancel:
    case platform::Buttons::YesNo: return platform::Answer::Yes;
    case platform::Buttons::RetryCancel: return platform::Answer::Retry;
    }
    return platform::Answer::Ok;
}

QString FakeDesktop::openFile(const platform::FileDialog& dialog) {
    fileDialogs.append(dialog);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

QString FakeDesktop::saveFile(const platform::FileDialog& dialog) {
    fileDialogs.append(dialog);
    return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
}

void FakeDesktop::pause(int milliseconds) {
    pauses.append(milliseconds);
    monotonic += milliseconds;
    clock = clock.addMSecs(milliseconds);
}

void FakeDesktop::pauseResponsive(int milliseconds) {
    pause(milliseconds);
    QCoreApplication::processEvents();
}

bool FakeDesktop::startProcess(const QString& program, const QStringList& arguments,
                               const QString& workingFolder) {
    started.append({program, arguments, workingFolder});
    return startSucceeds;
}

QStringList FakeDesktop::texts() const {
    QStringList out;
    for (const auto& b : boxes)
        out.append(b.text);
    return out;
}
