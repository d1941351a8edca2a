#pragma once
// The output correction: the slope and offset that map the current the device drives onto
// the current it should drive, computed from two meter readings, and the request that sends
// it.

#include <QString>
#include <cstdint>
#include <optional>

namespace outputcal {

struct Correction {
    float slope = 1;   // single precision, as the device keeps it
    double offset = 0; // mA
};

// The correction that maps the readings v4 (output driven to 4 mA) and v20 (driven to
// 20 mA) onto 4 and 20 mA. Equal readings, or readings so close that the slope leaves single
// precision, give the neutral correction (1, 0), and so do readings that are not numbers,
// which the page refuses before it gets here.
Correction fromReadings(const QString& v4, const QString& v20);

// The correction held in the slope and offset boxes, as "Read Calibration" shows it; nullopt
// when the slope is no number a single holds or the offset is no number.
std::optional<Correction> fromBoxes(const QString& slope, const QString& offset);

// The offset as the device takes it: mA x 1000 rounded half to even, within -32767..32767.
std::int16_t offsetWord(double offset);

// A single as text: its plain conversion at single precision (7 significant digits).
QString singleText(float value);

} // namespace outputcal
