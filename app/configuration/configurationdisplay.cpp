// What the window and the device's readers show on the "Configuration" page: the maximum
// current, the action and rest times with their one-time conversion to the 3.01 encoding,
// the loss-of-signal action and the dead band; the captions, layout and start values the
// window gives it; its lines of the summary.

#include "app/configuration/configurationencoding.h"
#include "app/configuration/configurationpage.h"
#include "app/decoders/firmwareversion.h"
#include "app/decoders/memorymap.h"
#include "app/numbers/numbers.h"
#include "app/pagekit/pagecontrols.h"
#include "app/pagekit/pagehost.h"
#include "app/pagekit/tabletextbox.h"
#include "app/session/devicesession.h"
#include "platform/ui/desktop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

bool ConfigurationPage::isBrushless() const {
    return Brushless->isChecked();
}

void ConfigurationPage::showMaxCurrent(double milliamps) {
    ValeurCourantMax->setText(numberText(milliamps));
}

// Index 0 is the action time, 1 the rest time. The encoding is remembered so that applyLanguage
// can translate the same ranges again.
void ConfigurationPage::showTimeCaptions(bool newEncoding) {
    timeCaptionsOfNewEncoding = newEncoding;
    LabelRangeAction[0]->setText(host.translated(newEncoding ? QStringLiteral("0.3-300 secs")
                                                             : QStringLiteral("0-3600 secs")));
    LabelRangeAction[1]->setText(host.translated(newEncoding ? QStringLiteral("0.7-300 secs")
                                                             : QStringLiteral("0-3600 secs")));
}

void ConfigurationPage::showPlainTimes(std::int32_t action, std::int32_t repos) {
    showTimeCaptions(false);
    ValeurAction->setText(QString::number(action));
    ValeurRepos->setText(QString::number(repos));
}

// Shows plain seconds for firmware without the new encoding, empty boxes when the marker says
// "converting", converted times when it does not say "new", and decoded times otherwise. False
// comes only from a failed write in migrateTimes.
bool ConfigurationPage::showTimes(std::int16_t rawAction, std::int16_t rawRepos,
                                  std::uint8_t marker) {
    if (!firmware::newTimeEncoding(session().version_numerique)) {
        showPlainTimes(rawAction, rawRepos);
        return true;
    }
    showTimeCaptions(true);
    // This test must come before the call of migrateTimes below, which takes the raw values for
    // plain seconds.
    if (marker == config::TimeEncodingMigrating) {
        // A conversion was cut short: each time may be in either encoding, and guessing
        // would show (and later write back) a wrong time.
        ValeurAction->clear();
        ValeurRepos->clear();
        platform::messageBox(host.translated(QStringLiteral(
                                 "The action and rest times of this device were being converted "
                                 "to the encoding of its firmware when the link failed, so they "
                                 "are unknown. Enter them on the Configuration page and write "
                                 "the configuration.")),
                             platform::Buttons::Ok, platform::Icon::Exclamation);
        return true;
    }
    if (!memmap::timesInNewEncoding(marker))
        return migrateTimes(rawAction, rawRepos);
    const auto show = [](QLineEdit* box, std::int16_t raw, double seconds) {
        if (raw == 0) {
            box->setText(QStringLiteral("0"));
            return;
        }
        box->setText(numberText(seconds));
        box->setText(config::timeText(seconds));
    };
    show(ValeurAction, rawAction, config::actionTimeSeconds(rawAction));
    show(ValeurRepos, rawRepos, config::restTimeSeconds(rawRepos));
    return true;
}

