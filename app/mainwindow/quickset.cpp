// Quick set: the one-button factory setting of the Quelm variant. It runs the steps a
// technician would, each page putting the quick set's fixed values into its own controls as
// typed (their handlers run), while ReglageRapideEnCours tells those handlers to skip their
// confirmations and intermediate read-backs.

#include "app/mainwindow/mainscreen.h"
#include "platform/ui/desktop.h"
#include "platform/widgets/busypointer.h"

#include <QPushButton>
#include <QScopedValueRollback>

namespace {
// The device needs this long after leaving calibration mode before it takes the
// configuration.
constexpr int SettleAfterCalibrationMs = 3000;
} // namespace

void MainScreen::connectQuickSetHandlers() {
    connect(maintenance().QuelmQuickSet, &QPushButton::clicked, this,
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
    setRange().selectQuickSetModes();

    // Enters calibration mode without its question.
    ModeEtalonnage = false;
    if (!Etalonnage_Click())
        return;
    setRange().showQuickSetCalibration();
    // Leaves calibration mode, writing the turns and the set range.
    ModeEtalonnage = true;
    if (!Etalonnage_Click())
        return;

    platform::desktop().pause(SettleAfterCalibrationMs);

    configuration().showQuickSetConfiguration();
    // Without read-back or box while the quick set runs.
    if (!Programmer_Click())
        return;

    // Only shown on the page: the device's alarm settings are not written.
    alarms().showQuickSetAlarms();

    Brushless_Click();
    if (!EcritDateModification())
        return;
    platform::messageBox(translated(QStringLiteral("Quelm Quick Set")));
}
