// Counters, timing and alarm display: how the device has been working (commands,
// temperatures, current, end-of-course counts), its action and rest times with their
// one-time conversion to the 3.01 encoding, the loss-of-signal action and the alarm
// settings, and on the "Maintenance" page the stamps, bootloader version and CPU counters.

#include "app/decoders/firmwareversion.h"
#include "app/decoders/memorymap.h"
#include "app/decoders/readingfields.h"
#include "app/configuration/configurationencoding.h"
#include "app/mainwindow/mainscreen.h"
#include "app/numbers/numbers.h"
#include "platform/ui/desktop.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

void MainScreen::showCommandCounts(std::int32_t count, std::int32_t total) {
    NbCommandesMoteur->setText(QString::number(count));
    DureeTotaleCommande->setText(QString::number(total));
    DureeMoyenne->setText(reading::meanDurationText(count, total));
}

void MainScreen::showTemperatures(int rawMax, int rawMin, int rawCurrent, bool tenths) {
    TempMax->setText(reading::temperatureText(reading::temperatureCelsius(rawMax, tenths)));
    TempMin->setText(reading::temperatureText(reading::temperatureCelsius(rawMin, tenths)));
    configuration().ValeurCourantMax->setText(
        numberText(reading::maxCurrentMilliamps(rawCurrent, tenths)));
}

void MainScreen::showTimeCaptions(bool newEncoding) {
    configuration().LabelRangeAction[0]->setText(
        translated(newEncoding ? QStringLiteral("0.3-300 secs") : QStringLiteral("0-3600 secs")));
    configuration().LabelRangeAction[1]->setText(
        translated(newEncoding ? QStringLiteral("0.7-300 secs") : QStringLiteral("0-3600 secs")));
}

void MainScreen::showTimes(std::int16_t rawAction, std::int16_t rawRepos, std::uint8_t marker) {
    const bool newEncoding = firmware::newTimeEncoding(version_numerique);
    showTimeCaptions(newEncoding);
    if (!newEncoding) {
        configuration().ValeurAction->setText(QString::number(rawAction));
        configuration().ValeurRepos->setText(QString::number(rawRepos));
        return;
    }
    if (marker == config::TimeEncodingMigrating) {
        // A conversion was cut short: each time may be in either encoding, and guessing
        // would show (and later write back) a wrong time.
        configuration().ValeurAction->clear();
        configuration().ValeurRepos->clear();
        platform::messageBox(translated(QStringLiteral(
                                 "The action and rest times of this device were being converted "
                                 "to the encoding of its firmware when the link failed, so they "
                                 "are unknown. Enter them on the Configuration page and write "
                                 "the configuration.")),
                             platform::Buttons::Ok, platform::Icon::Exclamation);
        return;
    }
    if (!memmap::timesInNewEncoding(marker)) {
        migrateTimes(rawAction, rawRepos);
        return;
    }
    const auto show = [](QLineEdit* box, std::int16_t raw, double seconds) {
        if (raw == 0) {
            box->setText(QStringLiteral("0"));
            return;
        }
        box->setText(numberText(seconds));
        box->setText(config::timeText(seconds));
    };
    show(configuration().ValeurAction, rawAction, config::actionTimeSeconds(rawAction));
    show(configuration().ValeurRepos, rawRepos, config::restTimeSeconds(rawRepos));
}

void MainScreen::migrateTimes(std::int16_t rawAction, std::int16_t rawRepos) {
    // The device still holds plain seconds, read just now.
    configuration().ValeurAction->setText(QString::number(rawAction));
    configuration().ValeurRepos->setText(QString::number(rawRepos));
    const auto seconds = [](QLineEdit* box) {
        double s = textToNumber(box->text()).value_or(0);
        if (s >= 1) {
            s = std::trunc(s);
            box->setText(numberText(s));
        }
        return s;
    };
    const long action = config::actionTimeRaw(seconds(configuration().ValeurAction));
    const long repos = config::restTimeRaw(seconds(configuration().ValeurRepos));
    if (!config::timeRawFits(action) || !config::timeRawFits(repos)) {
        // Nothing is written: the device keeps its times and the technician sets them.
        platform::messageBox(
            translated(QStringLiteral("The action and rest times of this device (%1 s and %2 s) "
                                      "cannot be converted to the encoding of its firmware; "
                                      "nothing was written. Enter them on the Configuration "
                                      "page and write the configuration."))
                .arg(rawAction)
                .arg(rawRepos),
            platform::Buttons::Ok, platform::Icon::Exclamation);
        return;
    }

    // Byte 82 says "converting" until both times are written, so that a conversion cut
    // short is never taken for plain seconds and converted twice. Each write must succeed
    // before the next one goes out.
    using namespace memmap;
    const std::pair<int, long> writes[] = {
        {TimeEncodingMarker, config::TimeEncodingMigrating},
        {ActionTime + 1, action >> 8},
        {ActionTime, action & 0xFF},
        {RestTime + 1, repos >> 8},
        {RestTime, repos & 0xFF},
        {TimeEncodingMarker, TimeEncodingNew},
    };
    for (const auto& [address, value] : writes) {
        EcritEEprom(address, int(value));
        if (linkFailed())
            return;
    }
}

