// Calibration mode: entering and leaving it, cancelling it, the numbers of turns of the
// static calibration and the calibration-mode list that switches the page between the
// static and the dynamic calibration.

#include "app/link/multiusb.h"
#include "app/numbers/numbers.h"
#include "app/link/xml.h"
#include "app/decoders/firmwareversion.h"
#include "app/mainwindow/mainscreen.h"
#include "app/decoders/memorymap.h"
#include "app/decoders/readingfields.h"
#include "app/settings/units.h"
#include "platform/ui/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace {

constexpr int StaticCalibration = 0;
constexpr int DynamicCalibration = 1;

// The device reads each number of turns x gear ratio as a signed 16-bit value.
constexpr double MostTurnUnits = 32767;
constexpr double FewestTurnUnits = -32768;

} // namespace

void MainScreen::connectCalibrationHandlers() {
    connect(Etalonnage, &QPushButton::clicked, this, &MainScreen::Etalonnage_Click);
    connect(ExitEtalonnage, &QPushButton::clicked, this, &MainScreen::ExitEtalonnage_Click);
    connect(ModeCalibration, &QComboBox::currentIndexChanged, this,
            &MainScreen::ModeCalibration_Click);
    connectCalibrationPointHandlers();
}

void MainScreen::showCalibrationButtons(bool inCalibration) {
    Etalonnage->setVisible(!inCalibration);
    ExitEtalonnage->setVisible(inCalibration);
    SetRange->setVisible(inCalibration);
    ShapeSetRange->setVisible(!SetRange->isHidden());
}

bool MainScreen::VerifiePointsEtalonnage() {
    if (!IsNumeric(ValeurEtalonnageHaut[0]->text())) {
        platform::messageBox(translated(QStringLiteral("Le point haut n'est pas valide")),
                             platform::Buttons::Ok, platform::Icon::Critical);
        return false;
    }
    if (!IsNumeric(ValeurEtalonnageBas[0]->text())) {
        platform::messageBox(translated(QStringLiteral("Le point bas n'est pas valide")),
                             platform::Buttons::Ok, platform::Icon::Critical);
        return false;
    }
    return true;
}

bool MainScreen::Etalonnage_Click() {
    return calibrationStep(false);
}

