// The modification stamps on the pages: the date of the last modification and the stamp
// records of the "Maintenance" page, as the session reads them.

#include "app/mainwindow/mainscreen.h"

#include <QLabel>

QString MainScreen::showModificationDate(const std::optional<QString>& date) {
    // A date that did not arrive leaves the label as it was.
    if (!date)
        return QString();
    DateModification->setText(*date);
    return *date;
}

QString MainScreen::LitDateModification() {
    return showModificationDate(device.LitDateModification());
}

QString MainScreen::LitDateModificationFast() {
    return showModificationDate(device.LitDateModificationFast());
}

void MainScreen::LitTraceEXT(int Index, QLabel* label) {
    if (const std::optional<QString> caption = device.LitTraceEXT(Index))
        label->setText(*caption);
}

void MainScreen::LitTraceFast(int Index, QLabel* label) {
    if (const std::optional<QString> caption = device.LitTraceFast(Index))
        label->setText(*caption);
}
