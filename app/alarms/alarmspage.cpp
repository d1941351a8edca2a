// The "Alarms" page: its controls, the write of the alarm bytes, the thresholds' marks on the
// curve and the legend icons, and the relay output tests.

#include "app/alarms/alarmspage.h"

#include "app/curve/courbe.h"
#include "app/curve/iconeseuil.h"
#include "app/decoders/memorymap.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagecontrols.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/sharedstate.h"
#include "app/pagekit/validateevent.h"
#include "app/protocol/protocol.h"
#include "app/session/devicesession.h"
#include "platform/ui/desktop.h"
#include "platform/widgets/busypointer.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

using pagekit::place;
using pagekit::styleShape;
using pagekit::surround;

namespace {
// The keystroke check, the check on leaving a box and the write share these limits, so a value
// accepted on the page is not refused later by another bound.
constexpr double ThresholdMax = 100; // per cent of the range
constexpr double HysteresisMax = 10; // per cent of 16 mA
} // namespace

AlarmsPage::AlarmsPage(PageHost& host) : host(host) {}

DeviceSession& AlarmsPage::session() {
    return host.session();
}

template <class T> T* AlarmsPage::make(const QString& name, QWidget* parent) {
    return pagekit::make<T>(host, name, parent);
}

void AlarmsPage::build() {
    // The curve shares this page's left part with the "Display" page.
    const auto entry = [this](QLabel*& label, const QString& labelName, const QString& text,
                              QLineEdit*& box, const QString& boxName, int y) {
        // The references are to the page's pointer fields, which are filled here. The label is
        // placed 2 lower than its box: y = 20 puts the box at 20 and the label at 22.
        label = place(make<QLabel>(labelName, this), 575, y + 2, 200, 20);
        label->setText(text);
        box = place(make<QLineEdit>(boxName, this), 780, y, 70, 22);
    };
    entry(Label14, QStringLiteral("Label14"), QStringLiteral("High threshold (%)"), ValeurSeuilHaut,
          QStringLiteral("ValeurSeuilHaut"), 20);
    entry(LabelValeurHysHaut, QStringLiteral("LabelValeurHysHaut"),
          QStringLiteral("High hysteresis (%)"), ValeurHysHaut, QStringLiteral("ValeurHysHaut"),
          50);
    SeuilAlarmeHaute =
        place(make<QCheckBox>(QStringLiteral("SeuilAlarmeHaute"), this), 575, 80, 300, 22);
    SeuilAlarmeHaute->setText(QStringLiteral("High alarm active above"));
    entry(Label15, QStringLiteral("Label15"), QStringLiteral("Low threshold (%)"), ValeurSeuilBas,
          QStringLiteral("ValeurSeuilBas"), 120);
    entry(LabelValeurHysBas, QStringLiteral("LabelValeurHysBas"),
          QStringLiteral("Low hysteresis (%)"), ValeurHysBas, QStringLiteral("ValeurHysBas"), 150);
    SeuilAlarmeBasse =
        place(make<QCheckBox>(QStringLiteral("SeuilAlarmeBasse"), this), 575, 180, 300, 22);
    SeuilAlarmeBasse->setText(QStringLiteral("Low alarm active above"));
    IconeSeuilHaut = make<IconeSeuil>(QStringLiteral("IconeSeuilHaut"), this);
    // Twips, 1440 to the inch: at 96 dpi 13050 is pixel 870, just right of the entry boxes, which
    // end at 780 + 70 = 850.
    IconeSeuilHaut->moveTwips(13050, 120);
    IconeSeuilBas = make<IconeSeuil>(QStringLiteral("IconeSeuilBas"), this);
    IconeSeuilBas->setNiveauHaut(false);
    IconeSeuilBas->moveTwips(13050, 1620);
    LabelHysteresys =
        place(make<QLabel>(QStringLiteral("LabelHysteresys"), this), 575, 212, 440, 20);
    LabelHysteresys->setText(QStringLiteral("Thresholds 0-100 %, hysteresis 0-10 %"));
    Calibration = place(make<QPushButton>(QStringLiteral("Calibration"), this), 575, 244, 200, 32);
    Calibration->setText(QStringLiteral("Calibrer"));
    ShapeCalibration = make<QFrame>(QStringLiteral("ShapeCalibration"), this);
    styleShape(ShapeCalibration);
    surround(ShapeCalibration, Calibration);
    ShapeCalibration->hide();
    Label18 = place(make<QLabel>(QStringLiteral("Label18"), this), 575, 300, 300, 20);
    Label18->setText(QStringLiteral("Relay outputs 1 and 2"));
    Sortie1 = place(make<QPushButton>(QStringLiteral("Sortie1"), this), 575, 326, 100, 28);
    Sortie1->setText(QStringLiteral("Test"));
    Sortie2 = place(make<QPushButton>(QStringLiteral("Sortie2"), this), 685, 326, 100, 28);
    Sortie2->setText(QStringLiteral("Test"));
    // Connected last: the handlers reach boxes, check boxes and icons through the fields, which
    // must be set before a signal can arrive.
    connectHandlers();
}