// True also covers times that cannot be converted, where the device is left as it was; false means
// that a write failed.
bool ConfigurationPage::migrateTimes(std::int16_t rawAction, std::int16_t rawRepos) {
    // The device still holds plain seconds, read just now.
    ValeurAction->setText(QString::number(rawAction));
    ValeurRepos->setText(QString::number(rawRepos));
    // The seconds are taken back from the box, so what is converted is what the page shows. A text
    // that is no number counts as 0.
    const auto seconds = [](QLineEdit* box) {
        double s = textToNumber(box->text()).value_or(0);
        if (s >= 1) {
            s = std::trunc(s);
            box->setText(numberText(s));
        }
        return s;
    };
    // Both raw values are worked out before the first write, so one that does not fit stops the
    // conversion of both.
    const long action = config::actionTimeRaw(seconds(ValeurAction));
    const long repos = config::restTimeRaw(seconds(ValeurRepos));
    if (!config::timeRawFits(action) || !config::timeRawFits(repos)) {
        // Nothing is written: the device keeps its times and the technician sets them.
        platform::messageBox(
            host.translated(
                    QStringLiteral("The action and rest times of this device (%1 s and %2 s) "
                                   "cannot be converted to the encoding of its firmware; "
                                   "nothing was written. Enter them on the Configuration "
                                   "page and write the configuration."))
                .arg(rawAction)
                .arg(rawRepos),
            platform::Buttons::Ok, platform::Icon::Exclamation);
        return true;
    }

    // Byte 82 says "converting" until both times are written, so that a conversion cut
    // short is never taken for plain seconds and converted twice. Each write must succeed
    // before the next one goes out.
    using namespace memmap;
    // The low byte sits at the lower address: a raw value of 300 (0x012C) puts 1 at ActionTime + 1
    // and 44 at ActionTime. The array order is the write order, so the marker has to stay both
    // first and last.
    const std::pair<int, long> writes[] = {
        {TimeEncodingMarker, config::TimeEncodingMigrating},
        {ActionTime + 1, action >> 8},
        {ActionTime, action & 0xFF},
        {RestTime + 1, repos >> 8},
        {RestTime, repos & 0xFF},
        {TimeEncodingMarker, TimeEncodingNew},
    };
    // If the first marker write fails, no time byte has been sent. If a later one fails, the
    // marker was already set to "converting", and showTimes then empties the boxes and asks for
    // the times instead of converting again.
    for (const auto& [address, value] : writes)
        if (!session().EcritEEprom(address, int(value)))
            return false;
    return true;
}

