// The dynamic calibration's teaching of the low and high points, and the motor jog and stop.

#include "app/setrange/setrangepage.h"

#include "app/numbers/numbers.h"
#include "app/pagekit/pagehost.h"
#include "app/protocol/protocol.h"
#include "app/session/devicesession.h"
#include "platform/ui/desktop.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

// Turns positions typed in the set-range boxes into the 4-20 mA signal a device is taught as its
// low or high point, and jogs the motor that brings the valve there. A teach click refuses
// reversed ends, then has teachSignal rebuild the scale from the current boxes and passes the
// result to the session; the point's mark shows only once the session reports success. Jogging
// locks both teach buttons until the stop button is clicked.
void SetRangePage::computeScale(double low, double high) {
    // Equal ends give the slope of a 1-unit span rather than none.
    PenteEchelle = high != low ? 16 / (high - low) : 16;
    // Puts low on 4 mA and high on 20. For 0 to 50 the slope is 0.32 and the offset 4, so 25 gives
    // 12 mA, sent as 120 in tenths.
    OrdonneeEchelle = 4 - low * PenteEchelle;
}

int SetRangePage::teachSignal(const QString& value, int end) {
    // Tenths of a mA from firmware 1.97, whole mA before.
    const bool tenths = session().VersionSup197 == 1;
    const std::optional<double> low = textToNumber(ValeurEtalonnageBas[0]->text());
    const std::optional<double> high = textToNumber(ValeurEtalonnageHaut[0]->text());
    const std::optional<double> x = textToNumber(value);
    if (!low || !high || !x)
        return tenths ? end * 10 : end;
    computeScale(*low, *high);
    const double mA = PenteEchelle * *x + OrdonneeEchelle;
    const double v = roundHalfEven(tenths ? mA * 10 : mA);
    // Ends too close for the scale give no signal at all: the end value goes, as for a set
    // range without numbers.
    if (std::isnan(v))
        return tenths ? end * 10 : end;
    // Clamping comes before the conversion because an infinite or huge value has no int. NaN had
    // to be caught earlier, since clamp would let it through.
    return int(tenths ? std::clamp(v, 40.0, 200.0) : std::clamp(v, 4.0, 20.0));
}

void SetRangePage::EtalonnagepointHaut_Click() {
    const std::optional<double> low = textToNumber(ValeurEtalonnageBas[0]->text());
    const std::optional<double> high = textToNumber(ValeurEtalonnageHaut[0]->text());
    if (low && high && *low > *high) {
        platform::messageBox(host.translated(QStringLiteral("Le point haut est < au point bas")),
                             platform::Buttons::Ok, platform::Icon::Critical);
        return;
    }
    // The reachable high end is scaled against the nominal one, so it may teach less than 20 mA:
    // 40 on a range of 0 to 50 gives 16.8, sent as 168, or as 17 in whole mA.
    const int v = teachSignal(ValeurEtalonnageHautReel[0]->text(), 20);
    if (session().teachHighPoint(v)) {
        PointHaut = true;
        ShapeLabelEtalonnagePointHaut->setVisible(PointHaut);
    }
}

void SetRangePage::EtalonnagePointBas_Click() {
    const std::optional<double> low = textToNumber(ValeurEtalonnageBas[0]->text());
    const std::optional<double> high = textToNumber(ValeurEtalonnageHaut[0]->text());
    if (low && high && *high < *low) {
        platform::messageBox(host.translated(QStringLiteral("Le Point bas est > au point haut)")),
                             platform::Buttons::Ok, platform::Icon::Critical);
        return;
    }
    const int v = teachSignal(ValeurEtalonnageBas[0]->text(), 4);
    if (session().teachLowPoint(v)) {
        PointBas = true;
        ShapeLabelEtalonnagePointBas->setVisible(PointBas);
    }
}

void SetRangePage::jog(int direction, QPushButton* pressed) {
    EtalonnagepointHaut->setEnabled(false);
    EtalonnagePointBas->setEnabled(false);
    session().driveMotor(direction);
    ArretMoteur->show();
    // The two moves take y, then x, from the pressed button, so the stop button lies over it and a
    // second click there stops the motor.
    ArretMoteur->move(ArretMoteur->x(), pressed->y());
    ArretMoteur->move(pressed->x(), ArretMoteur->y());
    ArretMoteur->raise();
}

void SetRangePage::MoteurPlus_Click() {
    jog(MOTEUR_PLUS, MoteurPlus);
}

void SetRangePage::MoteurMoins_Click() {
    jog(MOTEUR_MOINS, MoteurMoins);
}

void SetRangePage::ArretMoteur_Click() {
    EtalonnagepointHaut->setEnabled(true);
    EtalonnagePointBas->setEnabled(true);
    session().driveMotor(MOTEUR_ARRET);
    ArretMoteur->hide();
}
