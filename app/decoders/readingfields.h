#pragma once
// How the read-all sequence shows device fields on the pages: set range, high point,
// command statistics, temperatures, current, end-of-course counts and the bootloader
// version. Free functions over values already taken from device memory.

#include <QString>
#include <cstdint>

namespace reading {

// A set-range value stored times its divisor, shown in the unit's display format.
QString setRangeText(int stored, int divisor, const QString& format);

// Gear ratio of the motor: 150 for the brushless motor, else 272 from firmware 3.00 and
// 864 below. A turn is 4 x ratio motor counts.
int gearRatio(bool brushless, bool from300);
// Turns to the high point: the magnitude of the count over 4 x ratio, "0.000" when
// formatted, else its plain text. The most negative count keeps its full magnitude.
QString highPointTurns(std::int32_t count, int ratio, bool formatted);

// Mean command duration: total / count rounded to a whole number (halves to even), "0"
// when there is no command.
QString meanDurationText(std::int32_t count, std::int32_t total);
// Temperatures: tenths of a degree Celsius from firmware 3.00, raw x 0.11009838 -
// 30.49721675 below.
double temperatureCelsius(int raw, bool tenths);
// "25 / 77": degrees Celsius, then Fahrenheit, each whole with "#" (0 shows empty).
QString temperatureText(double celsius);
// Maximum motor current in whole mA: raw / 10 from firmware 3.00, raw x 2500 / 1024
// below, rounded half to even.
double maxCurrentMilliamps(int raw, bool tenths);
// "L / H": end-of-course detections at the low and the high end.
QString endOfCourseText(int low, int high);
QString extraTopsText(int extraTops);
// The caption of the CPU counters frame with the bootloader version of bytes 766-767:
// "CPU counters (Bootloader V" then 10 x byte 767 and byte 766 as texts, then ")".
QString bootloaderCaption(std::uint8_t byte766, std::uint8_t byte767);

} // namespace reading
