// Calibration mode: entering and leaving it, cancelling it, the numbers of turns of the
// static calibration and the calibration-mode list that switches the page between the
// static and the dynamic calibration.

#include "app/setrange/setrangepage.h"

#include "app/configxml/configxml.h"
#include "app/decoders/firmwareversion.h"
#include "app/decoders/memorymap.h"
#include "app/decoders/readingfields.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagecontrols.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/sharedstate.h"
#include "app/pagekit/tabletextbox.h"
#include "app/session/devicesession.h"
#include "app/setrange/units.h"
#include "platform/ui/desktop.h"
#include "platform/widgets/busypointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <tuple>

namespace {

constexpr int StaticCalibration = 0;
constexpr int DynamicCalibration = 1;

// Between a calibration step's caption and the control beside it, in pixels.
constexpr int StepCaptionGap = 20;

// The device reads each number of turns x gear ratio as a signed 16-bit value.
constexpr double MostTurnUnits = 32767;
constexpr double FewestTurnUnits = -32768;

} // namespace

void SetRangePage::connectCalibrationHandlers() {
    connect(Etalonnage, &QPushButton::clicked, this, &SetRangePage::Etalonnage_Click);
    connect(ExitEtalonnage, &QPushButton::clicked, this, &SetRangePage::ExitEtalonnage_Click);
    connect(ModeCalibration, &QComboBox::currentIndexChanged, this,
            &SetRangePage::ModeCalibration_Click);
    connect(EtalonnagePointBas, &QPushButton::clicked, this,
            &SetRangePage::EtalonnagePointBas_Click);
    connect(EtalonnagepointHaut, &QPushButton::clicked, this,
            &SetRangePage::EtalonnagepointHaut_Click);
    connect(MoteurPlus, &QPushButton::clicked, this, &SetRangePage::MoteurPlus_Click);
    connect(MoteurMoins, &QPushButton::clicked, this, &SetRangePage::MoteurMoins_Click);
    connect(ArretMoteur, &QPushButton::clicked, this, &SetRangePage::ArretMoteur_Click);
}

void SetRangePage::showCalibrationButtons(bool inCalibration) {
    Etalonnage->setVisible(!inCalibration);
    ExitEtalonnage->setVisible(inCalibration);
    SetRange->setVisible(inCalibration);
    ShapeSetRange->setVisible(!SetRange->isHidden());
}

bool SetRangePage::VerifiePointsEtalonnage() {
    if (!IsNumeric(ValeurEtalonnageHaut[0]->text())) {
        platform::messageBox(host.translated(QStringLiteral("Le point haut n'est pas valide")),
                             platform::Buttons::Ok, platform::Icon::Critical);
        return false;
    }
    if (!IsNumeric(ValeurEtalonnageBas[0]->text())) {
        platform::messageBox(host.translated(QStringLiteral("Le point bas n'est pas valide")),
                             platform::Buttons::Ok, platform::Icon::Critical);
        return false;
    }
    return true;
}

bool SetRangePage::Etalonnage_Click() {
    return calibrationStep(false, std::nullopt);
}

