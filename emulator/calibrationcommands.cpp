// What the emulated device does for the calibration requests: it enters and leaves its
// calibration mode, takes the low and high points from the turns it is sent or from the
// motor position when they are taught, runs its motor on the jog requests and corrects its
// input from the currents it is told. Its memory changes as a real device's does. Points,
// turns and jog outside calibration mode (or with a signal out of range) are acknowledged
// and ignored; only the leave request says whether the device did what it was asked.

#include "app/protocol/protocol.h"
#include "emulator/device.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace emu {

namespace {

constexpr int HighPointCount = 6;      // i32, motor counts from the low to the high point
constexpr int LossOfSignal = 23;       // bits 4-5
constexpr int InputSlope = 112;        // device float
constexpr int InputOffset = 116;       // i16, mA x 1000
constexpr int CountsPerTurnUnit = 4;   // the turns request counts in quarters of a count
constexpr int MotorCountsPerStep = 68; // how far a running motor gets between two requests
constexpr char Refused = 0;

int at(const QByteArray& packet, int i) {
    return i < packet.size() ? int(std::uint8_t(packet[i])) : 0;
}

QByteArray replyOf(int code) {
    return QByteArray(1, char(code));
}

void putI32(QByteArray& mem, int address, std::int32_t value) {
    const auto u = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        mem[address + i] = char((u >> (8 * i)) & 0xFF);
}

void putI16(QByteArray& mem, int address, int value) {
    mem[address] = char(value & 0xFF);
    mem[address + 1] = char((value >> 8) & 0xFF);
}

// A float in the device's layout: IEEE from firmware 1.60, the microcontroller's own before.
void putDeviceFloat(QByteArray& mem, int address, float value, bool ieee) {
    const auto u = std::bit_cast<std::uint32_t>(value);
    int b0 = u & 0xFF, b1 = (u >> 8) & 0xFF, b2 = (u >> 16) & 0xFF, b3 = u >> 24;
    if (!ieee) {
        const int exponent = ((b3 << 1) | (b2 >> 7)) & 0xFF;
        b2 = (b3 & 0x80) | (b2 & 0x7F);
        b3 = exponent;
    }
    for (int b : {b0, b1, b2, b3})
        mem[address++] = char(b);
}

} // namespace

std::int32_t EmulatedDevice::heldStroke() const {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | byteAt(HighPointCount + i);
    return std::int32_t(v);
}

void EmulatedDevice::motorMoves() {
    if (calib.motor == MOTEUR_PLUS)
        calib.position += MotorCountsPerStep;
    else if (calib.motor == MOTEUR_MOINS)
        calib.position -= MotorCountsPerStep;
}

QByteArray EmulatedDevice::calibrationMode(const QByteArray& packet) {
    if (at(packet, 1) == 1) {
        // Entering starts from the points the device holds.
        calib.on = true;
        calib.low = 0;
        calib.high = heldStroke();
        calib.pointsGiven = false;
        return replyOf(REQ_MODE_ETALONNAGE);
    }
    // Leaving stops the motor first. New points without any travel between them make no
    // calibration: the device stays in calibration mode and says so.
    calib.motor = MOTEUR_ARRET;
    if (!calib.on)
        return replyOf(REQ_MODE_ETALONNAGE);
    if (calib.pointsGiven && calib.low == calib.high) {
        // The new points are dropped: a second leave goes with the points held before.
        calib.low = 0;
        calib.high = heldStroke();
        calib.pointsGiven = false;
        return replyOf(Refused);
    }
    calib.on = false;
    if (calib.pointsGiven)
        putI32(mem, HighPointCount, calib.high - calib.low);
    if (const int action = at(packet, 2); action <= 2)
        mem[LossOfSignal] = char((byteAt(LossOfSignal) & 0xCF) | (action << 4));
    return replyOf(REQ_MODE_ETALONNAGE);
}

QByteArray EmulatedDevice::calibrationPoint(const QByteArray& packet) {
    const int code = at(packet, 0);
    // The signal of the point: tenths of a mA from firmware 1.97, whole mA before.
    const bool tenths = cfg.versionNumber() >= 197;
    const int v = at(packet, 1);
    if (!calib.on || v < (tenths ? 40 : 4) || v > (tenths ? 200 : 20))
        return replyOf(code);
    (code == REQ_POINT_BAS ? calib.low : calib.high) = calib.position;
    calib.pointsGiven = true;
    return replyOf(code);
}

QByteArray EmulatedDevice::calibrationMotor(const QByteArray& packet) {
    const int direction = at(packet, 1);
    if (!calib.on || direction > MOTEUR_MOINS)
        return replyOf(REQ_MOTEUR);
    calib.motor = direction;
    return replyOf(REQ_MOTEUR);
}

QByteArray EmulatedDevice::calibrationTurns(const QByteArray& packet) {
    if (!calib.on)
        return replyOf(REQ_TOURS_POINTS);
    // Turns x gear ratio, signed 16-bit, high byte first: to the low point, then from there
    // on to the high point.
    const auto word = [&](int i) {
        return int(std::int16_t(at(packet, i) << 8 | at(packet, i + 1)));
    };
    calib.low = word(1) * CountsPerTurnUnit;
    calib.high = calib.low + word(3) * CountsPerTurnUnit;
    calib.pointsGiven = true;
    return replyOf(REQ_TOURS_POINTS);
}

std::optional<QByteArray> EmulatedDevice::inputCalibration(const QByteArray& packet) {
    const int sub = at(packet, 1);
    if (sub != ETA_VALEUR_POINT_BAS && sub != ETA_VALEUR_POINT_HAUT && sub != ETA_ENTREES)
        return std::nullopt;
    QByteArray reply = packet.left(8);
    if (sub != ETA_ENTREES) {
        float current = 0;
        const QByteArray bytes = packet.mid(2, 4);
        std::memcpy(&current, bytes.constData(), sizeof current);
        (sub == ETA_VALEUR_POINT_BAS ? calib.inputLow : calib.inputHigh) = current;
        return reply;
    }
    // The device read 4 and 20 mA at its two points; the technician's meter said low and
    // high. Without both, or with no span between them, nothing changes.
    if (!calib.inputLow || !calib.inputHigh || !std::isfinite(*calib.inputLow) ||
        !std::isfinite(*calib.inputHigh) || *calib.inputHigh <= *calib.inputLow) {
        reply[1] = Refused;
        return reply;
    }
    const float slope = (*calib.inputHigh - *calib.inputLow) / 16.0f;
    const double offset = std::round((double(*calib.inputLow) - 4.0 * slope) * 1000.0);
    putDeviceFloat(mem, InputSlope, slope, cfg.versionNumber() >= 160);
    putI16(mem, InputOffset, int(std::clamp(offset, -32768.0, 32767.0)));
    return reply;
}

} // namespace emu