void MainScreen::showLossOfSignal(std::uint8_t byte23) {
    const int action = memmap::lossOfSignalAction(byte23);
    if (action != memmap::NoAction) {
        configuration().PerteSignal[std::size_t(action)]->setChecked(true);
        return;
    }
    // Both bits set name no action: no option is selected.
    for (QRadioButton* option : configuration().PerteSignal) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

void MainScreen::showEndOfCourse(std::int16_t low, std::int16_t high, std::int16_t extraTops) {
    LabelNbFDC->setText(reading::endOfCourseText(low, high));
    LabelExtraTops->setText(reading::extraTopsText(extraTops));
}

void MainScreen::AfficheCompteursV3(bool AvecMaintenance) {
    using namespace memmap;
    // Every field is decoded from a block that has just arrived; the first failed exchange
    // ends the reader.
    const auto block = [this](int address, int count) {
        return LitEEpromFast(address, true, count) == count;
    };
    const auto& image = ImageEEprom;

    if (AvecMaintenance) {
        maintenancePage->showMaintenanceCounters();
        return;
    }

    if (!block(TopsErrors, 8))
        return;
    maintenancePage->showErrorCounters(i32(image, TopsErrors), i32(image, CmaxErrors));

    // Bytes 32-53 and 55-76; byte 54 is not read.
    if (!block(32, 22) || !block(55, 22))
        return;
    showCommandCounts(i32(image, MotorCommands), i32(image, TotalCommandTime));
    showTemperatures(i16(image, MaxTemperature), i16(image, MinTemperature),
                     i16(image, MaxMotorCurrent), true);

    const std::uint8_t marker = LitEEprom(TimeEncodingMarker);
    if (linkFailed())
        return;
    showTimes(i16(image, ActionTime), i16(image, RestTime), marker);
    if (linkFailed())
        return;

    LabelNbFDC->setVisible(VersionSup160 == 1);
    if (VersionSup160 != 1)
        return;
    // Bytes 0-19 and 21-30; byte 20 is not read. Bytes 0-1 are the dead band of the
    // set-range reader.
    if (!block(DeadBand, 20))
        return;
    deadBandDevice = UsbId;
    if (!block(21, 10))
        return;
    showLossOfSignal(image[LossOfSignal]);
    alarmsPage->showAlarms({image[HighAlarmThreshold], image[LowAlarmThreshold],
                            image[AlarmDirectionBits], image[HighHysteresis],
                            image[LowHysteresis]});
    if (!block(EndOfCourseLow, 6))
        return;
    showEndOfCourse(i16(image, EndOfCourseLow), i16(image, EndOfCourseHigh), i16(image, ExtraTops));
}

void MainScreen::AfficheCompteursV2() {
    using namespace memmap;
    if (!maintenancePage->showStampsAndCpuCounters())
        return;
    std::array<std::uint8_t, 4> bootloader{};
    if (!readBytes(BootloaderVersion, 2, true, bootloader))
        return;
    maintenancePage->showBootloaderVersion(bootloader[0], bootloader[1]);

    std::int32_t count = 0, total = 0;
    if (!readInt(MotorCommands, 4, false, count) || !readInt(TotalCommandTime, 4, false, total))
        return;
    showCommandCounts(count, total);

    std::int32_t tMax = 0, tMin = 0, current = 0, action = 0, repos = 0;
    if (!readInt(MaxTemperature, 2, false, tMax) || !readInt(MinTemperature, 2, false, tMin) ||
        !readInt(MaxMotorCurrent, 2, false, current))
        return;
    showTemperatures(tMax, tMin, current, firmware::usesBlockReads(version_numerique));

    if (!readInt(ActionTime, 2, false, action) || !readInt(RestTime, 2, false, repos))
        return;
    showTimeCaptions(false);
    configuration().ValeurAction->setText(QString::number(action));
    configuration().ValeurRepos->setText(QString::number(repos));

    std::array<std::uint8_t, 4> byte23{};
    if (!readBytes(LossOfSignal, 1, false, byte23))
        return;
    showLossOfSignal(byte23[0]);

    LabelNbFDC->setVisible(VersionSup160 == 1);
    if (VersionSup160 != 1)
        return;
    std::array<std::uint8_t, 5> alarms{};
    for (int address : {HighAlarmThreshold, LowAlarmThreshold, HighHysteresis, LowHysteresis,
                        AlarmDirectionBits}) {
        alarms[std::size_t(address - HighAlarmThreshold)] = LitEEprom(address);
        if (linkFailed())
            return;
    }
    alarmsPage->showAlarms(alarms);
    std::int32_t low = 0, high = 0, extra = 0;
    if (!readInt(EndOfCourseLow, 2, false, low) || !readInt(EndOfCourseHigh, 2, false, high) ||
        !readInt(ExtraTops, 2, false, extra))
        return;
    showEndOfCourse(std::int16_t(low), std::int16_t(high), std::int16_t(extra));
}
