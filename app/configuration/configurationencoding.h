#pragma once
// How the settings of the "Configuration" page are stored in the device: the action and
// rest times (plain seconds below firmware 3.01, a linear encoding from 3.01) and the dead
// band (mA scaled by the measurement gain). Both directions live here so that the reader
// and the writer cannot drift apart.

#include <QString>
#include <cstdint>
#include <optional>

namespace config {

// Byte 82 while the reader converts a device's plain-second times to the 3.01 encoding:
// the times are then in an unknown mix of both encodings. 31 (memmap::TimeEncodingNew)
// marks the end of the conversion.
constexpr std::uint8_t TimeEncodingMigrating = 30;

// Firmware 3.01 and later: raw = Round(s x 92.37 + 24.573) for the action time and
// Round(s x 92.55 - 51.39) for the rest time (halves to even); 0 s is stored as 0.
long actionTimeRaw(double seconds);
long restTimeRaw(double seconds);
// The times are read back as signed 16-bit values: a raw value outside 0..32767 would
// come back as another time.
constexpr bool timeRawFits(long raw) {
    return raw >= 0 && raw <= 32767;
}

// The seconds a 3.01 raw value stands for: raw x 0.0108 - 0.2657 (action) and
// raw x 0.0105 + 0.5997 (rest); a raw value of 0 is 0 s.
double actionTimeSeconds(int raw);
double restTimeSeconds(int raw);
// A decoded time as the page shows it: whole seconds from 1 s ("0"), one decimal below
// ("0.0"), decided on the value shown with one decimal.
QString timeText(double seconds);

// Dead band: raw = |mA x K x gain| rounded, K = 40.96 below firmware 3.00 and 177 from 3.00.
float deadBandCountsPerMilliamp(bool from300);
// The dead band in mA ("0.000") of a raw value with the measurement gain k0 and offset k1.
// Offset mode off: |raw / k0| / K; on: (raw - k1) / k0 / K, an offset below 0.01 counting
// as 0. A gain of 0 gives 0; a raw value that is not a number gives "0.000".
QString deadBandText(double raw, float k0, float k1, bool offsetMode, bool from300);

} // namespace config
