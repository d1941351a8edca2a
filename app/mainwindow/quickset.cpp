// Quick set: the one-button factory setting of the Quelm variant. It drives the same controls
// and handlers a technician would, with fixed values, while ReglageRapideEnCours tells those
// handlers to skip their confirmations and intermediate read-backs.

#include "app/mainwindow/mainscreen.h"
#include "app/pagekit/pagecontrols.h"
#include "platform/ui/busypointer.h"
#include "platform/ui/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace {
// The device needs this long after leaving calibration mode before it takes the
// configuration.
constexpr int SettleAfterCalibrationMs = 3000;
} // namespace

void MainScreen::connectQuickSetHandlers() {
    connect(maintenancePage->QuelmQuickSet, &QPushButton::clicked, this,
            &MainScreen::QuelmQuickSet_Click);
}

void MainScreen::QuelmQuickSet_Click() {
    AppliqueReglageRapide();
}

void MainScreen::AppliqueReglageRapide() {
    // Each step runs only once the step before it has reached the device: the handler whose
    // exchange failed has shown the one box, and the quick set ends there without its own.
    const QScopedValueRollback running(ReglageRapideEnCours, true);
    const BusyPointer busy;
    setBrushless(true);
    // Each selection runs its handler also when the list shows it already: the unit pair's
    // clears the set range left on the page before the boxes below are filled.
    pagekit::assignListIndex(setRange().ModeCalibration, 0);
    pagekit::assignListIndex(setRange().ListeUnites, 1);

    // Enters calibration mode without its question.
    ModeEtalonnage = false;
    if (!Etalonnage_Click())
        return;
    setRange().IndexFocus = 1;
    setRange().ValeurEtalonnageHaut[0]->setText(QStringLiteral("0"));
    setRange().ValeurEtalonnageBas[0]->setText(QStringLiteral("0"));
    setRange().ValeurEtalonnageHaut[1]->setText(QStringLiteral("200"));
    setRange().ValeurEtalonnageBas[1]->setText(QStringLiteral("20"));
    setRange().ValeurEtalonnageTopBas->setText(QStringLiteral("1"));
    setRange().ValeurEtalonnageTopHaut->setText(QStringLiteral("1"));
    // Leaves calibration mode, writing the turns and the set range.
    ModeEtalonnage = true;
    if (!Etalonnage_Click())
        return;

    platform::desktop().pause(SettleAfterCalibrationMs);

    configuration().ValeurAction->setText(QStringLiteral("0"));
    configuration().ValeurRepos->setText(QStringLiteral("0"));
    configuration().BandeMorte->setText(QStringLiteral("1"));
    pagekit::assignOption(configuration().PerteSignal[1]);
    // Without read-back or box while the quick set runs.
    if (!Programmer_Click())
        return;

    // Only shown on the page: the device's alarm settings are not written.
    alarmsPage->showQuickSetAlarms();

    Brushless_Click();
    if (!EcritDateModification())
        return;
    platform::messageBox(translated(QStringLiteral("Quelm Quick Set")));
}