// toggled and textChanged also fire when the program changes a control, so showAlarms and
// showQuickSetAlarms redraw the curve without calling PositionneSeuil themselves. The onValidate
// handlers make the separate check that accepts a typed value.
void AlarmsPage::connectHandlers() {
    connect(Calibration, &QPushButton::clicked, this, &AlarmsPage::Calibration_Click);
    connect(SeuilAlarmeHaute, &QCheckBox::toggled, this, &AlarmsPage::SeuilAlarmeHaute_Click);
    connect(SeuilAlarmeBasse, &QCheckBox::toggled, this, &AlarmsPage::SeuilAlarmeBasse_Click);
    connect(ValeurSeuilHaut, &QLineEdit::textChanged, this, &AlarmsPage::ValeurSeuilHaut_Change);
    connect(ValeurSeuilBas, &QLineEdit::textChanged, this, &AlarmsPage::ValeurSeuilBas_Change);
    connect(ValeurHysHaut, &QLineEdit::textChanged, this, &AlarmsPage::ValeurHysHaut_Change);
    connect(ValeurHysBas, &QLineEdit::textChanged, this, &AlarmsPage::ValeurHysBas_Change);
    onValidate(ValeurSeuilHaut, [this](bool& Cancel) { ValeurSeuilHaut_Validate(Cancel); });
    onValidate(ValeurSeuilBas, [this](bool& Cancel) { ValeurSeuilBas_Validate(Cancel); });
    onValidate(ValeurHysHaut, [this](bool& Cancel) { ValeurHysHaut_Validate(Cancel); });
    onValidate(ValeurHysBas, [this](bool& Cancel) { ValeurHysBas_Validate(Cancel); });
    connect(Sortie1, &QPushButton::clicked, this, &AlarmsPage::Sortie1_Click);
    connect(Sortie2, &QPushButton::clicked, this, &AlarmsPage::Sortie2_Click);
}

// b[2], between the thresholds and the hystereses, holds the direction bits. Each setText that
// changes a box runs alarmEntryChanged; while the other threshold is still empty nothing is drawn.
// setChecked emits only on a change, and then redraws with the new direction.
void AlarmsPage::showAlarms(const std::array<std::uint8_t, 5>& b) {
    ValeurSeuilHaut->setText(QString::number(b[0]));
    ValeurSeuilBas->setText(QString::number(b[1]));
    ValeurHysHaut->setText(QString::number(b[3]));
    ValeurHysBas->setText(QString::number(b[4]));
    const memmap::AlarmDirections directions = memmap::alarmDirections(b[2]);
    SeuilAlarmeHaute->setChecked(directions.highAbove);
    SeuilAlarmeBasse->setChecked(directions.lowAbove);
}

// An unchecked box means "below": the set stands for a high alarm above 90 % and a low alarm below
// 10 %, each with a hysteresis of 2 %.
void AlarmsPage::showQuickSetAlarms() {
    ValeurSeuilHaut->setText(QStringLiteral("90"));
    ValeurSeuilBas->setText(QStringLiteral("10"));
    ValeurHysHaut->setText(QStringLiteral("2"));
    ValeurHysBas->setText(QStringLiteral("2"));
    SeuilAlarmeHaute->setChecked(true);
    SeuilAlarmeBasse->setChecked(false);
}

void AlarmsPage::clearValues() {
    for (QLineEdit* box : {ValeurSeuilHaut, ValeurSeuilBas, ValeurHysHaut, ValeurHysBas})
        box->clear();
}

// The direction has no line of its own: it picks the caption of the threshold. A checked high box
// with 90 gives "High Alarm Active Above (%)" and "90". The values are the box texts as they
// stand, accepted or not.
QList<std::pair<QString, QString>> AlarmsPage::summaryLines() const {
    return {{SeuilAlarmeHaute->checkState() != Qt::Unchecked
                 ? QStringLiteral("High Alarm Active Above (%)")
                 : QStringLiteral("High Alarm Active Below (%)"),
             ValeurSeuilHaut->text()},
            {QStringLiteral("High Alarm Hysteresys (%)"), ValeurHysHaut->text()},
            {SeuilAlarmeBasse->checkState() != Qt::Unchecked
                 ? QStringLiteral("Low Alarm Active Above (%)")
                 : QStringLiteral("Low Alarm Active Below(%)"),
             ValeurSeuilBas->text()},
            {QStringLiteral("Low Alarm Hysteresys (%)"), ValeurHysBas->text()}};
}