void ConfigurationPage::showLossOfSignal(std::uint8_t byte23) {
    const int action = memmap::lossOfSignalAction(byte23);
    if (action != memmap::NoAction) {
        PerteSignal[std::size_t(action)]->setChecked(true);
        return;
    }
    // Both bits set name no action: no option is selected.
    for (QRadioButton* option : PerteSignal) {
        // Qt does not let the checked button of an auto-exclusive group be unchecked by
        // setChecked(false), so exclusivity is lifted for the change and put back at once.
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

// A raw value that cannot be converted returns false before the box or the label is touched.
// Otherwise both get the same text with two decimals.
bool ConfigurationPage::showDeadBand(std::int16_t raw) {
    const std::optional<QString> milliamps = BrutVersBandeMorte(raw, false);
    if (!milliamps)
        return false;
    BandeMorte->setText(formatNumber(textToNumber(*milliamps).value_or(0), QStringLiteral("0.00")));
    LabelDeadBand->setText(BandeMorte->text());
    return true;
}

void ConfigurationPage::clearValues() {
    LabelDeadBand->clear();
    for (QLineEdit* box : {ValeurCourantMax, ValeurAction, ValeurRepos, BandeMorte})
        box->clear();
}

void ConfigurationPage::applyLayout(const ConfigurationLayout& layout) {
    setBrushless(layout.brushless);
    texteSpring->setVisible(layout.texteSpringVisible);
    // An unset textChoice2Visible leaves the visibility of TextChoice2 as it was; the layout's
    // other flags are applied each time.
    if (layout.textChoice2Visible)
        TextChoice2->setVisible(*layout.textChoice2Visible);
    for (QRadioButton* option : choice)
        option->setVisible(layout.choiceVisible);
    ListeVanne->setVisible(layout.listeVanneVisible);
}

void ConfigurationPage::showValveSizes(bool shown) {
    for (std::size_t i = 0; i < 4; ++i) {
        LabelQuelm[i]->setVisible(shown);
        LabelvaleurQuelm[i]->setVisible(shown);
    }
    ListeVanne->setVisible(shown);
}

void ConfigurationPage::showBrushlessChoice() {
    Brushless->show();
}

// Gives the index of the selected option, the same numbering showLossOfSignal uses. With none
// selected it gives 3, the value with both bits set, which matches the state that showLossOfSignal
// shows without a selection.
int ConfigurationPage::lossOfSignalAction() const {
    for (int i = 0; i < int(PerteSignal.size()); ++i)
        if (PerteSignal[std::size_t(i)]->isChecked())
            return i;
    return 3;
}

std::optional<std::int16_t> ConfigurationPage::deadBandToWrite() {
    return BandeMorteVersBrut(BandeMorte->text());
}

// With both flags false the spring guidance shows and the table and valve list are hidden. quelm
// shows the valve list instead of the guidance. tarvix34 alone hides the guidance but leaves
// TextChoice2 and ListeVanne as they were, so their state must be set elsewhere.
void ConfigurationPage::showProductLayout(bool quelm, bool tarvix34) {
    texteSpring->setVisible(!quelm && !tarvix34);
    if (!tarvix34)
        TextChoice2->hide();
    for (QRadioButton* option : choice)
        option->hide();
    if (quelm)
        ListeVanne->show();
    else if (!tarvix34)
        ListeVanne->hide();
}

// A table selects choice[1], the option for which showGuidanceChoice shows TextChoice2, so option
// and text agree. The spring guidance is hidden with or without a table.
void ConfigurationPage::showGuidanceTable(const std::optional<QString>& table) {
    if (table) {
        pagekit::assignOption(choice[1]);
        TextChoice2->show();
        TextChoice2->setPlainText(*table);
    } else {
        TextChoice2->hide();
    }
    texteSpring->hide();
}

void ConfigurationPage::showGuidanceChoice(int Index) {
    TextChoice2->setVisible(Index == 1);
    texteSpring->setVisible(Index != 1);
}

void ConfigurationPage::applyLanguage() {
    // The spring guidance takes the place of its placeholder.
    Shape4->hide();
    texteSpring->move(Shape4->pos());
    texteSpring->setPlainText(linesWithCrLf(host.translated(QStringLiteral("TexteSpring"))));
    pagekit::captionByKeys(host, LabelQuelm, QuelmKeys);
    // The time ranges stay those of the firmware whose times the page shows; the dead band's
    // is the same for every firmware.
    showTimeCaptions(timeCaptionsOfNewEncoding);
    // Only index 2 is left to do, as showTimeCaptions has just set 0 and 1.
    LabelRangeAction[2]->setText(host.translated(QString::fromLatin1(RangeActionKeys[2])));
    ConfigurationNotes[1]->setPlainText(
        linesWithCrLf(host.translated(QStringLiteral("ConfigurationNotes_Quelm"))));
    ConfigurationNotes[0]->setPlainText(
        linesWithCrLf(host.translated(QStringLiteral("ConfigurationNotes_TQV33"))));
}

// Option, key and action number share one index, so the order of LossOfSignalKeys must follow that
// of PerteSignal.
void ConfigurationPage::captionLossOfSignal() {
    for (std::size_t i = 0; i < PerteSignal.size(); ++i)
        PerteSignal[i]->setText(host.translated(QString::fromLatin1(LossOfSignalKeys[i])));
}

void ConfigurationPage::placeFrameShapes() {
    host.encadrement(Programmer, ShapeProgrammer);
}

void ConfigurationPage::showStartValues() {
    PerteSignal[1]->setChecked(true);
    ValeurAction->setText(QStringLiteral("0"));
    ValeurRepos->setText(QStringLiteral("0"));
}

// Gives the same times and loss-of-signal option as showStartValues, and a dead band of 1 as well.
// Only the page changes here; nothing is sent to the device.
void ConfigurationPage::showQuickSetConfiguration() {
    ValeurAction->setText(QStringLiteral("0"));
    ValeurRepos->setText(QStringLiteral("0"));
    BandeMorte->setText(QStringLiteral("1"));
    pagekit::assignOption(PerteSignal[1]);
}

QString ConfigurationPage::brushlessCaption() const {
    return Brushless->text();
}

// The captions come out translated, with the text of the page's own labels as the lookup key. The
// two times get the frame's title in front, joined by a space, to tell which group they belong to.
QList<std::pair<QString, QString>> ConfigurationPage::summaryLines() const {
    const auto T = [this](const QString& key) { return host.translated(key); };
    QList<std::pair<QString, QString>> lines;
    lines.append(
        {T(FramePWM->title()) + QLatin1Char(' ') + T(LabeAction->text()), ValeurAction->text()});
    lines.append(
        {T(FramePWM->title()) + QLatin1Char(' ') + T(LabelRepos->text()), ValeurRepos->text()});
    lines.append({T(LabelBandeMorte->text()), BandeMorte->text()});
    // With no option selected this adds no line, so the list has three entries instead of four.
    // The option's text is passed on as shown, without another translation.
    for (QRadioButton* option : PerteSignal)
        if (option->isChecked())
            lines.append({T(FramePerteDeSignal->title()), option->text()});
    return lines;
}
