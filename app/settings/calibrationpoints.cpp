// The input calibration of the maintenance page.

#include "app/link/multiusb.h"
#include "app/mainwindow/mainscreen.h"
#include "app/numbers/numbers.h"
#include "platform/ui/desktop.h"

#include <QLineEdit>
#include <QPushButton>

// Needs maintenancePage and its buttons to exist already, since their pointers are read here. It
// is meant to run once per page: a second run would connect the buttons again, and one click would
// then send twice.
void MainScreen::connectCalibrationPointHandlers() {
    connect(maintenancePage->LowPoint, &QPushButton::clicked, this, &MainScreen::LowPoint_Click);
    connect(maintenancePage->HighPoint, &QPushButton::clicked, this, &MainScreen::HighPoint_Click);
    connect(maintenancePage->EtalonnerEntrees, &QPushButton::clicked, this,
            &MainScreen::EtalonnerEntrees_Click);
}

// Both point buttons share this path, and only subCode tells the device which point the current
// belongs to. The value is narrowed to single precision after the check, so 4.1 goes out as the
// float nearest to it.
void MainScreen::sendInputPoint(int subCode, QLineEdit* box) {
    // A current that is no number would go out as an undefined value: nothing is sent.
    const std::optional<double> current = textToNumber(box->text());
    if (!current) {
        platform::messageBox(translated(QStringLiteral("La saisie n'est pas numérique")),
                             platform::Buttons::Ok, platform::Icon::Critical);
        return;
    }
    device.sendInputPoint(subCode, float(*current));
}

void MainScreen::LowPoint_Click() {
    sendInputPoint(ETA_VALEUR_POINT_BAS, maintenancePage->ValeurLowPoint);
}

void MainScreen::HighPoint_Click() {
    sendInputPoint(ETA_VALEUR_POINT_HAUT, maintenancePage->ValeurHighPoint);
}

void MainScreen::EtalonnerEntrees_Click() {
    device.calibrateInputs();
}