void AlarmsPage::placeFrameShapes() {
    host.encadrement(Calibration, ShapeCalibration);
}

// Clears only the remembered states and sends nothing; the next click on either test button
// therefore sends 1.
void AlarmsPage::resetRelayTests() {
    EtatSortie1 = false;
    EtatSortie2 = false;
}

// Runs in fixed stages: check the entries, write them, write the direction bits, write the stamp,
// read the device back, confirm. A failure in one stage returns, so the confirmation stands for
// the whole chain.
void AlarmsPage::Calibration_Click() {
    // One table drives both loops, so a box is checked and written from the same row. With 12 in
    // ValeurHysHaut the first loop stops at the third row, before either threshold has been
    // written.
    const struct {
        QLineEdit* box;
        int address;
        double max;
    } values[] = {{ValeurSeuilHaut, memmap::HighAlarmThreshold, ThresholdMax},
                  {ValeurSeuilBas, memmap::LowAlarmThreshold, ThresholdMax},
                  {ValeurHysHaut, memmap::HighHysteresis, HysteresisMax},
                  {ValeurHysBas, memmap::LowHysteresis, HysteresisMax}};
    // A value outside its range would be taken by the device as it is (a threshold of
    // 150 %): the entry box turns red, one box names it and says why, and nothing is written.
    for (const auto& v : values)
        if (IsNumeric(v.box->text()) && !host.ValideSaisie(v.box, 0, v.max)) {
            platform::messageBox(captionOf(v.box) + QStringLiteral(": ") + v.box->toolTip(),
                                 platform::Buttons::Ok, platform::Icon::Critical);
            return;
        }

    // Both objects live until the function returns, early returns included, so they span the
    // writes, the stamp, the read-back and the confirmation.
    const DeviceSession::Sequence sequence(session());
    const BusyPointer busy;
    // A box without a number is left as the device has it. The first exchange that fails
    // ends the write after its one box: no directions, no confirmation, no stamp.
    for (const auto& v : values)
        if (IsNumeric(v.box->text()) && !session().EcritEEprom(v.address, v.box->text()))
            return;
    if (!session().EcritEEprom(memmap::AlarmDirectionBits,
                               memmap::alarmDirectionBits(
                                   {SeuilAlarmeHaute->isChecked(), SeuilAlarmeBasse->isChecked()})))
        return;
    // The stamp goes with the settings, before the read-back, so that the confirmation comes
    // last, once everything has reached the device and come back from it.
    if (!session().EcritTraceEXT(memmap::StampAlarms) || host.sharedState().ReglageRapideEnCours)
        return;
    // Not reached during a quick set: the stamp is still written then, as it stands first in the
    // condition above, but the read-back and the confirmation are skipped.
    if (!host.Lire_Click())
        return;
    platform::messageBox(host.translated(QStringLiteral("Alarms programmed")));
}

