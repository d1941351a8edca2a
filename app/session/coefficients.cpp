// Calibration coefficients 0-5 and the device float layouts.

#include "app/decoders/devicefloat.h"
#include "app/decoders/firmwareversion.h"
#include "app/decoders/memorymap.h"
#include "app/session/devicesession.h"

namespace {

// A two-byte field is a signed integer and ignores ieeeLayout; otherwise four bytes must be
// present, and the flag goes with them to deviceFloat.
float coefficientValue(memmap::Bytes bytes, int width, bool ieeeLayout) {
    if (width == 2)
        return float(memmap::i16(bytes, 0));
    return deviceFloat({bytes[0], bytes[1], bytes[2], bytes[3]}, ieeeLayout);
}

} // namespace

std::optional<float> DeviceSession::readCoefficientFromBlock(int numero) {
    const auto field = memmap::coefficientField(numero);
    // A number that has no field gives 0 without an exchange; an empty result is kept for a read
    // that failed.
    if (!field)
        return 0.0f;
    if (LitEEpromFast(field->address, true, field->width) != BlockRead::Copied)
        return std::nullopt;
    // The block lies in the image at its device address, so the field starts at that same index,
    // and only after Copied.
    return coefficientValue(memmap::Bytes(ImageEEprom).subspan(std::size_t(field->address)),
                            field->width, firmware::coefficientsInIeee(VersionSup160));
}

std::optional<float> DeviceSession::readCoefficientByBytes(int numero) {
    const auto field = memmap::coefficientField(numero);
    if (!field)
        return 0.0f;
    // With a width of 2 the last two bytes stay 0 and coefficientValue does not look at them.
    std::array<std::uint8_t, 4> bytes{};
    // A byte that did not arrive makes no coefficient.
    if (!readBytes(field->address, field->width, false, bytes))
        return std::nullopt;
    return coefficientValue(bytes, field->width, firmware::coefficientsInIeee(VersionSup160));
}

std::optional<float> DeviceSession::LitCoefficientV3(int numero) {
    return readCoefficientFromBlock(numero);
}

std::optional<float> DeviceSession::LitCoefficientV2(int numero) {
    return readCoefficientByBytes(numero);
}

// The version must have been read before: 2.97, held as 297, takes the byte requests, and 3.00,
// held as 300, the block read.
std::optional<float> DeviceSession::readCoefficient(int numero) {
    return firmware::usesBlockReads(version_numerique) ? readCoefficientFromBlock(numero)
                                                       : readCoefficientByBytes(numero);
}
