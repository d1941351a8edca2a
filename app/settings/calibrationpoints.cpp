// The dynamic calibration's teaching of the low and high points, the motor jog and stop, and
// the input calibration of the maintenance page.

#include "app/link/multiusb.h"
#include "app/mainwindow/mainscreen.h"
#include "app/numbers/numbers.h"
#include "platform/ui/desktop.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <bit>
#include <cmath>

void MainScreen::connectCalibrationPointHandlers() {
    connect(setRange().EtalonnagePointBas, &QPushButton::clicked, this,
            &MainScreen::EtalonnagePointBas_Click);
    connect(setRange().EtalonnagepointHaut, &QPushButton::clicked, this,
            &MainScreen::EtalonnagepointHaut_Click);
    connect(setRange().MoteurPlus, &QPushButton::clicked, this, &MainScreen::MoteurPlus_Click);
    connect(setRange().MoteurMoins, &QPushButton::clicked, this, &MainScreen::MoteurMoins_Click);
    connect(setRange().ArretMoteur, &QPushButton::clicked, this, &MainScreen::ArretMoteur_Click);
    connect(maintenancePage->LowPoint, &QPushButton::clicked, this, &MainScreen::LowPoint_Click);
    connect(maintenancePage->HighPoint, &QPushButton::clicked, this, &MainScreen::HighPoint_Click);
    connect(maintenancePage->EtalonnerEntrees, &QPushButton::clicked, this,
            &MainScreen::EtalonnerEntrees_Click);
}

int MainScreen::teachSignal(const QString& value, int end) {
    // Tenths of a mA from firmware 1.97, whole mA before.
    const bool tenths = VersionSup197 == 1;
    const std::optional<double> low = textToNumber(setRange().ValeurEtalonnageBas[0]->text());
    const std::optional<double> high = textToNumber(setRange().ValeurEtalonnageHaut[0]->text());
    const std::optional<double> x = textToNumber(value);
    if (!low || !high || !x)
        return tenths ? end * 10 : end;
    PenteEchelle = *high != *low ? 16 / (*high - *low) : 16;
    OrdonneeEchelle = 4 - *low * PenteEchelle;
    const double mA = PenteEchelle * *x + OrdonneeEchelle;
    const double v = roundHalfEven(tenths ? mA * 10 : mA);
    // Ends too close for the scale give no signal at all: the end value goes, as for a set
    // range without numbers.
    if (std::isnan(v))
        return tenths ? end * 10 : end;
    return int(tenths ? std::clamp(v, 40.0, 200.0) : std::clamp(v, 4.0, 20.0));
}

void MainScreen::EtalonnagepointHaut_Click() {
    const std::optional<double> low = textToNumber(setRange().ValeurEtalonnageBas[0]->text());
    const std::optional<double> high = textToNumber(setRange().ValeurEtalonnageHaut[0]->text());
    if (low && high && *low > *high) {
        platform::messageBox(translated(QStringLiteral("Le point haut est < au point bas")),
                             platform::Buttons::Ok, platform::Icon::Critical);
        return;
    }
    const int v = teachSignal(setRange().ValeurEtalonnageHautReel[0]->text(), 20);
    if (device.teachHighPoint(v)) {
        PointHaut = true;
        setRange().ShapeLabelEtalonnagePointHaut->setVisible(PointHaut);
    }
}

void MainScreen::EtalonnagePointBas_Click() {
    const std::optional<double> low = textToNumber(setRange().ValeurEtalonnageBas[0]->text());
    const std::optional<double> high = textToNumber(setRange().ValeurEtalonnageHaut[0]->text());
    if (low && high && *high < *low) {
        platform::messageBox(translated(QStringLiteral("Le Point bas est > au point haut)")),
                             platform::Buttons::Ok, platform::Icon::Critical);
        return;
    }
    const int v = teachSignal(setRange().ValeurEtalonnageBas[0]->text(), 4);
    if (device.teachLowPoint(v)) {
        PointBas = true;
        setRange().ShapeLabelEtalonnagePointBas->setVisible(PointBas);
    }
}

void MainScreen::jog(int direction, QPushButton* pressed) {
    setRange().EtalonnagepointHaut->setEnabled(false);
    setRange().EtalonnagePointBas->setEnabled(false);
    device.driveMotor(direction);
    setRange().ArretMoteur->show();
    setRange().ArretMoteur->move(setRange().ArretMoteur->x(), pressed->y());
    setRange().ArretMoteur->move(pressed->x(), setRange().ArretMoteur->y());
    setRange().ArretMoteur->raise();
}

void MainScreen::MoteurPlus_Click() {
    jog(MOTEUR_PLUS, setRange().MoteurPlus);
}

void MainScreen::MoteurMoins_Click() {
    jog(MOTEUR_MOINS, setRange().MoteurMoins);
}

void MainScreen::ArretMoteur_Click() {
    setRange().EtalonnagepointHaut->setEnabled(true);
    setRange().EtalonnagePointBas->setEnabled(true);
    device.driveMotor(MOTEUR_ARRET);
    setRange().ArretMoteur->hide();
}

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