// Both thresholds are checked before anything is drawn, and the first bad one ends the call: 150
// in the high box empties it and leaves the low box unread.
void AlarmsPage::PositionneSeuil() {
    for (QLineEdit* box : {ValeurSeuilHaut, ValeurSeuilBas}) {
        const std::optional<double> v = textToNumber(box->text());
        if (!v || *v < 0 || *v > ThresholdMax) {
            // Emptying a box that held text emits textChanged, so alarmEntryChanged runs nested
            // before this call returns. A nested pass that gets here again finds the box empty,
            // where setText emits nothing, and that ends the recursion.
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
    ::Courbe& curve = host.curve();
    curve.AfficheSeuil(true, true, true);
    // A hysteresis that is not a number leaves the curve's thresholds as they were.
    const auto number = [](const QLineEdit* box) {
        return textToNumber(box->text()).value_or(std::numeric_limits<double>::quiet_NaN());
    };
    curve.PositionneSeuil(number(ValeurSeuilHaut), number(ValeurSeuilBas),
                          SeuilAlarmeHaute->isChecked(), SeuilAlarmeBasse->isChecked(),
                          number(ValeurHysHaut), number(ValeurHysBas));
    host.Donne_Resume(false);
}

// A box other than the first three gives the low hysteresis caption, so call this only with one of
// the page's four entry boxes.
QString AlarmsPage::captionOf(const QLineEdit* box) const {
    const QLabel* label = box == ValeurSeuilHaut  ? Label14
                          : box == ValeurSeuilBas ? Label15
                          : box == ValeurHysHaut  ? LabelValeurHysHaut
                                                  : LabelValeurHysBas;
    return label->text().trimmed();
}

// A text in range redraws the curve at once, typed or not, but only one set by the program enters
// acceptedText here. With 90 accepted, typing 15 moves the threshold to 15, and going on to 150
// puts it back at 90.
void AlarmsPage::alarmEntryChanged(QLineEdit* box, double max) {
    // setText clears the modified flag that typing sets: a value the program puts in is
    // accepted as a whole, a typed one when the box is left (the Validate handlers).
    const bool typed = box->isModified();
    if (!host.ValideSaisie(box, 0, max)) {
        // A refused program value drops the box's accepted text, so that a later typing error does
        // not bring back a value from before it.
        if (typed)
            showAcceptedThresholds();
        else
            acceptedText.erase(box);
        return;
    }
    if (!typed)
        acceptedText[box] = box->text();
    host.CalculEquations();
    PositionneSeuil();
}

void AlarmsPage::showAcceptedThresholds() {
    // The curve follows each keystroke that gives a value in range; one that leaves the box
    // out of range puts the thresholds back where the last accepted values have them, not at
    // the keystroke before ("15" on the way to "150").
    const auto accepted = [this](const QLineEdit* box) {
        const auto found = acceptedText.find(box);
        return textToNumber(found == acceptedText.end() ? QString() : found->second)
            .value_or(std::numeric_limits<double>::quiet_NaN());
    };
    // Sets the curve alone. This page's own PositionneSeuil would empty an out-of-range threshold
    // box while the user is still typing in it.
    host.curve().PositionneSeuil(accepted(ValeurSeuilHaut), accepted(ValeurSeuilBas),
                                 SeuilAlarmeHaute->isChecked(), SeuilAlarmeBasse->isChecked(),
                                 accepted(ValeurHysHaut), accepted(ValeurHysBas));
}

// Cancel is set on both outcomes, so the caller's initial value does not matter. This is where a
// typed text becomes the accepted one that showAcceptedThresholds falls back on.
void AlarmsPage::validateEntry(QLineEdit* box, double max, bool& Cancel) {
    Cancel = !host.ValideSaisie(box, 0, max);
    if (!Cancel)
        acceptedText[box] = box->text();
}

// The Change handlers differ only in their box and its limit: 100 for a threshold, 10 for a
// hysteresis. The limit must match the one in the box's Validate handler and in the table of
// Calibration_Click.
void AlarmsPage::ValeurSeuilHaut_Change() {
    alarmEntryChanged(ValeurSeuilHaut, ThresholdMax);
}

void AlarmsPage::ValeurSeuilBas_Change() {
    alarmEntryChanged(ValeurSeuilBas, ThresholdMax);
}

void AlarmsPage::ValeurHysHaut_Change() {
    alarmEntryChanged(ValeurHysHaut, HysteresisMax);
}

void AlarmsPage::ValeurHysBas_Change() {
    alarmEntryChanged(ValeurHysBas, HysteresisMax);
}

void AlarmsPage::ValeurSeuilHaut_Validate(bool& Cancel) {
    validateEntry(ValeurSeuilHaut, ThresholdMax, Cancel);
}

void AlarmsPage::ValeurSeuilBas_Validate(bool& Cancel) {
    validateEntry(ValeurSeuilBas, ThresholdMax, Cancel);
}

void AlarmsPage::ValeurHysHaut_Validate(bool& Cancel) {
    validateEntry(ValeurHysHaut, HysteresisMax, Cancel);
}

void AlarmsPage::ValeurHysBas_Validate(bool& Cancel) {
    validateEntry(ValeurHysBas, HysteresisMax, Cancel);
}

// A direction has no range to check, so it goes straight to PositionneSeuil, which reads both
// check boxes and all four entry boxes afresh.
void AlarmsPage::SeuilAlarmeHaute_Click() {
    PositionneSeuil();
}

void AlarmsPage::SeuilAlarmeBasse_Click() {
    PositionneSeuil();
}

// The state is flipped first and the new one is sent: from false, the first click sends 1 and the
// second 0. state and output must belong to the same relay.
void AlarmsPage::toggleRelayTest(bool& state, int output) {
    state = !state;
    session().EnvoieForcage(output, state ? 1 : 0);
}

void AlarmsPage::Sortie1_Click() {
    toggleRelayTest(EtatSortie1, FORCAGE_SORTIE1);
}

void AlarmsPage::Sortie2_Click() {
    toggleRelayTest(EtatSortie2, FORCAGE_SORTIE2);
}
