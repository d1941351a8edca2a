// Fuzzes the decoders of device memory fields on arbitrary memory images (the input, indexed
// by device address; bytes past its end read as 0): no crash; every field reads back into the
// bytes it came from through its encoder; the bit fields keep the bits they do not own; a
// set range of the current layout shown on the page and read back gives the stored value
// again; a signal shown in mA on the 0-20 mA scale reads back as the same per-mille value;
// stamp names keep their 28 bytes; the counter and page texts have their shapes.

#include "app/basics/bytepacking.h"
#include "app/basics/devicedates.h"
#include "app/configuration/configurationencoding.h"
#include "app/decoders/livevalues.h"
#include "app/decoders/memorymap.h"
#include "app/decoders/readingfields.h"
#include "app/decoders/stamp.h"
#include "app/numbers/numbers.h"
#include "app/setrange/units.h"

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Aborting is what the fuzzer reports as a crash, and unlike assert it stays active in builds with
// NDEBUG.
void check(bool condition) {
    if (!condition)
        std::abort();
}

using memmap::Bytes;

// Reads two and four bytes at the address and sends them through the encoders. It takes any
// address, since the checks only compare the readings with the single bytes u8 gives there.
void checkWords(Bytes image, int address) {
    using namespace memmap;
    const std::int16_t word = i16(image, address);
    // Comparing with the single bytes pins the order in which the encoder lays them out. The round
    // trip on the next line alone would still pass if encoder and decoder both swapped them.
    check(EntierVersOctets(word) == Octets{u8(image, address), u8(image, address + 1)});
    check(OctetsVersEntier(EntierVersOctets(word)) == word);
    const std::uint32_t whole = u32(image, address);
    check(LongVersOctets(std::int32_t(whole)) == Octets{u8(image, address), u8(image, address + 1),
                                                        u8(image, address + 2),
                                                        u8(image, address + 3)});
    // The signed and unsigned readings must carry the same 32 bits, so a count with its top bit
    // set is negative in one and large in the other.
    check(std::int32_t(whole) == i32(image, address));
    check(OctetsVersLong(LongVersOctets(i32(image, address))) == i32(image, address));
}

// A set-range box as the page shows it, read back and stored again as the write does.
void checkSetRange(int stored, int divisor, const char* format) {
    const QString shown = reading::setRangeText(stored, divisor, QLatin1String(format));
    const std::optional<double> back = textToNumber(shown);
    check(back.has_value());
    // The text holds the stored number divided by the divisor: 1234 with divisor 10 must read back
    // as 123.4, which times 10 gives 1234 again. The product is a double, so the check also covers
    // its conversion back to a 16-bit integer.
    const Octets bytes = EntierVersOctets(*back * divisor);
    check(OctetsVersEntier(bytes) == std::int16_t(stored));
}

void checkSetRanges(Bytes image) {
    using namespace memmap;
    const int pair = u8(image, SetRangeUnitPair);
    const int marker = u8(image, SetRangeLayoutMarker);
    // The layout depends on this flag as well as on the marker byte, so both are tried whatever
    // the image holds.
    for (const bool blocks : {true, false}) {
        const SetRangeLayout layout = setRangeLayout(marker, blocks);
        const auto factors = setRangeFactors(layout, pair);
        if (!factors)
            continue;
        check(factors->a >= 1 && factors->b >= 1);
        // The pair is a raw byte from the image, 0 to 255, and is not range-checked here. The
        // index relies on setRangeFactors giving nothing for a pair outside the table.
        const units::UnitPair& unit = units::UnitPairs[std::size_t(pair)];
        for (const int address : {SetRangeLowA, SetRangeHighA, SetRangeLowB, SetRangeHighB}) {
            // The letters and the formats cross: the A limits go with factor a and the unit's
            // second format, the B limits with factor b and its first format.
            const bool second = address == SetRangeLowA || address == SetRangeHighA;
            const int divisor = second ? factors->a : factors->b;
            const char* format = second ? unit.secondFormat : unit.firstFormat;
            const int stored = i16(image, address);
            // Older layouts may hold more decimals than the unit shows.
            if (layout == SetRangeLayout::Current)
                checkSetRange(stored, divisor, format);
            else
                reading::setRangeText(stored, divisor, QLatin1String(format));
        }
    }
}

