// The device's commands: one method per request the pages send, each one exchange with the
// device-absent box after a failure.

#include "app/decoders/devicefloat.h"
#include "app/session/devicesession.h"

namespace {
// Builds each command frame and hands it to exchange with the reply length expected for that kind
// of request. The bool results say only that the exchange succeeded, not what the reply contained;
// leaveCalibration is the one that looks inside it. Sub-commands of REQ_ETALONNAGE share one reply
// length, and those that carry a float get its bytes through withSingle.
constexpr int CommandReplyLength = 1;
constexpr int ForcingReplyLength = 3;
constexpr int CalibrationReplyLength = 8;

// The request with the bytes of value as an IEEE single, least significant byte first.
TrameRequete withSingle(TrameRequete request, float value) {
    for (const std::uint8_t b : ieeeBytes(value))
        request.append(int(b));
    return request;
}
} // namespace

bool DeviceSession::teachHighPoint(int signal) {
    return exchange({REQ_POINT_HAUT, signal}, CommandReplyLength).has_value();
}

bool DeviceSession::teachLowPoint(int signal) {
    return exchange({REQ_POINT_BAS, signal}, CommandReplyLength).has_value();
}

bool DeviceSession::driveMotor(int command) {
    return exchange({REQ_MOTEUR, command}, CommandReplyLength).has_value();
}

bool DeviceSession::enterCalibration() {
    return exchange({REQ_MODE_ETALONNAGE, 1}, CommandReplyLength).has_value();
}

// Three outcomes: empty when the exchange failed, false when the device answered but did not
// accept, true when it left. The calibration page stops on the first, and on the second shows its
// controls again for a retry.
std::optional<bool> DeviceSession::leaveCalibration(int lossOfSignalAction) {
    const std::optional<TrameReponse> reply =
        exchange({REQ_MODE_ETALONNAGE, 0, lossOfSignalAction}, CommandReplyLength);
    if (!reply)
        return std::nullopt;
    return reply->value(0) == 1;
}

// Both values arrive already multiplied by the gear ratio and checked to fit a signed 16-bit word
// by turnsToSend; nothing is checked here. With VersionSup197 at 1 the last two bytes are ten
// times larger, 40 and 200 instead of 4 and 20.
bool DeviceSession::sendTurns(double low, double high) {
    const bool tenths = VersionSup197 == 1;
    return exchange({REQ_TOURS_POINTS, OctetHaut(low), OctetBas(low), OctetHaut(high),
                     OctetBas(high), tenths ? 40 : 4, tenths ? 200 : 20},
                    CommandReplyLength)
        .has_value();
}

bool DeviceSession::EnvoieForcage(int n, int v) {
    TrameRequete request{REQ_FORCAGE, n};
    // Only this forcing takes v as two bytes, OctetBas first; the others send it as a single item.
    if (n == FORCAGE_CONSIGNE)
        request << OctetBas(v) << OctetHaut(v);
    else
        request << v;
    return exchange(request, ForcingReplyLength).has_value();
}

bool DeviceSession::endOfCourse(bool on) {
    return exchange({REQ_ETALONNAGE, ETA_FIN_DE_COURSE, on ? 1 : 0}, CalibrationReplyLength)
        .has_value();
}

bool DeviceSession::driveOutput(int subCode) {
    return exchange({REQ_ETALONNAGE, subCode}, CalibrationReplyLength).has_value();
}

bool DeviceSession::writeOutputCorrection(float slope, std::int16_t offsetWord) {
    // Unsigned, so that the shift yields a plain byte: -2 becomes 0xFFFE and goes out as 0xFE,
    // then 0xFF. Shifting the signed value would give -1 for the second.
    const auto word = std::uint16_t(offsetWord);
    return exchange(withSingle({REQ_ETALONNAGE, ETA_ECRIT_SORTIE}, slope)
                        << (word & 0xFF) << (word >> 8),
                    CalibrationReplyLength)
        .has_value();
}

bool DeviceSession::sendInputPoint(int subCode, float milliamps) {
    return exchange(withSingle({REQ_ETALONNAGE, subCode}, milliamps), CalibrationReplyLength)
        .has_value();
}

bool DeviceSession::calibrateInputs() {
    return exchange({REQ_ETALONNAGE, ETA_ENTREES}, CalibrationReplyLength).has_value();
}

bool DeviceSession::autotest() {
    // The device answers with the request code alone; there is nothing to look at.
    return exchange({REQ_AUTOTEST}, CommandReplyLength, ClearTimeOut).has_value();
}
