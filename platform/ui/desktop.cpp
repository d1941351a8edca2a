/*
 * Holds the process's one installed desktop, which messageBox() sends its boxes to; the start path
 * of a file dialog is worked out without it.
 */
#include "platform/ui/desktop.h"

#include <QDir>

namespace platform {

namespace {
Desktop* current = nullptr;
} // namespace

Desktop& desktop() {
    if (!current)
        qFatal("No desktop installed: the program's main installs QtDesktop before any box");
    return *current;
}

Desktop* setDesktop(Desktop* replacement) {
    Desktop* previous = current;
    current = replacement;
    return previous;
}

Answer messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
                  int defaultButton) {
    MessageBox box;
    box.text = text;
    box.buttons = buttons;
    box.icon = icon;
    // Only a null title gets the program's name; an empty one that is not null stays empty.
    box.title = title.isNull() ? applicationTitle() : title;
    box.defaultButton = defaultButton;
    return desktop().message(box);
}

QString fileDialogStart(const FileDialog& dialog) {
    if (dialog.fileName.isEmpty() || dialog.folder.isEmpty())
        return dialog.fileName.isEmpty() ? dialog.folder : dialog.fileName;
    // "/data" and "a.log" give "/data/a.log".
    return QDir(dialog.folder).filePath(dialog.fileName);
}

} // namespace platform