void checkBitFields(Bytes image) {
    using namespace memmap;
    const std::uint8_t loss = u8(image, LossOfSignal);
    const int action = lossOfSignalAction(loss);
    check(action >= 0 && action <= 3);
    // Writing back the action just read must change nothing, so each of the four settings of the
    // two action bits has to stand for a different action.
    check(withLossOfSignalAction(loss, action) == loss);
    for (int k = 0; k <= 3; ++k) {
        const std::uint8_t written = withLossOfSignalAction(loss, k);
        // The action owns bits 4 and 5 only, the ones 0xCF leaves out. For a byte of 0xFF, any
        // action written must leave 0xCF under that mask.
        check((written & 0xCF) == (loss & 0xCF) && lossOfSignalAction(written) == k);
    }
    const std::uint8_t alarms = u8(image, AlarmDirectionBits);
    // Only the two low bits carry directions; the rest are dropped, so 0xFE comes back as 0x02.
    check(alarmDirectionBits(alarmDirections(alarms)) == (alarms & 0x03));
}

void checkCounters(Bytes image) {
    using namespace memmap;
    // The generation flag is not taken from the image: any counters may be read under either one,
    // so both must cope with all values.
    for (const bool from300 : {true, false}) {
        const QString mean =
            reading::meanDurationText(i32(image, MotorCommands), i32(image, TotalCommandTime));
        // Both numbers come straight from the image, so a count of 0, as an empty input gives,
        // must still show as a number.
        check(IsNumeric(mean));
        for (const int address : {MaxTemperature, MinTemperature}) {
            const double celsius = reading::temperatureCelsius(i16(image, address), from300);
            check(std::isfinite(celsius));
            check(reading::temperatureText(celsius).contains(QLatin1String(" / ")));
        }
        check(std::isfinite(reading::maxCurrentMilliamps(i16(image, MaxMotorCurrent), from300)));
        for (const bool brushless : {true, false}) {
            const int ratio = reading::gearRatio(brushless, from300);
            const QString turns = reading::highPointTurns(i32(image, HighPointCount), ratio, true);
            // The stored count is signed and may be negative, yet the turns must show without a
            // minus sign.
            check(IsNumeric(turns) && !turns.startsWith(QLatin1Char('-')));
            reading::highPointTurns(i32(image, HighPointCount), ratio, false);
        }
    }
    // The two times are decoded only when the marker byte announces the new encoding.
    if (timesInNewEncoding(u8(image, TimeEncodingMarker))) {
        config::timeText(config::actionTimeSeconds(i16(image, ActionTime)));
        config::timeText(config::restTimeSeconds(i16(image, RestTime)));
    }
    // Any pair of values is accepted here; the texts are not compared with anything, so these two
    // calls only look for crashes.
    reading::endOfCourseText(i16(image, EndOfCourseLow), i16(image, EndOfCourseHigh));
    reading::extraTopsText(i16(image, ExtraTops));
    for (int k = 0; k < CpuCounterCount; ++k) {
        const int address = cpuCounterAddress(k);
        // A counter takes four bytes, so its last byte must lie in the external area as well as
        // its first.
        check(isExternal(address) && isExternal(address + 3));
        i32(image, address);
    }
    // One past the last counter is the first index refused, and it is refused with -1 rather than
    // an address.
    check(cpuCounterAddress(CpuCounterCount) == -1);
    const QString caption =
        reading::bootloaderCaption(u8(image, BootloaderVersion), u8(image, BootloaderVersion + 1));
    check(caption.startsWith(QLatin1String("CPU counters (Bootloader V")) &&
          caption.endsWith(QLatin1Char(')')));
}

