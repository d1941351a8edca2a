#pragma once
// The device memory: where every field lives and how its bytes read and write.
// Internal memory is bytes 0-255 (byte requests 0xFE/0xFF, block reads 0xF3); the external
// area starts at 512 (byte request 0xFB, block reads at its 16-bit address). Multi-byte
// fields are little-endian and read as signed unless a decoder says otherwise.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace memmap {

using Bytes = std::span<const std::uint8_t>;

// Areas and the memory image (ImageEEprom, indices 0-1024).
constexpr int InternalFirst = 0;
constexpr int InternalLast = 255;
constexpr int ExternalFirst = 512;
constexpr int ExternalLast = 767;
constexpr int ImageSize = 1025;
// A block read carries its byte count in one request byte.
constexpr int BlockMaxCount = 255;

constexpr bool isInternal(int address) {
    return address >= InternalFirst && address <= InternalLast;
}
constexpr bool isExternal(int address) {
    return address >= ExternalFirst && address <= ExternalLast;
}
// A block of count bytes from address lies inside the image.
constexpr bool blockFits(int address, int count) {
    return address >= 0 && count >= 1 && count <= BlockMaxCount && address + count <= ImageSize;
}

// Internal memory.
constexpr int DeadBand = 0;       // i16, raw dead band
constexpr int LivePosition = 2;   // i32, raw live value (firmware below 3.00)
constexpr int HighPointCount = 6; // i32, motor position count of the high point
constexpr int Coefficient0 = 14;  // device float, measurement gain
constexpr int Coefficient1 = 18;  // device float, measurement offset
constexpr int LossOfSignal = 23;  // bit field, bits 4-5
constexpr int HighAlarmThreshold = 26;
constexpr int LowAlarmThreshold = 27;
constexpr int AlarmDirectionBits = 28;
constexpr int HighHysteresis = 29;
constexpr int LowHysteresis = 30;
constexpr int VersionType = 32; // VersionEquipement: device type
constexpr int VersionMajor = 33;
constexpr int VersionMinorTens = 34;
constexpr int VersionMinorUnits = 35;
constexpr int MotorCommands = 36;    // i32
constexpr int TotalCommandTime = 40; // i32
constexpr int MaxTemperature = 44;   // i16
constexpr int MinTemperature = 46;   // i16
constexpr int MaxMotorCurrent = 48;  // i16
constexpr int ActionTime = 50;       // i16
constexpr int RestTime = 52;         // i16
constexpr int SerialNumber = 64;     // i32
constexpr int ModificationDate = 68; // device date
constexpr int SetRangeLowA = 72;     // i16, second unit x factor A
constexpr int SetRangeHighA = 74;    // i16, second unit x factor A
constexpr int SetRangeUnitPair = 76;
constexpr int SetRangeLowB = 77;  // i16, first unit x factor B
constexpr int SetRangeHighB = 79; // i16, first unit x factor B
constexpr int SetRangeLayoutMarker = 81;
constexpr int TimeEncodingMarker = 82;
constexpr int ModbusAddress = 100;
constexpr int ProductCode = 101;     // i16
constexpr int Coefficient2 = 112;    // device float, input slope
constexpr int Coefficient3 = 116;    // i16, input offset
constexpr int Coefficient4 = 118;    // device float, output slope
constexpr int Coefficient5 = 122;    // i16, output offset
constexpr int EndOfCourseLow = 124;  // i16
constexpr int EndOfCourseHigh = 126; // i16
constexpr int ExtraTops = 128;       // i16

// External area (ZoneExterne).
constexpr int CpuCounters = 512; // CompteursCpu 0-7, i32 each
constexpr int TopsErrors = 704;  // CompteursCpu 8
constexpr int CmaxErrors = 708;  // CompteursCpu 9
constexpr int BootloaderVersion = 766;
constexpr int CpuCounterCount = 10;
// Address of CompteursCpu k (0-9); -1 for another k.
constexpr int cpuCounterAddress(int k) {
    if (k >= 0 && k < 8)
        return CpuCounters + 4 * k;
    if (k == 8)
        return TopsErrors;
    if (k == 9)
        return CmaxErrors;
    return -1;
}