bool MainScreen::calibrationStep(bool stampSetRange) {
    // A box of this sequence runs a nested event loop; a second click from there would
    // interleave its exchanges with these.
    if (calibrationRunning)
        return false;
    const QScopedValueRollback running(calibrationRunning, true);
    const LinkSequence sequence;

    if (!VerifiePointsEtalonnage())
        return false;
    ModeEtalonnage = !ModeEtalonnage;

    if (ModeEtalonnage) {
        if (!ReglageRapideEnCours &&
            platform::messageBox(translated(QStringLiteral("You are going to put the Tarvix in "
                                                           "calibration mode (Led Blink "
                                                           "Red/green) ")),
                                 platform::Buttons::OkCancel) != platform::Answer::Ok) {
            ModeEtalonnage = false;
            return false;
        }
        ValeurEtalonnageTopBas->setText(QStringLiteral("0"));
        ValeurEtalonnageTopHaut->setText(QStringLiteral("0"));
        const int mode = ModeCalibration->currentIndex();
        if (mode == StaticCalibration || mode == DynamicCalibration) {
            ShapeLabelEtalonnagePointBas->setVisible(mode == StaticCalibration);
            ShapeLabelEtalonnagePointHaut->setVisible(mode == StaticCalibration);
        }
        LitVersion();
        EtalonnageAnnule = false;
        ExitEtalonnage->show();
        Etalonnage->hide();
        if (linkFailed()) {
            // The version request shows no box of its own. The device was never asked to
            // enter, so the page goes back to where it was rather than wait for a cancel.
            device.tellDeviceAbsent();
            ModeEtalonnage = false;
            showCalibrationButtons(false);
            return false;
        }
        PointHaut = false;
        PointBas = false;
        SetRange->show();
        ShapeSetRange->setVisible(!SetRange->isHidden());
        if (!device.enterCalibration()) {
            // The device did not enter: nothing of calibration mode stays on the page.
            ModeEtalonnage = false;
            showCalibrationButtons(false);
            return false;
        }
        return !stampSetRange || EcritTraceEXT(memmap::StampCalibration);
    }

    // Leave. A set range the device cannot take is refused before anything is sent: the
    // device and the page stay in calibration mode, and the user corrects it or cancels.
    if (!EtalonnageAnnule && !setRangeCanBeWritten()) {
        ModeEtalonnage = true;
        return false;
    }
    // The flags say from here on what this sequence's own exchanges did.
    TimeOut = false;
    CrcError = false;
    if (ModeCalibration->currentIndex() == StaticCalibration && !EtalonnageAnnule) {
        EcritToursPoints();
        if (linkFailed()) {
            // The new turns did not reach the device: it must not leave with its old points
            // as if calibrated. It stays in calibration mode, and so does the page.
            ModeEtalonnage = true;
            return false;
        }
    }
    showCalibrationButtons(false);
    if (!EcritDateModification()) {
        // The device was not asked to leave: it stays in calibration mode, and so does the
        // page, as after a failed turns request.
        ModeEtalonnage = true;
        showCalibrationButtons(true);
        return false;
    }

    // The loss-of-signal action: the first option chosen, 3 when none is.
    int action = 3;
    for (int i = 0; i < int(configuration().PerteSignal.size()); ++i) {
        if (configuration().PerteSignal[std::size_t(i)]->isChecked()) {
            action = i;
            break;
        }
    }
    const std::optional<bool> took = device.leaveCalibration(action);
    if (!took)
        return false;

    const bool cancelled = EtalonnageAnnule;
    const bool accepted = *took;
    if (!accepted) {
        PointHaut = false;
        PointBas = false;
        for (QWidget* control : std::initializer_list<QWidget*>{
                 ExitEtalonnage, MoteurPlus, MoteurMoins, configuration().Brushless,
                 EtalonnagepointHaut, EtalonnagePointBas, ValeurEtalonnageTopHaut,
                 ValeurEtalonnageTopBas, LabelEtalonnagePointHaut, LabelEtalonnagePointBas})
            control->show();
        ArretMoteur->hide();
        platform::messageBox(translated(QStringLiteral("Error quitting calibration, please retry")),
                             platform::Buttons::Ok, platform::Icon::Critical);
    } else if (cancelled) {
        EtalonnageAnnule = false;
    } else if (!EcritPlageReglage() ||
               (stampSetRange && !EcritTraceEXT(memmap::StampCalibration))) {
        // A set range that did not reach the device is no calibration done; its write has
        // shown the box, and the device is not asked or read any more. The calibration stamp
        // of the set-range write goes with the set range, before the read-back shows it.
        return false;
    }
    Lire_Click();
    if (!accepted || linkFailed())
        return false;
    // Told once everything has reached the device and come back from it.
    if (!cancelled && !ReglageRapideEnCours)
        platform::messageBox(translated(QStringLiteral("Calibration done")));
    return true;
}

void MainScreen::ExitEtalonnage_Click() {
    if (platform::messageBox(translated(QStringLiteral("Are you sure ? ")),
                             platform::Buttons::OkCancel, platform::Icon::None,
                             translated(QStringLiteral("Cancel Calibration"))) !=
        platform::Answer::Ok)
        return;
    EtalonnageAnnule = true;
    ModeEtalonnage = true;
    ShapeLabelEtalonnagePointBas->hide();
    ShapeLabelEtalonnagePointHaut->hide();
    if (ModeCalibration->currentIndex() == StaticCalibration) {
        ShapeLabelEtalonnagePointBas->show();
        ShapeLabelEtalonnagePointHaut->show();
    }
    Etalonnage_Click();
}

