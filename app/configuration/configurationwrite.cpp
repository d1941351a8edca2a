// The write side of the "Configuration" page: the loss-of-signal action, the action and rest
// times, the dead band and the maximum motor current, the entry checks of their boxes, and
// the dead-band conversions shared with the readers and the set-range write.

#include "app/configuration/configurationpage.h"

#include "app/basics/bytepacking.h"
#include "app/configuration/configurationencoding.h"
#include "app/configxml/configxml.h"
#include "app/decoders/firmwareversion.h"
#include "app/decoders/memorymap.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/sharedstate.h"
#include "app/pagekit/validateevent.h"
#include "app/session/devicesession.h"
#include "platform/ui/desktop.h"
#include "platform/widgets/busypointer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <limits>
#include <tuple>

namespace {

// From firmware 3.01, the shortest action and rest times other than 0, in seconds.
constexpr double LeastActionTime = 0.3;
constexpr double LeastRestTime = 0.7;

// The corrections the write makes to the time boxes: not both numbers gives two zeros, then
// each box within its range (0-300 s from firmware 3.01, 0-3600 s before); from 3.01 a time
// of a second or more keeps its whole seconds only.
TimesToWrite plannedTimes(const QString& action, const QString& repos, bool newEncoding) {
    TimesToWrite plan{action, repos};
    plan.newEncoding = newEncoding;
    const std::optional<double> a = textToNumber(action);
    const std::optional<double> r = textToNumber(repos);
    if (!a || !r) {
        plan.action = plan.repos = QStringLiteral("0");
        return plan;
    }
    const double top = newEncoding ? 300 : 3600;
    double values[2] = {*a, *r};
    QString* texts[2] = {&plan.action, &plan.repos};
    for (int i = 0; i < 2; ++i) {
        if (values[i] > top) {
            values[i] = top;
            *texts[i] = numberText(top);
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (values[i] < 0) {
            values[i] = 0;
            *texts[i] = QStringLiteral("0");
        }
    }
    if (!newEncoding) {
        plan.actionRaw = long(roundHalfEven(values[0]));
        plan.reposRaw = long(roundHalfEven(values[1]));
        return plan;
    }
    for (int i = 0; i < 2; ++i) {
        if (values[i] >= 1) {
            values[i] = std::trunc(values[i]);
            *texts[i] = numberText(values[i]);
        }
    }
    plan.actionRaw = config::actionTimeRaw(values[0]);
    plan.reposRaw = config::restTimeRaw(values[1]);
    return plan;
}

} // namespace

DeviceSession& ConfigurationPage::session() {
    return host.session();
}

void ConfigurationPage::connectHandlers() {
    connect(Programmer, &QPushButton::clicked, this, &ConfigurationPage::Programmer_Click);
    connect(ProgrammerCourantMax, &QPushButton::clicked, this,
            &ConfigurationPage::ProgrammerCourantMax_Click);
    connect(ValeurAction, &QLineEdit::textChanged, this, &ConfigurationPage::ValeurAction_Change);
    connect(ValeurRepos, &QLineEdit::textChanged, this, &ConfigurationPage::ValeurRepos_Change);
    onValidate(BandeMorte, [this](bool& Cancel) { BandeMorte_Validate(Cancel); });
    for (int i = 0; i < int(PerteSignal.size()); ++i)
        connect(PerteSignal[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                PerteSignal_Click(i);
        });
    connectMotorVariantHandlers();
}

bool ConfigurationPage::timeBoxesAccepted() {
    for (const auto& [caption, box, least] : {std::tuple(LabeAction, ValeurAction, LeastActionTime),
                                              std::tuple(LabelRepos, ValeurRepos, LeastRestTime)}) {
        if (!timeBoxAccepted(box, least)) {
            // The check has marked the box and put why in its tooltip; the click that it
            // refused says so too, naming the entry.
            platform::messageBox(caption->text().trimmed() + QStringLiteral(" : ") + box->toolTip(),
                                 platform::Buttons::Ok, platform::Icon::Critical);
            return false;
        }
    }
    return true;
}

bool ConfigurationPage::Programmer_Click() {
    // A time its own box refuses stops the write before the device is asked anything; the
    // version read below may change the range, so the times are checked again after it.
    if (!timeBoxesAccepted())
        return false;
    const DeviceSession::Sequence sequence(session());
    const BusyPointer busy;
    if (!pagekit::readVersionOrTell(host))
        return false;
    int option = 0;
    while (option < int(PerteSignal.size()) && !PerteSignal[std::size_t(option)]->isChecked())
        ++option;
    // A time its own box refuses, or one the device cannot hold, stops the write before
    // anything changes: a box says why.
    if (!timeBoxesAccepted())
        return false;
    const std::optional<TimesToWrite> times = timesToWrite();
    if (!times)
        return false;
    // The dead band needs the device's gain: a gain that cannot convert it stops the write
    // before anything changes, too.
    const std::optional<std::int16_t> deadBand = BandeMorteVersBrut(BandeMorte->text());
    if (!deadBand)
        return false;

    // The other six bits of byte 23 belong to other settings: a byte that did not arrive
    // intact must not be written back.
    const std::optional<std::uint8_t> byte23 = session().LitEEprom(memmap::LossOfSignal);
    // No option selected clears both bits, as the first option does.
    if (!byte23 || !session().EcritEEprom(memmap::LossOfSignal,
                                          memmap::withLossOfSignalAction(
                                              *byte23, option == memmap::NoAction ? 0 : option)))
        return false;

    // A device that stops answering ends the write at the first failed exchange: one box,
    // no stamp and no confirmation for settings it did not take.
    if (!EcritTempsActionRepos(*times) || !writeDeadBandBytes(*deadBand))
        return false;
    if (!session().EcritTraceEXT(memmap::StampConfiguration))
        return false;
    if (host.sharedState().ReglageRapideEnCours)
        return true;
    if (!host.Lire_Click())
        return false;
    platform::messageBox(host.translated(QStringLiteral("Configuration done")));
    return true;
}

bool ConfigurationPage::writeDeadBandBytes(std::int16_t raw) {
    const Octets deadBand = EntierVersOctets(raw);
    return session().writeBytes(memmap::DeadBand, deadBand);
}

bool ConfigurationPage::writeTimesAndDeadBand(const TimesToWrite& times, std::int16_t deadBand) {
    return EcritTempsActionRepos(times) && writeDeadBandBytes(deadBand);
}

std::optional<TimesToWrite> ConfigurationPage::timesToWrite() {
    const TimesToWrite plan = plannedTimes(ValeurAction->text(), ValeurRepos->text(),
                                           firmware::newTimeEncoding(session().version_numerique));
    if (config::timeRawFits(plan.actionRaw) && config::timeRawFits(plan.reposRaw))
        return plan;
    // From 3.01 a rest time just above 0 encodes below 0, which the device cannot hold.
    platform::messageBox(
        host.translated(
                QStringLiteral("A rest time of %1 s is too short for this device: enter 0 or "
                               "a rest time of at least 0.6 s. Nothing was written."))
            .arg(plan.repos),
        platform::Buttons::Ok, platform::Icon::Exclamation);
    return std::nullopt;
}

bool ConfigurationPage::EcritTempsActionRepos(const TimesToWrite& plan) {
    ValeurAction->setText(plan.action);
    ValeurRepos->setText(plan.repos);

    using namespace memmap;
    // Byte 82 is written after the times only: its "converting" state belongs to the
    // one-time conversion of the reader, and other tools reading this memory take it for
    // plain seconds.
    QList<std::pair<int, long>> writes{{ActionTime + 1, plan.actionRaw >> 8},
                                       {ActionTime, plan.actionRaw & 0xFF},
                                       {RestTime + 1, plan.reposRaw >> 8},
                                       {RestTime, plan.reposRaw & 0xFF}};
    if (plan.newEncoding)
        writes.append({TimeEncodingMarker, TimeEncodingNew});
    for (const auto& [address, value] : std::as_const(writes))
        if (!session().EcritEEprom(address, int(value)))
            return false;
    return true;
}

std::optional<std::int16_t> ConfigurationPage::BandeMorteVersBrut(const QString& texte) {
    const bool from300 = firmware::usesBlockReads(session().version_numerique);
    float d = 0.1f;
    if (const std::optional<double> v = textToNumber(texte)) {
        const float f = float(*v);
        if (!(f < 0.1f) && !(f > 20.0f))
            d = f;
    }
    d = d * config::deadBandCountsPerMilliamp(from300);
    const std::optional<float> gain = session().readCoefficient(0);
    if (!gain)
        return std::nullopt;
    const float k0 = *gain;
    // A blank coefficient cell (bytes FF) is not a number: every minimum below would pass it
    // by, and no dead band can be converted with it.
    if (!std::isfinite(k0)) {
        platform::messageBox(
            host.translated(QStringLiteral("The gain coefficient of this device is not a number (a "
                                           "blank calibration cell), so its dead band cannot be "
                                           "converted. The write stops here: nothing more is sent "
                                           "to the device.")),
            platform::Buttons::Ok, platform::Icon::Critical);
        return std::nullopt;
    }
    double raw = roundHalfEven(std::fabs(double(d * k0)));

    // The least dead band the motor works with.
    std::optional<double> replaced;
    if (Brushless->isChecked()) {
        if (raw < 1)
            replaced = 1;
    } else if (from300) {
        if (raw < 20)
            replaced = 100;
    } else {
        int minimum = configInteger(LitConfig(QStringLiteral("DeadBand")), 0);
        if (minimum < std::numeric_limits<std::int16_t>::min() ||
            minimum > std::numeric_limits<std::int16_t>::max())
            minimum = 0;
        if (raw < minimum)
            replaced = minimum;
    }
    QString sign = QStringLiteral(" < ");
    // The field holds a signed 16-bit value: a larger one would read back as another dead band.
    if (!replaced && raw > std::numeric_limits<std::int16_t>::max()) {
        replaced = std::numeric_limits<std::int16_t>::max();
        sign = QStringLiteral(" > ");
    }
    if (!replaced)
        return std::int16_t(raw);
    raw = *replaced;
    if (!host.sharedState().ReglageRapideEnCours) {
        const std::optional<QString> shown = BrutVersBandeMorte(raw, false);
        if (!shown)
            return std::nullopt;
        platform::messageBox(host.translated(QStringLiteral("LabelBandeMorte")) + sign + *shown);
    }
    return std::int16_t(raw);
}

std::optional<QString> ConfigurationPage::BrutVersBandeMorte(double Brut, bool ModeOffset) {
    const bool from300 = firmware::usesBlockReads(session().version_numerique);
    // After a failed read the device is not asked again: one box is enough.
    const std::optional<float> k0 = session().readCoefficient(0);
    if (!k0)
        return std::nullopt;
    const std::optional<float> k1 = session().readCoefficient(1);
    if (!k1)
        return std::nullopt;
    return config::deadBandText(Brut, *k0, *k1, ModeOffset, from300);
}

void ConfigurationPage::ProgrammerCourantMax_Click() {
    const std::optional<double> milliamps = textToNumber(ValeurCourantMax->text());
    const double raw = milliamps
                           ? roundHalfEven(firmware::usesBlockReads(session().version_numerique)
                                               ? *milliamps * 10
                                               : *milliamps * 1024 / 2500)
                           : 0;
    // The device reads the field back as a signed 16-bit value: a current that does not fit
    // would come back as another one.
    if (!milliamps || raw < 0 || raw > std::numeric_limits<std::int16_t>::max()) {
        platform::messageBox(QStringLiteral("Le Courant Max n'est pas valide"));
        return;
    }
    const DeviceSession::Sequence sequence(session());
    const Octets bytes = EntierVersOctets(raw);
    const BusyPointer busy;
    // The write is the whole handler: a failure has shown its box and nothing follows.
    static_cast<void>(session().writeBytes(memmap::MaxMotorCurrent, bytes));
}

bool ConfigurationPage::timeBoxAccepted(QLineEdit* box, double least) {
    if (!firmware::newTimeEncoding(session().version_numerique))
        return host.ValideSaisie(box, 0, 3600);
    if (!host.ValideSaisie(box, 0, 300))
        return false;
    // With no action time the motor never rests: any rest time up to 300 s passes.
    return textToNumber(ValeurAction->text()).value_or(0) == 0 ||
           host.ValideSaisie(box, least, 300);
}

void ConfigurationPage::ValeurAction_Change() {
    if (timeBoxAccepted(ValeurAction, LeastActionTime))
        host.Donne_Resume();
}

void ConfigurationPage::ValeurRepos_Change() {
    if (timeBoxAccepted(ValeurRepos, LeastRestTime))
        host.Donne_Resume();
}

void ConfigurationPage::BandeMorte_Validate(bool& Cancel) {
    if (!host.ValideSaisie(BandeMorte, 0.1, 20)) {
        Cancel = true;
        return;
    }
    host.Donne_Resume();
}

void ConfigurationPage::PerteSignal_Click(int /*Index*/) {
    host.Donne_Resume();
}
