// The page's input and output calibration: the measured input points sent and the inputs
// calibrated; the output driven to its end values, the correction computed from the two meter
// readings and written, and the four calibration coefficients shown.

#include "app/maintenancepage/maintenancepage.h"
#include "app/maintenancepage/outputcalibration.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagehost.h"
#include "app/session/devicesession.h"
#include "platform/ui/desktop.h"
#include "platform/widgets/busypointer.h"

#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <utility>

void MaintenancePage::sendInputPoint(int subCode, QLineEdit* box) {
    // A current that is no number would go out as an undefined value: nothing is sent.
    const std::optional<double> current = textToNumber(box->text());
    if (!current) {
        platform::messageBox(host.translated(QStringLiteral("La saisie n'est pas numérique")),
                             platform::Buttons::Ok, platform::Icon::Critical);
        return;
    }
    session().sendInputPoint(subCode, float(*current));
}

void MaintenancePage::LowPoint_Click() {
    sendInputPoint(ETA_VALEUR_POINT_BAS, ValeurLowPoint);
}

void MaintenancePage::HighPoint_Click() {
    sendInputPoint(ETA_VALEUR_POINT_HAUT, ValeurHighPoint);
}

void MaintenancePage::EtalonnerEntrees_Click() {
    session().calibrateInputs();
}

void MaintenancePage::Output4_Click() {
    session().driveOutput(ETA_SORTIE_4MA);
}

void MaintenancePage::Output20_Click() {
    session().driveOutput(ETA_SORTIE_20MA);
}

void MaintenancePage::EtalonnerSorties_Click() {
    if (session().version_numerique >= 300) {
        // A mistyped measurement would send the neutral correction and wipe the device's own:
        // it is refused before anything is sent.
        const std::pair<QLineEdit*, const char*> measurements[] = {
            {Valeur4, "The 4 mA measurement is not a number"},
            {Valeur20, "The 20 mA measurement is not a number"}};
        for (const auto& [box, refusal] : measurements)
            if (!textToNumber(box->text())) {
                platform::messageBox(host.translated(QString::fromUtf8(refusal)),
                                     platform::Buttons::Ok, platform::Icon::Critical);
                return;
            }
        const outputcal::Correction c = outputcal::fromReadings(Valeur4->text(), Valeur20->text());
        pente_o->setText(outputcal::singleText(c.slope));
        ordonnee_o->setText(formatNumber(c.offset, QStringLiteral("0.000")));
        session().writeOutputCorrection(c.slope, outputcal::offsetWord(c.offset));
        return;
    }
    // Below 3.00 the boxes are hidden and only "Read Calibration" fills them: without what it
    // read there is nothing to send, and the technician is told so before wiring the output.
    if (!outputcal::fromBoxes(pente_o->text(), ordonnee_o->text())) {
        platform::messageBox(
            host.translated(QStringLiteral("The output correction to send is not known: press "
                                           "\"%1\" first."))
                .arg(ReadCalibrationsValues->text()),
            platform::Buttons::Ok, platform::Icon::Critical);
        return;
    }
    if (platform::messageBox(host.translated(QStringLiteral(
                                 "You are going to put the Tarvix in output calibration   "
                                 "(Green/yellow and Grey/Pink wires must be connected together) ")),
                             platform::Buttons::OkCancel) != platform::Answer::Ok)
        return;
    EtalonnageSortie();
}

bool MaintenancePage::EtalonnageSortie() {
    // The boxes hold what "Read Calibration" put there, checked before the warning.
    const std::optional<outputcal::Correction> c =
        outputcal::fromBoxes(pente_o->text(), ordonnee_o->text());
    if (!c)
        return false;
    // The offset goes as the read button shows it back: mA x 1000, as from firmware 3.00.
    return session().writeOutputCorrection(c->slope, outputcal::offsetWord(c->offset));
}

void MaintenancePage::ReadCalibrationsValues_Click() {
    const BusyPointer busy;
    const DeviceSession::Sequence sequence(session());
    // The four coefficients are read before any is shown: a device that stops answering
    // gets one box and every box keeps what it showed.
    std::array<float, 4> read{};
    for (std::size_t k = 0; k < read.size(); ++k) {
        const std::optional<float> coefficient = session().readCoefficient(2 + int(k));
        if (!coefficient)
            return;
        read[k] = *coefficient;
    }
    Pente->setText(outputcal::singleText(read[0]));
    Ordonnee->setText(outputcal::singleText(read[1]));
    pente_o->setText(outputcal::singleText(read[2]));
    ordonnee_o->setText(formatNumber(double(read[3]) / 1000, QStringLiteral("0.000")));
}
