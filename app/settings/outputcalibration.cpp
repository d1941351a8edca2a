// Output calibration: the output driven to its end values, the correction computed from the
// two meter readings and written, and the four calibration coefficients shown.

#include "app/settings/outputcalibration.h"

#include "app/decoders/devicefloat.h"
#include "app/mainwindow/mainscreen.h"
#include "app/numbers/numbers.h"
#include "platform/ui/desktop.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace outputcal {

Correction fromReadings(const QString& v4, const QString& v20) {
    const std::optional<double> low = textToNumber(v4);
    const std::optional<double> high = textToNumber(v20);
    if (!low || !high || *high - *low == 0)
        return {};
    const auto slope = float(16.0 / (*high - *low));
    // A slope beyond single precision would reach the device as infinity.
    if (!std::isfinite(slope))
        return {};
    return {slope, 4.0 - *low * double(slope)};
}

std::int16_t offsetWord(double offset) {
    const double word = roundHalfEven(offset * 1000);
    if (word > 32767)
        return 32767;
    if (word < -32767)
        return -32767;
    return std::int16_t(word);
}

QString singleText(float value) {
    return numberText(QString::number(double(value), 'g', 7).toDouble());
}

} // namespace outputcal

void MainScreen::connectOutputCalibrationHandlers() {
    connect(maintenancePage->Output4, &QPushButton::clicked, this, &MainScreen::Output4_Click);
    connect(maintenancePage->Output20, &QPushButton::clicked, this, &MainScreen::Output20_Click);
    connect(maintenancePage->EtalonnerSorties, &QPushButton::clicked, this,
            &MainScreen::EtalonnerSorties_Click);
    connect(maintenancePage->ReadCalibrationsValues, &QPushButton::clicked, this,
            &MainScreen::ReadCalibrationsValues_Click);
}

void MainScreen::Output4_Click() {
    device.driveOutput(ETA_SORTIE_4MA);
}

void MainScreen::Output20_Click() {
    device.driveOutput(ETA_SORTIE_20MA);
}

void MainScreen::EtalonnerSorties_Click() {
    if (version_numerique >= 300) {
        const outputcal::Correction c = outputcal::fromReadings(maintenancePage->Valeur4->text(),
                                                                maintenancePage->Valeur20->text());
        maintenancePage->pente_o->setText(outputcal::singleText(c.slope));
        maintenancePage->ordonnee_o->setText(formatNumber(c.offset, QStringLiteral("0.000")));
        device.writeOutputCorrection(c.slope, outputcal::offsetWord(c.offset));
        return;
    }
    if (platform::messageBox(translated(QStringLiteral(
                                 "You are going to put the Tarvix in output calibration   "
                                 "(Green/yellow and Grey/Pink wires must be connected together) ")),
                             platform::Buttons::OkCancel) != platform::Answer::Ok)
        return;
    EtalonnageSortie();
}

std::uint8_t MainScreen::EtalonnageSortie() {
    // The boxes hold what "Read Calibration" put there or what the technician typed; a box
    // that is not a number is pointed out and nothing is sent.
    constexpr double widest = std::numeric_limits<float>::max();
    if (!ValideSaisie(maintenancePage->pente_o, -widest, widest) ||
        !ValideSaisie(maintenancePage->ordonnee_o, -widest, widest))
        return 0;
    const auto slope = float(textToNumber(maintenancePage->pente_o->text()).value_or(1));
    const double offset = textToNumber(maintenancePage->ordonnee_o->text()).value_or(0);
    // The offset goes as the read button shows it back: mA x 1000, as from firmware 3.00.
    return device.writeOutputCorrection(slope, outputcal::offsetWord(offset));
}

void MainScreen::ReadCalibrationsValues_Click() {
    const auto coefficient = [this](int numero) {
        return version_numerique >= 300 ? LitCoefficientV3(numero) : LitCoefficientV2(numero);
    };
    maintenancePage->Pente->setText(outputcal::singleText(coefficient(2)));
    maintenancePage->Ordonnee->setText(outputcal::singleText(coefficient(3)));
    maintenancePage->pente_o->setText(outputcal::singleText(coefficient(4)));
    maintenancePage->ordonnee_o->setText(
        formatNumber(double(coefficient(5)) / 1000, QStringLiteral("0.000")));
}