void checkStamps(Bytes image) {
    using namespace memmap;
    for (const int record : StampRecords) {
        check(isExternal(record) && isExternal(record + StampSize - 1));
        const std::uint32_t date = u32(image, record);
        // Some date values mark a stamp as not set. Every other value must give a text, however
        // far off the date is.
        if (!stampDateEmpty(date))
            check(!SecondesVersDate(date).isEmpty());
        QByteArray name;
        // The name is gathered byte by byte, zeros and high bytes included. The text must
        // therefore have one character for each byte, with nothing trimmed or merged, or the bytes
        // could not be rebuilt from it.
        for (int i = 0; i < StampNameLength; ++i)
            name.append(char(u8(image, record + StampNameOffset + i)));
        const QString text = stampNameText(name);
        check(text.size() == StampNameLength && stampNameBytes(text) == name);
    }
}

// The live-values block: the first 28 bytes of the input stand for it.
void checkLiveValues(Bytes image) {
    // The length is capped at the input's size, because first must not be asked for more bytes
    // than there are.
    const Bytes block = image.first(std::min<std::size_t>(image.size(), live::BlockLength));
    for (int offset = 0; offset + 1 < live::BlockLength; offset += 2) {
        const double perMille = live::perMille(block, offset);
        // These are the limits of a signed 16-bit word, so values outside 0 to 1000 per mille are
        // expected and must pass through the conversions below too.
        check(perMille >= -32768 && perMille <= 32767);
        const QString shown = live::PourMilleVersmA(perMille, true);
        const std::optional<double> milliamps = textToNumber(shown);
        // One per mille of 20 mA is 0.02 mA, so 333 shows as 6.66 and reads back as exactly 333.
        check(milliamps.has_value());
        // 0-20 mA in hundredths holds every per-mille value exactly.
        check(live::MAVersPourMille(*milliamps, true) == perMille);
        // On the other scale the text only has to be a number; the value read back is not
        // compared.
        const std::optional<double> span = textToNumber(live::PourMilleVersmA(perMille, false));
        check(span.has_value());
        live::MAVersPourMille(*span, false);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace memmap;
    // Address 0 is the first input byte. Since bytes past the end read as 0, even an empty input
    // runs through every check below.
    const Bytes image(data, size);
    // Every field of the map, and the words across the end of the input and of the image.
    static constexpr int fields[] = {DeadBand,
                                     LivePosition,
                                     HighPointCount,
                                     Coefficient0,
                                     Coefficient1,
                                     LossOfSignal,
                                     HighAlarmThreshold,
                                     VersionType,
                                     MotorCommands,
                                     TotalCommandTime,
                                     MaxTemperature,
                                     MinTemperature,
                                     MaxMotorCurrent,
                                     ActionTime,
                                     RestTime,
                                     SerialNumber,
                                     ModificationDate,
                                     SetRangeLowA,
                                     SetRangeHighA,
                                     SetRangeUnitPair,
                                     SetRangeLowB,
                                     SetRangeHighB,
                                     SetRangeLayoutMarker,
                                     ModbusAddress,
                                     ProductCode,
                                     Coefficient2,
                                     Coefficient3,
                                     Coefficient4,
                                     Coefficient5,
                                     EndOfCourseLow,
                                     EndOfCourseHigh,
                                     ExtraTops,
                                     CpuCounters,
                                     StampOverride,
                                     StampCalibration,
                                     StampAlarms,
                                     StampConfiguration,
                                     StampCountersReset,
                                     TopsErrors,
                                     CmaxErrors,
                                     BootloaderVersion,
                                     ImageSize - 4};
    for (const int address : fields)
        checkWords(image, address);
    const int end = int(std::min<std::size_t>(size, ImageSize));
    // For an input of 100 bytes this tries 96 to 100: the last four-byte word wholly inside, three
    // that straddle the end and one wholly past it. The lower bound keeps inputs shorter than four
    // bytes from starting at a negative address.
    for (int address = std::max(end - 4, 0); address <= end; ++address) {
        // The size is tested first so that data is not read past its end. An input longer than the
        // image still gives its own byte at ImageSize.
        check(u8(image, address) == (std::size_t(address) < size ? data[address] : 0));
        checkWords(image, address);
    }
    // Addresses below 0 must read as 0 too; the word at -4 covers the four bytes just before the
    // start.
    check(u8(image, -1) == 0 && i32(image, -4) == 0);
    checkBitFields(image);
    checkSetRanges(image);
    checkCounters(image);
    checkStamps(image);
    checkLiveValues(image);
    return 0;
}