// Modification stamps (TraceModification): 4-byte device date, then 28 name characters.
constexpr int StampOverride = 544;
constexpr int StampCalibration = 576;
constexpr int StampAlarms = 608;
constexpr int StampConfiguration = 640;
constexpr int StampCountersReset = 672;
constexpr std::array<int, 5> StampRecords = {StampOverride, StampCalibration, StampAlarms,
                                             StampConfiguration, StampCountersReset};
constexpr int StampSize = 32;
constexpr int StampNameOffset = 4;
constexpr int StampNameLength = 28;

// Calibration coefficients 0-5: device floats (4 bytes) or i16 (2 bytes).
struct Field {
    int address = 0;
    int width = 0;
};
constexpr std::optional<Field> coefficientField(int number) {
    switch (number) {
    case 0:
        return Field{Coefficient0, 4};
    case 1:
        return Field{Coefficient1, 4};
    case 2:
        return Field{Coefficient2, 4};
    case 3:
        return Field{Coefficient3, 2};
    case 4:
        return Field{Coefficient4, 4};
    case 5:
        return Field{Coefficient5, 2};
    default:
        return std::nullopt;
    }
}

// Field decoders over any byte buffer indexed by device address (the memory image).
std::uint8_t u8(Bytes bytes, int address);
std::int16_t i16(Bytes bytes, int address);
std::int32_t i32(Bytes bytes, int address);
std::uint32_t u32(Bytes bytes, int address);
// A field's bytes are EntierVersOctets and LongVersOctets of its value (app/basics/bytepacking.h).

// Byte 23: action on loss of the command signal in bits 4-5. 0 = back to the 4 mA
// position, 1 = stay, 2 = back to the 20 mA position; 3 (both bits) selects no option.
enum LossOfSignalAction { BackTo4mA = 0, StayInPosition = 1, BackTo20mA = 2, NoAction = 3 };
int lossOfSignalAction(std::uint8_t byte23);
// byte23 with bits 4-5 replaced by action (0-3); the other bits are kept.
std::uint8_t withLossOfSignalAction(std::uint8_t byte23, int action);

// Byte 28: a set bit makes the alarm act below its threshold (bit 1 high, bit 0 low).
struct AlarmDirections {
    bool highAbove = true;
    bool lowAbove = true;
    bool operator==(const AlarmDirections&) const = default;
};
AlarmDirections alarmDirections(std::uint8_t byte28);
std::uint8_t alarmDirectionBits(AlarmDirections directions);

// Byte 81: layout of the set-range block 72-80. The writer always writes 214.
constexpr std::uint8_t SetRangeLayoutWritten = 214;
enum class SetRangeLayout {
    Current,    // 214 and above
    Hundredths, // 213
    Tenths,     // older layouts: below 213 (block reads), 212 (byte reads)
    Legacy,     // below 212 with byte reads: one value pair in tenths, unit code in 76
};
SetRangeLayout setRangeLayout(int marker, bool blockReads);
// Divisors of the stored values: a for bytes 72-75 (second unit), b for 77-80 (first unit).
struct SetRangeFactors {
    int a = 0;
    int b = 0;
    bool operator==(const SetRangeFactors&) const = default;
};
// nullopt for the legacy layout and for a unit pair outside 0-4.
std::optional<SetRangeFactors> setRangeFactors(SetRangeLayout layout, int unitPair);

// Byte 82: 31 when bytes 50-53 hold the action and rest times in the 3.01 encoding.
constexpr std::uint8_t TimeEncodingNew = 31;
constexpr bool timesInNewEncoding(std::uint8_t byte82) {
    return byte82 == TimeEncodingNew;
}

// Device dates are 32-bit counts of seconds. A stamp whose date is 0 (never written) or
// 0xFFFFFFFF (erased memory) is empty.
constexpr bool stampDateEmpty(std::uint32_t date) {
    return date == 0 || date == 0xFFFFFFFFu;
}
// The stored form of a device date; nullopt when the count does not fit the field
// (before 1970, or past 2106, or the erased value).
std::optional<std::uint32_t> storedDeviceDate(std::int64_t seconds);

} // namespace memmap
