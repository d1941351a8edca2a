/*
 * Turns raw device values into display texts and numbers through stateless functions; the caller
 * passes flags for the motor type and the firmware's encoding.
 */
#include "app/decoders/readingfields.h"

#include "app/numbers/numbers.h"

#include <cstdlib>

namespace reading {

QString setRangeText(int stored, int divisor, const QString& format) {
    return formatNumber(double(stored) / divisor, format);
}

int gearRatio(bool brushless, bool from300) {
    if (brushless)
        return 150;
    return from300 ? 272 : 864;
}

QString highPointTurns(std::int32_t count, int ratio, bool formatted) {
    // Widened to 64 bits before the absolute value, because the magnitude of -2147483648 does not
    // fit in 32 bits. A count of -6000 at ratio 150 gives 6000 / 600 = 10 turns.
    const double turns = double(std::llabs(std::int64_t(count))) / (4.0 * ratio);
    return formatted ? formatNumber(turns, QStringLiteral("0.000")) : numberText(turns);
}

QString meanDurationText(std::int32_t count, std::int32_t total) {
    // Also keeps a zero count out of the division below.
    if (count <= 0)
        return QStringLiteral("0");
    return numberText(roundHalfEven(double(total) / count));
}

double temperatureCelsius(int raw, bool tenths) {
    return tenths ? raw / 10.0 : raw * 0.11009838 - 30.49721675;
}

QString temperatureText(double celsius) {
    const QString whole = QStringLiteral("#");
    return formatNumber(celsius, whole) + QStringLiteral(" / ") +
           formatNumber(celsius * 1.8 + 32, whole);
}

double maxCurrentMilliamps(int raw, bool tenths) {
    return roundHalfEven(tenths ? raw / 10.0 : raw * 2500.0 / 1024.0);
}

QString endOfCourseText(int low, int high) {
    return QString::number(low) + QStringLiteral(" / ") + QString::number(high);
}

QString extraTopsText(int extraTops) {
    return QStringLiteral("extra tops = ") + QString::number(extraTops);
}

QString bootloaderCaption(std::uint8_t byte766, std::uint8_t byte767) {
    // The product is computed as a number before the texts are joined: byte 767 = 1 and byte 766 =
    // 5 give "105".
    return QStringLiteral("CPU counters (Bootloader V") + QString::number(10 * byte767) +
           QString::number(byte766) + QStringLiteral(")");
}

} // namespace reading
