// The date of the last modification above the pages, as the session reads it.

#include "app/mainwindow/mainscreen.h"

#include <QLabel>

std::optional<QString> MainScreen::showModificationDate(const std::optional<QString>& date) {
    // A date that did not arrive leaves the label as it was.
    if (date)
        DateModification->setText(*date);
    return date;
}

std::optional<QString> MainScreen::LitDateModification() {
    return showModificationDate(session().LitDateModification());
}

std::optional<QString> MainScreen::LitDateModificationFast() {
    return showModificationDate(session().LitDateModificationFast());
}