bool SetRangePage::calibrationStep(bool stampSetRange, const std::optional<LeavePlan>& planned) {
    // A box of this sequence runs a nested event loop; a second click from there would
    // interleave its exchanges with these.
    if (calibrationRunning)
        return false;
    const QScopedValueRollback running(calibrationRunning, true);
    const DeviceSession::Sequence sequence(session());
    const BusyPointer busy;

    if (!VerifiePointsEtalonnage())
        return false;
    shared().ModeEtalonnage = !shared().ModeEtalonnage;

    if (shared().ModeEtalonnage) {
        if (!shared().ReglageRapideEnCours &&
            platform::messageBox(
                host.translated(QStringLiteral("You are going to put the Tarvix in "
                                               "calibration mode (Led Blink "
                                               "Red/green) ")),
                platform::Buttons::OkCancel) != platform::Answer::Ok) {
            shared().ModeEtalonnage = false;
            return false;
        }
        ValeurEtalonnageTopBas->setText(QStringLiteral("0"));
        ValeurEtalonnageTopHaut->setText(QStringLiteral("0"));
        const int mode = ModeCalibration->currentIndex();
        if (mode == StaticCalibration || mode == DynamicCalibration) {
            ShapeLabelEtalonnagePointBas->setVisible(mode == StaticCalibration);
            ShapeLabelEtalonnagePointHaut->setVisible(mode == StaticCalibration);
        }
        EtalonnageAnnule = false;
        ExitEtalonnage->show();
        Etalonnage->hide();
        if (!pagekit::readVersionOrTell(host)) {
            // The device was never asked to enter, so the page goes back to where it was
            // rather than wait for a cancel.
            shared().ModeEtalonnage = false;
            showCalibrationButtons(false);
            return false;
        }
        PointHaut = false;
        PointBas = false;
        SetRange->show();
        ShapeSetRange->setVisible(!SetRange->isHidden());
        if (!session().enterCalibration()) {
            // The device did not enter: nothing of calibration mode stays on the page.
            shared().ModeEtalonnage = false;
            showCalibrationButtons(false);
            return false;
        }
        return !stampSetRange || session().EcritTraceEXT(memmap::StampCalibration);
    }

    // Leave. What it sends is planned whole before anything is sent, by the click that asked
    // for it or here: an entry the device cannot take leaves the device and the page in
    // calibration mode, and the user corrects it or cancels.
    const std::optional<LeavePlan> plan = planned ? planned : planLeave();
    if (!plan) {
        shared().ModeEtalonnage = true;
        return false;
    }
    if (plan->turns) {
        if (!EcritToursPoints(*plan->turns)) {
            // The new turns did not reach the device: it must not leave with its old points
            // as if calibrated. It stays in calibration mode, and so does the page.
            shared().ModeEtalonnage = true;
            return false;
        }
    }
    showCalibrationButtons(false);
    if (!session().EcritDateModification()) {
        // The device was not asked to leave: it stays in calibration mode, and so does the
        // page, as after a failed turns request.
        shared().ModeEtalonnage = true;
        showCalibrationButtons(true);
        return false;
    }

    const std::optional<bool> took =
        session().leaveCalibration(configurationPage->lossOfSignalAction());
    if (!took)
        return false;

    // A cancel plans no set range.
    const bool cancelled = !plan->setRange;
    const bool accepted = *took;
    if (!accepted) {
        PointHaut = false;
        PointBas = false;
        for (QWidget* control : std::initializer_list<QWidget*>{
                 ExitEtalonnage, MoteurPlus, MoteurMoins, EtalonnagepointHaut, EtalonnagePointBas,
                 LabelEtalonnagePointHaut, LabelEtalonnagePointBas})
            control->show();
        // The turns boxes only in the static calibration, which sends them.
        const bool staticMode = ModeCalibration->currentIndex() == StaticCalibration;
        ValeurEtalonnageTopHaut->setVisible(staticMode);
        ValeurEtalonnageTopBas->setVisible(staticMode);
        configurationPage->showBrushlessChoice();
        ArretMoteur->hide();
        platform::messageBox(
            host.translated(QStringLiteral("Error quitting calibration, please retry")),
            platform::Buttons::Ok, platform::Icon::Critical);
    } else if (cancelled) {
        EtalonnageAnnule = false;
    } else if (!EcritPlageReglage(*plan->setRange) ||
               (stampSetRange && !session().EcritTraceEXT(memmap::StampCalibration))) {
        // A set range that did not reach the device is no calibration done; its write has
        // shown the box, and the device is not asked or read any more. The calibration stamp
        // of the set-range write goes with the set range, before the read-back shows it.
        return false;
    }
    if (!host.Lire_Click() || !accepted)
        return false;
    // Told once everything has reached the device and come back from it.
    if (!cancelled && !shared().ReglageRapideEnCours)
        platform::messageBox(host.translated(QStringLiteral("Calibration done")));
    return true;
}

void SetRangePage::ExitEtalonnage_Click() {
    if (platform::messageBox(host.translated(QStringLiteral("Are you sure ? ")),
                             platform::Buttons::OkCancel, platform::Icon::None,
                             host.translated(QStringLiteral("Cancel Calibration"))) !=
        platform::Answer::Ok)
        return;
    EtalonnageAnnule = true;
    shared().ModeEtalonnage = true;
    ShapeLabelEtalonnagePointBas->hide();
    ShapeLabelEtalonnagePointHaut->hide();
    if (ModeCalibration->currentIndex() == StaticCalibration) {
        ShapeLabelEtalonnagePointBas->show();
        ShapeLabelEtalonnagePointHaut->show();
    }
    Etalonnage_Click();
}

std::optional<TurnsToSend> SetRangePage::turnsToSend() {
    const auto refuse = [](const QString& text) {
        platform::messageBox(text, platform::Buttons::Ok, platform::Icon::Critical);
        return std::nullopt;
    };
    const std::optional<double> turnsHigh = textToNumber(ValeurEtalonnageTopHaut->text());
    const std::optional<double> turnsLow = textToNumber(ValeurEtalonnageTopBas->text());
    if (!turnsHigh || !turnsLow)
        return refuse(host.translated(QStringLiteral("Number of turns not numeric")));
    // The set range was checked on entry; a box emptied since then is refused here as it is
    // there.
    const std::optional<double> high = textToNumber(ValeurEtalonnageHaut[0]->text());
    const std::optional<double> low = textToNumber(ValeurEtalonnageBas[0]->text());
    if (!high)
        return refuse(host.translated(QStringLiteral("Le point haut n'est pas valide")));
    if (!low)
        return refuse(host.translated(QStringLiteral("Le point bas n'est pas valide")));
    if (*low > *high)
        return refuse(host.translated(QStringLiteral("Le point haut est < au point bas")));

    const int ratio = reading::gearRatio(configurationPage->isBrushless(),
                                         firmware::usesBlockReads(session().version_numerique));
    // One limit for the test and the message: what the device reads.
    const QString most = formatNumber(MostTurnUnits / ratio, QStringLiteral("0.0"));
    const auto fits = [](double units) {
        const double r = roundHalfEven(units);
        return r >= FewestTurnUnits && r <= MostTurnUnits;
    };
    const double tb = *turnsLow * ratio;
    if (!fits(tb))
        return refuse(host.translated(QStringLiteral("Turns to Low Points > ")) + most);
    const double th = *turnsHigh * ratio;
    if (!fits(th))
        return refuse(host.translated(QStringLiteral("Turns to high Points > ")) + most);
    return TurnsToSend{tb, th, ratio};
}

