/*
 * Runs dialogs through a replaceable function, falling back to exec() while none is installed.
 */
#include "app/mainwindow/modal.h"

#include "platform/widgets/windowplace.h"

#include <QDialog>

namespace {
ModalShower& installed() {
    static ModalShower shower;
    return shower;
}
} // namespace

void showModal(QDialog& dialog) {
    platform::placeWindow(dialog, dialog.parentWidget());
    if (installed())
        installed()(dialog);
    else
        dialog.exec();
}

// Hands back the shower it replaces, so the caller can reinstall it afterwards.
ModalShower setModalShower(ModalShower shower) {
    ModalShower previous = std::move(installed());
    installed() = std::move(shower);
    return previous;
}
