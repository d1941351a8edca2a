// The "Alarms" page: the high and low thresholds with their hysteresis and directions, their
// write to the device, and their marks on the curve and the legend icons.

#include "app/curve/courbe.h"
#include "app/curve/iconeseuil.h"
#include "app/link/multiusb.h"
#include "app/numbers/numbers.h"
#include "app/mainwindow/mainscreen.h"
#include "app/decoders/memorymap.h"
#include "platform/ui/desktop.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabWidget>

#include <limits>

namespace {
constexpr double ThresholdMax = 100; // per cent of the range
constexpr double HysteresisMax = 10; // per cent of 16 mA
constexpr int DisplayPage = 0;
} // namespace

void MainScreen::Calibration_Click() {
    const struct {
        QLineEdit* box;
        int address;
        double max;
    } values[] = {{ValeurSeuilHaut, memmap::HighAlarmThreshold, ThresholdMax},
                  {ValeurSeuilBas, memmap::LowAlarmThreshold, ThresholdMax},
                  {ValeurHysHaut, memmap::HighHysteresis, HysteresisMax},
                  {ValeurHysBas, memmap::LowHysteresis, HysteresisMax}};
    // A value outside its range would be taken by the device as it is (a threshold of
    // 150 %): the box says why and nothing is written.
    for (const auto& v : values)
        if (IsNumeric(v.box->text()) && !ValideSaisie(v.box, 0, v.max))
            return;

    const LinkSequence sequence;
    // A box without a number is left as the device has it. The first exchange that fails
    // ends the write after its one box: no directions, no confirmation, no stamp.
    for (const auto& v : values) {
        if (!IsNumeric(v.box->text()))
            continue;
        EcritEEprom(v.address, v.box->text());
        if (linkFailed())
            return;
    }
    EcritEEprom(
        memmap::AlarmDirectionBits,
        memmap::alarmDirectionBits({SeuilAlarmeHaute->isChecked(), SeuilAlarmeBasse->isChecked()}));
    if (linkFailed())
        return;
    // The stamp goes with the settings, before the read-back, so that the confirmation comes
    // last, once everything has reached the device and come back from it.
    if (!EcritTraceEXT(memmap::StampAlarms) || ReglageRapideEnCours)
        return;
    Lire_Click();
    if (linkFailed())
        return;
    platform::messageBox(translated(QStringLiteral("Alarms programmed")));
}

void MainScreen::PositionneSeuil() {
    for (QLineEdit* box : {ValeurSeuilHaut, ValeurSeuilBas}) {
        const std::optional<double> v = textToNumber(box->text());
        if (!v || *v < 0 || *v > ThresholdMax) {
            box->setText(QString());
            return;
        }
    }
    IconeSeuilBas->setSeuilEnDessus(SeuilAlarmeBasse->isChecked());
    IconeSeuilBas->setNiveauHaut(false);
    IconeSeuilBas->setGrandeTaille(false);
    IconeSeuilHaut->setSeuilEnDessus(SeuilAlarmeHaute->isChecked());
    IconeSeuilHaut->setNiveauHaut(true);
    IconeSeuilHaut->setGrandeTaille(false);
    Courbe->AfficheSeuil(true, true, true);
    // A hysteresis that is not a number leaves the curve's thresholds as they were.
    const auto number = [](const QLineEdit* box) {
        return textToNumber(box->text()).value_or(std::numeric_limits<double>::quiet_NaN());
    };
    Courbe->PositionneSeuil(number(ValeurSeuilHaut), number(ValeurSeuilBas),
                            SeuilAlarmeHaute->isChecked(), SeuilAlarmeBasse->isChecked(),
                            number(ValeurHysHaut), number(ValeurHysBas));
    Donne_Resume(false);
}

int MainScreen::CalculEquations() {
    if (VersionSup160 != 1)
        return 0;
    const int result = recomputeScale(*Courbe, MessagesMasques,
                                      [this](const QString& text) { return translated(text); });
    if (result != 0 && !MessagesMasques) {
        // The "Display" page recomputes the curve as it opens: the user has been told once.
        const QScopedValueRollback told(MessagesMasques, true);
        Tabulations->setCurrentIndex(DisplayPage);
    }
    return 0;
}

void MainScreen::alarmEntryChanged(QLineEdit* box, double max) {
    if (!ValideSaisie(box, 0, max))
        return;
    CalculEquations();
    PositionneSeuil();
}

void MainScreen::ValeurSeuilHaut_Change() {
    alarmEntryChanged(ValeurSeuilHaut, ThresholdMax);
}

void MainScreen::ValeurSeuilBas_Change() {
    alarmEntryChanged(ValeurSeuilBas, ThresholdMax);
}

void MainScreen::ValeurHysHaut_Change() {
    alarmEntryChanged(ValeurHysHaut, HysteresisMax);
}

void MainScreen::ValeurHysBas_Change() {
    alarmEntryChanged(ValeurHysBas, HysteresisMax);
}

void MainScreen::ValeurSeuilHaut_Validate(bool& Cancel) {
    Cancel = !ValideSaisie(ValeurSeuilHaut, 0, ThresholdMax);
}

void MainScreen::ValeurSeuilBas_Validate(bool& Cancel) {
    Cancel = !ValideSaisie(ValeurSeuilBas, 0, ThresholdMax);
}

void MainScreen::ValeurHysHaut_Validate(bool& Cancel) {
    Cancel = !ValideSaisie(ValeurHysHaut, 0, HysteresisMax);
}

void MainScreen::ValeurHysBas_Validate(bool& Cancel) {
    Cancel = !ValideSaisie(ValeurHysBas, 0, HysteresisMax);
}

void MainScreen::SeuilAlarmeHaute_Click() {
    PositionneSeuil();
}

void MainScreen::SeuilAlarmeBasse_Click() {
    PositionneSeuil();
}