std::optional<LeavePlan> SetRangePage::planLeave() {
    LeavePlan plan;
    // A cancel writes neither the turns nor the set range.
    if (EtalonnageAnnule)
        return plan;
    // In the order the leave writes them: the turns, then the set range and the times.
    if (ModeCalibration->currentIndex() == StaticCalibration) {
        plan.turns = turnsToSend();
        if (!plan.turns)
            return std::nullopt;
    }
    plan.setRange = setRangeToWrite();
    if (!plan.setRange)
        return std::nullopt;
    return plan;
}

bool SetRangePage::EcritToursPoints(const TurnsToSend& turns) {
    // The gear ratio in use is kept for the next start when the turns go, not each time they
    // are checked.
    EcritConfig(QStringLiteral("Rapport"), QString::number(turns.ratio));
    return session().sendTurns(turns.low, turns.high);
}

void SetRangePage::fillCalibrationList() {
    // Filled quietly: the caller decides whether the click handler runs.
    const QSignalBlocker quiet(ModeCalibration);
    ModeCalibration->clear();
    ModeCalibration->addItem(host.translated(QStringLiteral("Static Calibration")));
    ModeCalibration->addItem(host.translated(QStringLiteral("Dynamic Calibration")));
}

void SetRangePage::Donne_ListeCalibration() {
    fillCalibrationList();
    pagekit::assignListIndex(ModeCalibration, StaticCalibration);
}

void SetRangePage::selectQuickSetModes() {
    pagekit::assignListIndex(ModeCalibration, StaticCalibration);
    pagekit::assignListIndex(ListeUnites, 1);
}

void SetRangePage::showQuickSetCalibration() {
    IndexFocus = 1;
    ValeurEtalonnageHaut[0]->setText(QStringLiteral("0"));
    ValeurEtalonnageBas[0]->setText(QStringLiteral("0"));
    ValeurEtalonnageHaut[1]->setText(QStringLiteral("200"));
    ValeurEtalonnageBas[1]->setText(QStringLiteral("20"));
    ValeurEtalonnageTopBas->setText(QStringLiteral("1"));
    ValeurEtalonnageTopHaut->setText(QStringLiteral("1"));
}

void SetRangePage::refillCalibrationList() {
    const int mode = ModeCalibration->currentIndex();
    if (mode != StaticCalibration && mode != DynamicCalibration) {
        Donne_ListeCalibration();
        return;
    }
    fillCalibrationList();
    {
        const QSignalBlocker quiet(ModeCalibration);
        ModeCalibration->setCurrentIndex(mode);
    }
    captionCalibrationSteps(mode == DynamicCalibration);
}

void SetRangePage::captionCalibrationSteps(bool dynamic) {
    LabelEtalonnagePointBas->setText(
        host.translated(dynamic ? QStringLiteral("4 - Adjust valve to 4 mA pressure")
                                : QStringLiteral("4 - Turns to Low Point")));
    LabelEtalonnagePointHaut->setText(
        host.translated(dynamic ? QStringLiteral("5 - Adjust valve to 20 mA pressure")
                                : QStringLiteral("5 - Turns to High Point")));
    TexteGuidance->setPlainText(units::linesWithCrLf(host.translated(
        dynamic ? QStringLiteral("LabelGuidanceDynamic") : QStringLiteral("LabelGuidanceStatic"))));
}

void SetRangePage::placeCalibrationSteps(bool dynamic) {
    // A step's caption runs up to the control beside it: the turns box in the static
    // calibration, the teach button in the dynamic one, whose longer texts take the room of
    // the hidden turns box. Its frame follows it.
    for (const auto& [label, turns, teach, shape] :
         {std::tuple(LabelEtalonnagePointBas, ValeurEtalonnageTopBas, EtalonnagePointBas,
                     ShapeLabelEtalonnagePointBas),
          std::tuple(LabelEtalonnagePointHaut, ValeurEtalonnageTopHaut, EtalonnagepointHaut,
                     ShapeLabelEtalonnagePointHaut)}) {
        const QWidget* beside = dynamic ? static_cast<QWidget*>(teach) : turns;
        label->resize(beside->x() - StepCaptionGap - label->x(), label->height());
        host.encadrement(label, shape);
    }
}

void SetRangePage::ModeCalibration_Click() {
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
        placeCalibrationSteps(dynamic);
        captionCalibrationSteps(dynamic);
    }
    host.Donne_Resume();
}
