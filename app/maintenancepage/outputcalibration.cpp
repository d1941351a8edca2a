// The output correction from two meter readings, and its encoding for the device.

#include "app/maintenancepage/outputcalibration.h"

#include "app/numbers/numbers.h"

#include <cmath>
#include <limits>

namespace outputcal {

Correction fromReadings(const QString& v4, const QString& v20) {
    const std::optional<double> low = textToNumber(v4);
    const std::optional<double> high = textToNumber(v20);
    if (!low || !high || *high - *low == 0)
        return {};
    const auto slope = float(16.0 / (*high - *low));
    // A slope beyond single precision would reach the device as infinity.
    if (!std::isfinite(slope))
        return {};
    return {slope, 4.0 - *low * double(slope)};
}

std::optional<Correction> fromBoxes(const QString& slope, const QString& offset) {
    const std::optional<double> s = textToNumber(slope);
    const std::optional<double> o = textToNumber(offset);
    // A slope beyond single precision would reach the device as infinity.
    if (!s || !o || !(std::abs(*s) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return Correction{float(*s), *o};
}

std::int16_t offsetWord(double offset) {
    const double word = roundHalfEven(offset * 1000);
    if (word > 32767)
        return 32767;
    if (word < -32767)
        return -32767;
    return std::int16_t(word);
}

QString singleText(float value) {
    return numberText(QString::number(double(value), 'g', 7).toDouble());
}

} // namespace outputcal
