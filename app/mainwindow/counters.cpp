// Counters, timing and alarm display: how the device has been working (commands,
// temperatures, current, end-of-course counts) on the "Display" page, and the readers that
// fill it and the "Configuration", "Alarms" and "Maintenance" pages through their methods.

#include "app/configuration/configurationencoding.h"
#include "app/decoders/firmwareversion.h"
#include "app/decoders/memorymap.h"
#include "app/decoders/readingfields.h"
#include "app/mainwindow/mainscreen.h"
#include "app/numbers/numbers.h"
#include "platform/ui/desktop.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

// One flag sets the scale of all three values, though the temperatures go to the display page and
// the current to the configuration page.
void MainScreen::showTemperatures(int rawMax, int rawMin, int rawCurrent, bool tenths) {
    display().showTemperatures(rawMax, rawMin, tenths);
    configuration().showMaxCurrent(reading::maxCurrentMilliamps(rawCurrent, tenths));
}

// Fills the pages as the blocks arrive, so a false return can leave the earlier fields already
// showing new values and the later ones untouched.
bool MainScreen::AfficheCompteursV3(bool AvecMaintenance) {
    using namespace memmap;
    // Every field is decoded from a block that has just arrived; the first failed exchange
    // ends the reader.
    const auto block = [this](int address, int count) {
        return session().LitEEpromFast(address, true, count) == DeviceSession::BlockRead::Copied;
    };
    // A reference, not a copy: each block read below changes the bytes seen through it, so a field
    // may be decoded only after its block has arrived.
    const auto& image = ImageEEprom;

    // With AvecMaintenance the maintenance page does the whole reading, and none of the fields
    // below are read or shown.
    if (AvecMaintenance)
        return maintenance().showMaintenanceCounters();

    // These eight bytes hold both 32-bit error counters.
    if (!block(TopsErrors, 8))
        return false;
    maintenance().showErrorCounters(i32(image, TopsErrors), i32(image, CmaxErrors));

    // Bytes 32-53 and 55-76; byte 54 is not read.
    if (!block(32, 22) || !block(55, 22))
        return false;
    display().showCommandCounts(i32(image, MotorCommands), i32(image, TotalCommandTime));
    showTemperatures(i16(image, MaxTemperature), i16(image, MinTemperature),
                     i16(image, MaxMotorCurrent), true);

    // The marker goes to showTimes along with the two raw times, as they cannot be read without
    // knowing their encoding. Either a missing marker or a refusal by showTimes ends the reader.
    const std::optional<std::uint8_t> marker = session().LitEEprom(TimeEncodingMarker);
    if (!marker ||
        !configuration().showTimes(i16(image, ActionTime), i16(image, RestTime), *marker))
        return false;

    display().showEndOfCourseCounts(VersionSup160 == 1);
    // Without VersionSup160 at 1 the reading is complete here and counts as a success; the fields
    // below are not requested.
    if (VersionSup160 != 1)
        return true;
    // Bytes 0-19 and 21-30; byte 20 is not read. Bytes 0-1 are the dead band of the
    // set-range reader.
    if (!block(DeadBand, 20))
        return false;
    // Noted only once the block has arrived, so that the dead band in the image is tied to the
    // device it came from.
    deadBandDevice = UsbId;
    if (!block(21, 10))
        return false;
    configuration().showLossOfSignal(image[LossOfSignal]);
    // The order is high threshold, low threshold, direction bits, high hysteresis, low hysteresis;
    // AfficheCompteursV2 has to build the same one.
    alarms().showAlarms({image[HighAlarmThreshold], image[LowAlarmThreshold],
                            image[AlarmDirectionBits], image[HighHysteresis],
                            image[LowHysteresis]});
    // Six bytes: three 16-bit values.
    if (!block(EndOfCourseLow, 6))
        return false;
    display().showEndOfCourse(i16(image, EndOfCourseLow), i16(image, EndOfCourseHigh),
                              i16(image, ExtraTops));
    return true;
}

// Shows much the same fields as AfficheCompteursV3 but requests each value separately into local
// variables, without using ImageEEprom. Here too the first failure ends the reader and leaves what
// was already shown.
bool MainScreen::AfficheCompteursV2() {
    using namespace memmap;
    if (!maintenance().showStampsAndCpuCounters())
        return false;
    std::array<std::uint8_t, 4> bootloader{};
    if (!session().readBytes(BootloaderVersion, 2, true, bootloader))
        return false;
    maintenance().showBootloaderVersion(bootloader[0], bootloader[1]);

    std::int32_t count = 0, total = 0;
    // Both values must arrive before either is shown; after a failed first read the second is not
    // attempted.
    if (!session().readInt(MotorCommands, 4, false, count) ||
        !session().readInt(TotalCommandTime, 4, false, total))
        return false;
    display().showCommandCounts(count, total);

    std::int32_t tMax = 0, tMin = 0, current = 0, action = 0, repos = 0;
    if (!session().readInt(MaxTemperature, 2, false, tMax) ||
        !session().readInt(MinTemperature, 2, false, tMin) ||
        !session().readInt(MaxMotorCurrent, 2, false, current))
        return false;
    // The scale depends on the firmware version here, whereas AfficheCompteursV3 always passes
    // tenths.
    showTemperatures(tMax, tMin, current, firmware::usesBlockReads(version_numerique));

    if (!session().readInt(ActionTime, 2, false, action) ||
        !session().readInt(RestTime, 2, false, repos))
        return false;
    configuration().showPlainTimes(action, repos);

    std::array<std::uint8_t, 4> byte23{};
    // Read whatever VersionSup160 is, unlike in AfficheCompteursV3, where this byte comes after
    // the version test.
    if (!session().readBytes(LossOfSignal, 1, false, byte23))
        return false;
    configuration().showLossOfSignal(byte23[0]);

    display().showEndOfCourseCounts(VersionSup160 == 1);
    if (VersionSup160 != 1)
        return true;
    std::array<std::uint8_t, 5> thresholds{};
    for (int address : {HighAlarmThreshold, LowAlarmThreshold, HighHysteresis, LowHysteresis,
                        AlarmDirectionBits}) {
        const std::optional<std::uint8_t> byte = session().LitEEprom(address);
        if (!byte)
            return false;
        // The slot is the distance from HighAlarmThreshold, so the order of the loop does not
        // matter, but the five addresses must lie within 0 to 4 of it.
        thresholds[std::size_t(address - HighAlarmThreshold)] = *byte;
    }
    alarms().showAlarms(thresholds);
    std::int32_t low = 0, high = 0, extra = 0;
    if (!session().readInt(EndOfCourseLow, 2, false, low) ||
        !session().readInt(EndOfCourseHigh, 2, false, high) ||
        !session().readInt(ExtraTops, 2, false, extra))
        return false;
    // readInt fills 32-bit variables; the casts bring the values back to signed 16 bits, so 65535
    // becomes -1, matching i16 in AfficheCompteursV3.
    display().showEndOfCourse(std::int16_t(low), std::int16_t(high), std::int16_t(extra));
    return true;
}
