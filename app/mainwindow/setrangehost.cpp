// What the "Set Range" page asks of the window (PageHost): the message line, the unit names
// on the "Display" page, and the parts of the "Configuration" page its calibration and its
// set-range write take.

#include "app/mainwindow/mainscreen.h"

#include <QLabel>

void MainScreen::showMessage(const QString& text) {
    Message->setText(text);
}

void MainScreen::showUnitNames(const QString& first, const QString& second) {
    display().showUnitNames(first, second);
}

bool MainScreen::brushlessMotor() {
    return configurationPage->isBrushless();
}

void MainScreen::showBrushlessChoice() {
    configurationPage->showBrushlessChoice();
}

int MainScreen::lossOfSignalAction() {
    return configurationPage->lossOfSignalAction();
}

bool MainScreen::timesCanBeWritten() {
    return configuration().timesCanBeWritten();
}

std::optional<std::int16_t> MainScreen::deadBandToWrite() {
    return configurationPage->deadBandToWrite();
}

bool MainScreen::writeTimesAndDeadBand(std::int16_t deadBand) {
    return EcritTempsActionRepos() && configuration().writeDeadBandBytes(deadBand);
}
