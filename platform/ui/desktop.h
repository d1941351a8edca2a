#pragma once
// What the program asks of the desktop: message boxes, file dialogs, pauses, the clock,
// the computer and user names and process start. Qt Core only, so that the layers under the
// windows use it without linking a widget: each program's main installs QtDesktop
// (platform/widgets), tests a fake (tests/support) that records every box and answers it.

#include "platform/program/programfolder.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform {

// Values follow the classic message-box flags so that a box reads the same
// whether written as flags or as names: buttons | icon | default button.
enum class Buttons { Ok = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class Icon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class Answer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBox {
    QString title;
    QString text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    int defaultButton = 0; // 0 = first button, 1 = second, 2 = third
    // A text laid out in columns by its TABs: > 0 shows it in the fixed-pitch font, with a
    // tab stop every tabColumns columns and no line folded.
    int tabColumns = 0;
};

struct FileDialog {
    QString title;
    QString filter;        // "Text (*.log);;All files (*)"
    QString folder;        // starting folder, empty = current
    QString fileName;      // proposed name, or a path that holds its folder
    // A save dialog asks before an existing file is chosen, unless the caller only adds to it.
    bool confirmOverwrite = true;
};

// Where a file dialog opens: the proposed name in the starting folder. A proposed name that
// is an absolute path already is taken as it is.
QString fileDialogStart(const FileDialog& dialog);

class Desktop {
public:
    virtual ~Desktop() = default;

    // A modal box; returns the button chosen. A close request counts as Cancel
    // when the box has one, otherwise as its only or last button.
    virtual Answer message(const MessageBox& box) = 0;

    // File dialogs: the chosen path, or empty when cancelled.
    virtual QString openFile(const FileDialog& dialog) = 0;
    virtual QString saveFile(const FileDialog& dialog) = 0;

    // Blocks the calling thread (the program's Sleep).
    virtual void pause(int milliseconds) = 0;
    // Waits while the window keeps handling its events.
    virtual void pauseResponsive(int milliseconds) = 0;

    virtual QDateTime now() = 0;          // local wall-clock time
    virtual qint64 monotonicMs() = 0;     // for measuring waits

    virtual QString computerName() = 0;
    virtual QString userName() = 0;

    // Starts a program without waiting for it; false when it could not start.
    virtual bool startProcess(const QString& program, const QStringList& arguments,
                              const QString& workingFolder) = 0;
};

// The desktop in use; a program that asks before one is installed stops with a message.
Desktop& desktop();
// Installs a desktop (not owned) and returns the previous one, nullptr for none.
Desktop* setDesktop(Desktop* replacement);

// Shorthand for the common box.
Answer messageBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                  const QString& title = QString(), int defaultButton = 0);

} // namespace platform
