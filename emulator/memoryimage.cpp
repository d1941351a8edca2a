// The factory state of an emulated device: its memory image and its live values.

#include "emulator/device.h"

#include <QDateTime>

#include <bit>
#include <cmath>

namespace emu {

namespace {

class Image {
public:
    explicit Image(QByteArray& bytes) : b(bytes) {}
    void u8(int at, int v) { b[at] = char(v & 0xFF); }
    void i16(int at, int v) {
        u8(at, v);
        u8(at + 1, v >> 8);
    }
    void i32(int at, std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            u8(at + i, int(u >> (8 * i)));
    }
    // A float in the device's layout: IEEE single from firmware 1.60, before that the
    // microcontroller's own (exponent in the top byte, sign at bit 7 of the byte below).
    void deviceFloat(int at, float v, bool ieee) {
        const auto u = std::bit_cast<std::uint32_t>(v);
        int b0 = u & 0xFF, b1 = (u >> 8) & 0xFF, b2 = (u >> 16) & 0xFF, b3 = u >> 24;
        if (!ieee) {
            const int exponent = ((b3 << 1) | (b2 >> 7)) & 0xFF;
            b2 = (b3 & 0x80) | (b2 & 0x7F);
            b3 = exponent;
        }
        u8(at, b0);
        u8(at + 1, b1);
        u8(at + 2, b2);
        u8(at + 3, b3);
    }
    void text(int at, const QByteArray& t, int width) {
        for (int i = 0; i < width; ++i)
            u8(at + i, i < t.size() ? t[i] : ' ');
    }

private:
    QByteArray& b;
};

// Device date of a moment outside leap years: plain seconds since 1970 in local time.
std::int32_t deviceDate(int year, int month, int day, int hour, int minute) {
    const QDateTime moment(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
    return std::int32_t(moment.toSecsSinceEpoch());
}

int rounded(double v) {
    return int(std::lround(v));
}

} // namespace

void writeVersionRecord(QByteArray& memory, int type, int major, int minor) {
    // Old firmware keeps the minor as two digits (2.70: 7, 0), current firmware keeps it
    // whole in the units byte (3.11: 0, 11).
    const bool from300 = major * 100 + minor >= 300;
    Image m(memory);
    m.u8(32, type);
    m.u8(33, major);
    m.u8(34, from300 ? 0 : minor / 10);
    m.u8(35, from300 ? minor : minor % 10);
}

QByteArray defaultMemoryImage(const DeviceConfig& c) {
    QByteArray bytes(1025, '\0');
    Image m(bytes);
    const int v = c.versionNumber();
    const bool from300 = v >= 300;
    const bool ieee = v >= 160;

    // Dead band with a gain of 1: 0.2 mA from 3.00 (0.1 mA would fall below the raw minimum
    // of 20 that the program writes there), 0.1 mA below.
    m.i16(0, from300 ? rounded(0.2 * 177) : rounded(0.1 * 40.96));
    // Live position of old firmware: 12 mA.
    m.i32(2, rounded(12 * 40.96));
    // High point at 5 turns.
    m.i32(6, 5 * 4 * (from300 ? 272 : 864));
    // Coefficients: measurement gain and offset.
    m.deviceFloat(14, 1.0f, ieee);
    m.deviceFloat(18, 0.0f, ieee);
    // Loss of signal: stay in position.
    m.u8(23, 0x10);
    // Alarms: high above 90 %, low below 10 %, hysteresis 2 % each.
    m.u8(26, 90);
    m.u8(27, 10);
    m.u8(28, 0x01);
    m.u8(29, 2);
    m.u8(30, 2);
    writeVersionRecord(bytes, c.type, c.major, c.minor);
    // Motor commands and their total duration.
    m.i32(36, 15234);
    m.i32(40, 2437440);
    // Temperatures 45.2 and -5.2 degrees, maximum current 800 mA.
    m.i16(44, from300 ? 452 : rounded((45.2 + 30.49721675) / 0.11009838));
    m.i16(46, from300 ? -52 : rounded((-5.2 + 30.49721675) / 0.11009838));
    m.i16(48, from300 ? 8000 : rounded(800 * 1024 / 2500.0));
    // Action 10 s and rest 5 s, in the encoding of the firmware.
    if (v >= 301) {
        m.i16(50, rounded(10 * 92.37 + 24.573));
        m.i16(52, rounded(5 * 92.55 - 51.39));
        m.u8(82, 31);
    } else {
        m.i16(50, 10);
        m.i16(52, 5);
    }
    m.i32(64, c.serial);
    m.i32(68, deviceDate(2025, 6, 12, 10, 30));
    // Set range 0-10 bar / 0-145 PSI (unit pair 1, current layout 214: bar x 100, PSI x 10).
    m.i16(72, 0);
    m.i16(74, 1000);
    m.u8(76, 1);
    m.i16(77, 0);
    m.i16(79, 1450);
    m.u8(81, 214);
    m.u8(100, 1);  // Modbus address
    m.i16(101, 0); // no product chosen
    // Input and output calibration.
    m.deviceFloat(112, 1.0021f, ieee);
    m.i16(116, -12);
    m.deviceFloat(118, 0.9987f, ieee);
    m.i16(122, 25);
    // End-of-course detections low and high, extra tops.
    m.i16(124, 3);
    m.i16(126, 5);
    m.i16(128, 2);

    // External area: processor counters (power-on resets, CRC, framing, overrun, buffer
    // overflow, brown-out, watchdog, soft resets), the five stamps, tops and Cmax errors.
    const int counters[8] = {42, 0, 0, 0, 0, 1, 0, 3};
    for (int k = 0; k < 8; ++k)
        m.i32(512 + 4 * k, counters[k]);
    for (int i = 0; i < 5; ++i) {
        const int at = 544 + 32 * i;
        m.i32(at, deviceDate(2025, 6, 2 + 2 * i, 9 + i, 15));
        m.text(at + 4, "BENCH-PC technician", 28);
    }
    m.i32(704, 2);
    m.i32(708, 1);
    // Bootloader 1.05.
    m.u8(766, 5);
    m.u8(767, 1);
    return bytes;
}

QByteArray defaultLiveBlock(const DeviceConfig& c) {
    QByteArray block(28, '\0');
    Image m(block);
    // Command input 12 mA: per mille of 0-20 mA from 3.00, of the 4-20 mA span before.
    m.i16(0, c.versionNumber() >= 300 ? 600 : 500);
    // Position output 12 mA, per mille of 20 mA.
    m.i16(16, 600);
    return block;
}

} // namespace emu
