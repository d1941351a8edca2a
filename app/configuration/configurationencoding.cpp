/*
 * Converts times between seconds and raw device values, and raw dead bands to text in mA, from the
 * arguments alone. The two time directions use separately rounded constants, so a round trip is
 * close, not exact.
 */
#include "app/configuration/configurationencoding.h"

#include "app/numbers/numbers.h"

#include <cmath>

namespace config {

long actionTimeRaw(double seconds) {
    // 0.3 s gives 52.284, stored as 52, which actionTimeSeconds turns back into 0.2959 s.
    return seconds == 0 ? 0 : long(roundHalfEven(seconds * 92.37 + 24.573));
}

long restTimeRaw(double seconds) {
    return seconds == 0 ? 0 : long(roundHalfEven(seconds * 92.55 - 51.39));
}

double actionTimeSeconds(int raw) {
    return raw == 0 ? 0.0 : raw * 0.0108 - 0.2657;
}

double restTimeSeconds(int raw) {
    return raw == 0 ? 0.0 : raw * 0.0105 + 0.5997;
}

QString timeText(double seconds) {
    // 0.96 rounds to "1.0" here, so it is shown as "1".
    const QString tenths = formatNumber(seconds, QStringLiteral("0.0"));
    return textToNumber(tenths).value_or(0) >= 1 ? formatNumber(seconds, QStringLiteral("0"))
                                                 : tenths;
}

float deadBandCountsPerMilliamp(bool from300) {
    return from300 ? 177.0f : 40.96f;
}

QString deadBandText(double raw, float k0, float k1, bool offsetMode, bool from300) {
    if (!std::isfinite(raw))
        return QStringLiteral("0.000");
    float v = 0;
    if (offsetMode) {
        // A negative offset counts as 0 too.
        if (k1 < 0.01f)
            k1 = 0;
        if (k0 != 0)
            v = float((raw - k1) / k0);
    } else if (k0 != 0) {
        v = float(std::fabs(raw / k0));
    }
    v = v / deadBandCountsPerMilliamp(from300);
    return formatNumber(roundHalfEven(v, 3), QStringLiteral("0.000"));
}

} // namespace config
