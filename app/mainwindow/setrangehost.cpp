// What the "Set Range" page asks of the window (PageHost): the message line, the unit names
// on the "Display" page, and the parts of the "Configuration" page its calibration and its
// set-range write take.

#include "app/mainwindow/mainscreen.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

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
    configuration().Brushless->show();
}

int MainScreen::lossOfSignalAction() {
    // The first option chosen, 3 when none is.
    for (int i = 0; i < int(configuration().PerteSignal.size()); ++i)
        if (configuration().PerteSignal[std::size_t(i)]->isChecked())
            return i;
    return 3;
}

bool MainScreen::timesCanBeWritten() {
    return configuration().timesCanBeWritten();
}

std::optional<std::int16_t> MainScreen::deadBandToWrite() {
    return BandeMorteVersBrut(configuration().BandeMorte->text());
}

bool MainScreen::writeTimesAndDeadBand(std::int16_t deadBand) {
    return EcritTempsActionRepos() && configuration().writeDeadBandBytes(deadBand);
}