void MainScreen::EcritToursPoints() {
    const auto refuse = [](const QString& text) {
        platform::messageBox(text, platform::Buttons::Ok, platform::Icon::Critical);
    };
    const std::optional<double> turnsHigh = textToNumber(ValeurEtalonnageTopHaut->text());
    const std::optional<double> turnsLow = textToNumber(ValeurEtalonnageTopBas->text());
    if (!turnsHigh || !turnsLow) {
        refuse(translated(QStringLiteral("Number of turns not numeric")));
        return;
    }
    // The set range was checked on entry; a box emptied since then is refused here as it is
    // there.
    const std::optional<double> high = textToNumber(ValeurEtalonnageHaut[0]->text());
    const std::optional<double> low = textToNumber(ValeurEtalonnageBas[0]->text());
    if (!high) {
        refuse(translated(QStringLiteral("Le point haut n'est pas valide")));
        return;
    }
    if (!low) {
        refuse(translated(QStringLiteral("Le point bas n'est pas valide")));
        return;
    }
    if (*low > *high) {
        refuse(translated(QStringLiteral("Le point haut est < au point bas")));
        return;
    }

    const int ratio = reading::gearRatio(configuration().isBrushless(),
                                         firmware::usesBlockReads(version_numerique));
    EcritConfig(QStringLiteral("Rapport"), QString::number(ratio));

    // One limit for the test and the message: what the device reads.
    const QString most = formatNumber(MostTurnUnits / ratio, QStringLiteral("0.0"));
    const auto fits = [](double units) {
        const double r = roundHalfEven(units);
        return r >= FewestTurnUnits && r <= MostTurnUnits;
    };
    const double tb = *turnsLow * ratio;
    if (!fits(tb)) {
        refuse(translated(QStringLiteral("Turns to Low Points > ")) + most);
        return;
    }
    const double th = *turnsHigh * ratio;
    if (!fits(th)) {
        refuse(translated(QStringLiteral("Turns to high Points > ")) + most);
        return;
    }
    device.sendTurns(tb, th);
}

void MainScreen::Donne_ListeCalibration() {
    {
        // The list is filled quietly; the selection below runs the click handler once.
        const QSignalBlocker quiet(ModeCalibration);
        ModeCalibration->clear();
        ModeCalibration->addItem(translated(QStringLiteral("Static Calibration")));
        ModeCalibration->addItem(translated(QStringLiteral("Dynamic Calibration")));
    }
    units::assignListIndex(ModeCalibration, StaticCalibration);
}

void MainScreen::ModeCalibration_Click() {
    const int mode = ModeCalibration->currentIndex();
    if (mode == StaticCalibration || mode == DynamicCalibration) {
        const bool dynamic = mode == DynamicCalibration;
        ShapeLabelEtalonnagePointBas->setVisible(!dynamic);
        ShapeLabelEtalonnagePointHaut->setVisible(!dynamic);
        EtalonnagepointHaut->setVisible(dynamic);
        EtalonnagePointBas->setVisible(dynamic);
        ValeurEtalonnageTopHaut->setVisible(!dynamic);
        ValeurEtalonnageTopBas->setVisible(!dynamic);
        for (QLineEdit* box : ValeurEtalonnageHautReel)
            box->setVisible(dynamic);
        LabelValue20Reel->setVisible(dynamic);
        LabelEtalonnagePointBas->setText(
            translated(dynamic ? QStringLiteral("4 - Adjust valve to 4 mA pressure")
                               : QStringLiteral("4 - Turns to Low Point")));
        LabelEtalonnagePointHaut->setText(
            translated(dynamic ? QStringLiteral("5 - Adjust valve to 20 mA pressure")
                               : QStringLiteral("5 - Turns to High Point")));
        TexteGuidance->setPlainText(
            units::linesWithCrLf(translated(dynamic ? QStringLiteral("LabelGuidanceDynamic")
                                                    : QStringLiteral("LabelGuidanceStatic"))));
    }
    Donne_Resume();
}
